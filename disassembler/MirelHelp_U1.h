#pragma once
// The text of the definition-syntax help window.
#include <string>
#include <vector>

namespace disassembler {

// The lines of the help memo.
std::vector<std::string> MirelHelpLines();

}  // namespace disassembler
