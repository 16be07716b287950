#pragma once
// The key names the key map understands and the editor's built-in key map text.
#include <cstdint>
#include <string>
#include <vector>

namespace editor {

struct TKeyName {
  std::string Name;
  uint16_t Code;  // the virtual-key code
};

// The 128 key names, in the order they are added to the name table.
std::vector<TKeyName> KeyNames();

// The 129 lines of the built-in key map.
std::vector<std::string> BuiltInKeyMapping();

}  // namespace editor
