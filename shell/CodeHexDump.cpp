/*
 * Renders memory images as hex dump lines for display. HexDumpLine formats one line, and the other
 * functions decide which addresses it gets. CodeHexDumpLines sends flash and EEPROM through
 * ImageDumpLines, which leaves out long erased stretches, while MirelHexDumpLines copies its
 * entries' values into a plain byte image and dumps all of it.
 */
#include "shell/CodeHexDump.h"

#include "platform/Strings.h"
#include "shell/ReportingServices.h"

namespace shell {
namespace {

constexpr uint32_t kLineBytes = 16;
constexpr uint32_t kLookAheadBytes = 3 * kLineBytes;  // this line and the next two
constexpr uint8_t kErased = 0xFF;
constexpr int kCodeViewDigits = 6;
constexpr int kMirelViewDigits = 4;
constexpr uint32_t kMirelViewBytes = 0x10000;

// The 64-bit address lets callers add to a 32-bit address near its top without wrapping round to
// 0.
uint8_t ByteAt(const std::vector<uint8_t>& image, uint64_t address) {
  return address < image.size() ? image[static_cast<size_t>(address)] : kErased;
}

bool AnyUsed(const std::vector<uint8_t>& image, uint64_t from, uint64_t count) {
  for (uint64_t a = from; a < from + count; ++a)
    if (ByteAt(image, a) != kErased) return true;
  return false;
}

// The first used address from `from` on below `size`, or `size` when there is none.
uint64_t NextUsed(const std::vector<uint8_t>& image, uint64_t from, uint64_t size) {
  // Bytes past the end of the image count as erased, so the search can stop at whichever end comes
  // first.
  const uint64_t end = size < image.size() ? size : image.size();
  for (uint64_t a = from; a < end; ++a)
    if (image[static_cast<size_t>(a)] != kErased) return a;
  return size;
}

}  // namespace

std::string HexDumpLine(const std::vector<uint8_t>& image, uint32_t address, int addressDigits) {
  std::string line;
  platform::AppendFixedHex(line, address, addressDigits);
  line += "  ";
  for (uint32_t i = 0; i < kLineBytes; ++i) {
    if (i > 0) line += ' ';
    platform::AppendFixedHex(line, ByteAt(image, uint64_t{address} + i), 2);
  }
  line += " ; ";
  for (uint32_t i = 0; i < kLineBytes; ++i) line += PrintableChar(ByteAt(image, uint64_t{address} + i));
  return line;
}

std::vector<std::string> ImageDumpLines(const std::vector<uint8_t>& image, uint32_t size) {
  std::vector<std::string> lines;
  // Bytes after the last full 16 are not shown: a size of 40 gives 2 lines.
  const uint64_t lineCount = size / kLineBytes;
  bool shownSinceGap = false, gapPending = false;
  uint64_t L = 0;
  while (L < lineCount) {
    const uint64_t address = L * kLineBytes;
    if (L != 0 && !AnyUsed(image, address, kLookAheadBytes)) {
      // With nothing used further on, NextUsed returns `size`, so L becomes lineCount and the loop
      // ends.
      L = NextUsed(image, address + kLineBytes, size) / kLineBytes;
      if (shownSinceGap) gapPending = true;
      continue;
    }
    // The dots wait until another line follows, so an erased tail leaves no marker. One used byte
    // at address 0 of a 64-byte image gives just the first line.
    if (gapPending) {
      lines.emplace_back(".");
      lines.emplace_back(".");
      gapPending = false;
      shownSinceGap = false;
    }
    lines.push_back(HexDumpLine(image, static_cast<uint32_t>(address), kCodeViewDigits));
    shownSinceGap = true;
    ++L;
  }
  return lines;
}

std::vector<std::string> CodeHexDumpLines(const std::vector<uint8_t>& flash, uint32_t flashSize,
                                          const std::vector<uint8_t>& eerom, uint32_t eeromSize) {
  std::vector<std::string> lines = ImageDumpLines(flash, flashSize);
  lines.insert(lines.end(), {"", "EEROM", ""});
  std::vector<std::string> eeromLines = ImageDumpLines(eerom, eeromSize);
  lines.insert(lines.end(), eeromLines.begin(), eeromLines.end());
  return lines;
}

std::vector<std::string> MirelHexDumpLines(const std::vector<disassembler::TDisassemblyEntry>& image) {
  // Zero, not $FF, fills the addresses the image does not reach.
  std::vector<uint8_t> values(kMirelViewBytes, 0);
  for (uint32_t a = 0; a < kMirelViewBytes && a < image.size(); ++a) values[a] = image[a].Value;
  std::vector<std::string> lines;
  lines.reserve(kMirelViewBytes / kLineBytes);
  for (uint32_t a = 0; a < kMirelViewBytes; a += kLineBytes) lines.push_back(HexDumpLine(values, a, kMirelViewDigits));
  return lines;
}

}  // namespace shell
