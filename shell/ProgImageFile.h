#pragma once
// The image files of the programmer road: Intel HEX when the name ends in ".hex" (any case),
// raw binary otherwise.
#include <cstdint>
#include <string>
#include <vector>

namespace shell {

bool IsIntelHexName(const std::string& path);

// Reads an image: a raw file whole, or the data records of an Intel HEX file (extended segment
// and linear addresses honoured, every checksum checked) into an image erased to $FF that ends
// after the highest byte given. On failure `error` names the reason (the path not included).
bool ReadProgImage(const std::string& path, std::vector<uint8_t>& image, std::string& error);

// Parses Intel HEX text as above.
bool ParseIntelHex(const std::string& text, std::vector<uint8_t>& image, std::string& error);

// Writes `size` bytes from address 0, in the format the name asks for.
bool WriteProgImage(const std::string& path, const uint8_t* data, uint32_t size, std::string& error);

}  // namespace shell
