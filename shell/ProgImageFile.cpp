/*
 * Converts between image files and a byte vector whose index is the address. ReadProgImage and
 * WriteProgImage pick the format from the file name alone; HEX text goes through ParseIntelHex,
 * which places each data record at the current base plus its own offset. Both read paths refuse an
 * image longer than kMaxImageBytes.
 */
#include "shell/ProgImageFile.h"

#include <algorithm>

#include "assembler/OutputFiles.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"

namespace shell {

namespace {

// No AVR holds more; a file reaching further is not an image for it.
constexpr uint32_t kMaxImageBytes = 0x1000000;

// The bytes of one record line after its colon; false when a character is no hex digit.
bool RecordBytes(std::string_view hex, std::vector<uint8_t>& bytes) {
  // An even length guarantees that hex[i + 1] exists in the loop below.
  if (hex.size() % 2 != 0) return false;
  bytes.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = platform::HexDigitValue(hex[i]);
    const int lo = platform::HexDigitValue(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return true;
}

}  // namespace

bool IsIntelHexName(const std::string& path) {
  return path.size() >= 4 && platform::UpperCase(path.substr(path.size() - 4)) == ".HEX";
}

bool ParseIntelHex(const std::string& text, std::vector<uint8_t>& image, std::string& error) {
  image.clear();
  std::vector<std::string> lines = platform::SplitLines(text);
  std::vector<uint8_t> rec;
  uint32_t base = 0;
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string line = platform::Trim(lines[n]);
    const std::string where = "line " + std::to_string(n + 1) + ": ";
    if (line.empty()) continue;
    // A record is a count, two address bytes, a type, the data and a checksum, so its length is 5
    // plus the count. The test for 5 bytes comes before rec[0] is read. ":020010000C944E" has 7
    // bytes for a count of 2.
    if (line[0] != ':' || !RecordBytes(std::string_view(line).substr(1), rec) || rec.size() < 5 ||
        rec.size() != 5u + rec[0]) {
      error = where + "not an Intel HEX record";
      return false;
    }
    uint8_t sum = 0;
    // The checksum byte brings the sum to 0 modulo 256: 02 + 10 + 0C + 94 + 4E is $100.
    for (uint8_t b : rec) sum = static_cast<uint8_t>(sum + b);
    if (sum != 0) {
      error = where + "bad checksum";
      return false;
    }
    const uint32_t count = rec[0];
    const uint32_t offset = uint32_t(rec[1]) << 8 | rec[2];
    const uint8_t type = rec[3];
    if (type == 0x00) {
      // Needs 64 bits: base $FFFF0000, offset $FFFF and count $FF add up to $1000000FE, which
      // would wrap to $FE in 32 bits and pass the limit.
      const uint64_t end = uint64_t(base) + offset + count;
      if (end > kMaxImageBytes) {
        error = where + "address beyond $" + platform::IntToHex(kMaxImageBytes, 6);
        return false;
      }
      // Grows and never shrinks, so records may come in any order, and gaps read as erased flash.
      // Where records overlap, the later one wins.
      if (image.size() < end) image.resize(static_cast<size_t>(end), 0xFF);
      std::copy(rec.begin() + 4, rec.begin() + 4 + count, image.begin() + base + offset);
    } else if (type == 0x01) {
      // Whatever follows the end record is ignored.
      return true;
    } else if (type == 0x02 && count == 2) {
      // A segment counts in 16-byte steps, so $1000 gives base $10000. The linear form below holds
      // the upper 16 bits, so $0001 gives the same base.
      base = (uint32_t(rec[4]) << 8 | rec[5]) << 4;
    } else if (type == 0x04 && count == 2) {
      base = (uint32_t(rec[4]) << 8 | rec[5]) << 16;
    } else if (type != 0x03 && type != 0x05) {
      error = where + "unknown record type " + platform::IntToHex(type, 2);
      return false;
    }
  }
  // Text that stops without an end record counts as cut short, even if every data record was good.
  error = "no end record";
  return false;
}

bool ReadProgImage(const std::string& path, std::vector<uint8_t>& image, std::string& error) {
  std::string bytes;
  if (!platform::ReadFileBytes(path, bytes, &error)) return false;
  if (IsIntelHexName(path)) return ParseIntelHex(bytes, image, error);
  if (bytes.size() > kMaxImageBytes) {
    error = "larger than $" + platform::IntToHex(kMaxImageBytes, 6) + " bytes";
    return false;
  }
  image.assign(bytes.begin(), bytes.end());
  return true;
}

bool WriteProgImage(const std::string& path, const uint8_t* data, uint32_t size, std::string& error) {
  std::string text;
  if (IsIntelHexName(path)) {
    // Addresses from size on read as $FF, so the reader stays within data whatever address it is
    // asked for.
    const assembler::TImageReader read = [&](uint32_t a) { return a < size ? data[a] : uint8_t{0xFF}; };
    for (const std::string& line : assembler::IntelHexLines(0, size, read)) text += line + "\r\n";
  } else {
    text.assign(data, data + size);
  }
  return platform::WriteFileAtomic(path, text, &error);
}

}  // namespace shell
