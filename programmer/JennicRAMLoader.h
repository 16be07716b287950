#pragma once
// The RAM bootloader: a small program for the Jennic that answers the MAC-write request. It is not
// part of this build: the user names its file (the setting "JennicRAMLoaderFile"), and the file
// is checked before a byte of it is sent to the chip.
//
// File layout: the 2426 bytes of code, then their CRC-16 (the link's: reflected $A001 from $1278),
// low byte first, 2428 bytes in all. The export writes the same layout, so an exported loader
// loads again.
#include <cstdint>
#include <string>
#include <vector>

namespace programmer {

inline constexpr uint32_t kJenRAMLoaderSize = 2426;
inline constexpr uint32_t kJenRAMLoaderFileSize = kJenRAMLoaderSize + 2;

// The two check bytes of `code` (kJenRAMLoaderSize bytes).
uint16_t JennicRAMLoaderCheck(const std::vector<uint8_t>& code);

// The file's bytes for `code`: the code and its check.
std::string SealJennicRAMLoader(const std::vector<uint8_t>& code);

// Reads and checks the file at `path`; on success `code` holds the loader's 2426 bytes. On failure
// `code` is left empty and `error` holds the report line that says why.
bool LoadJennicRAMLoader(const std::string& path, std::vector<uint8_t>& code, std::string& error);

}  // namespace programmer
