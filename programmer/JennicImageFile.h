#pragma once
// Flash images of the Jennic as files: raw bytes from flash address 0.
#include <cstdint>
#include <string>
#include <vector>

namespace programmer {

// Reads the image at `path` into `flash` (erased to $FF first, then the file's bytes from 0).
// False, with `flash` untouched and the reason in `error`, when the file cannot be read, is empty
// or is larger than `flash`.
bool LoadJennicImage(const std::string& path, std::vector<uint8_t>& flash, std::string& error);

// Writes the first `count` bytes of `flash` to `path`.
bool SaveJennicImage(const std::string& path, const std::vector<uint8_t>& flash, uint32_t count,
                     std::string& error);

}  // namespace programmer
