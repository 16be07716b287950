/*
 * Writes stretches of the image as data lines and fills the image from a file or the assembler's
 * flash. The DEFB and DEFW writers gather items into an operand until the line is full or a wanted
 * address comes up, pass it to EmitCodeLine with its start and length, and leave the position
 * after the last item. The loaders change only byte values, leave the position alone and then call
 * the image-changed callback if one is set.
 */
#include "disassembler/DataWriters.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "disassembler/LineWriter.h"
#include "disassembler/OperandNames.h"
#include "platform/Path.h"
#include "platform/Strings.h"

namespace disassembler {
namespace {

// The end of a stretch of `count` bytes from the position, cut at the end of the image.
std::int64_t StretchEnd(const DisassemblerState& s, std::int64_t count) {
  // Added in 64 bits so that a large count cannot overflow; a negative count gives an end before
  // the position, and the loops then write nothing.
  return std::min<std::int64_t>(std::int64_t{s.DisassemblyPos} + count, kImageSize);
}

char CommentChar(std::uint8_t b) { return b < 32 || b >= 128 ? '.' : static_cast<char>(b); }

bool IsStringChar(std::uint8_t b) { return b >= 32 && b <= 127 && b != '"'; }

void StripTrailingCommas(std::string& s) {
  while (!s.empty() && s.back() == ',') s.pop_back();
}

void NotifyImageChanged(DisassemblerContext& ctx) {
  if (ctx.OnImageChanged) ctx.OnImageChanged();
}

}  // namespace

void WriteOrg(DisassemblerContext& ctx, std::int64_t addr, const std::string& comment) {
  auto& s = ctx.State;
  if (addr < 0 || addr > kImageSize) {
    ShowDisassemblyMessage(ctx, "Address outside the image : $" + AddressHex(addr));
    s.bDisassemblyStop = true;
    return;
  }
  s.DisassemblyPos = static_cast<std::int32_t>(addr);
  EmitCodeLine(ctx, 0, 0, "ORG $" + AddressHex(addr), comment);
}

void WriteDefb(DisassemblerContext& ctx, std::int32_t count, int perLine) {
  auto& s = ctx.State;
  const std::int64_t end = StretchEnd(s, count);
  while (s.DisassemblyPos < end) {
    const std::int32_t start = s.DisassemblyPos;
    std::string operand = "DEFB ";
    std::string comment;
    int n = 0;
    // The first byte is taken without a check, so a line moves on even when it starts at a wanted
    // address; a later wanted address begins a new line. Otherwise 20 bytes at 8 per line give 8,
    // 8 and 4.
    do {
      std::uint8_t b = ImageValue(s, s.DisassemblyPos);
      if (n > 0) operand += ",";
      operand += DataByteText(ctx, b);
      comment += CommentChar(b);
      ++s.DisassemblyPos;
      ++n;
    } while (s.DisassemblyPos < end && n < perLine && !IsWanted(s, s.DisassemblyPos));
    EmitCodeLine(ctx, start, n, operand, comment);
  }
}

// perLine must be at least 1 here and in WriteDefw, or the position would never move.
void WriteDefbText(DisassemblerContext& ctx, std::int32_t count, int perLine) {
  auto& s = ctx.State;
  const std::int64_t end = StretchEnd(s, count);
  while (s.DisassemblyPos < end) {
    const std::int32_t start = s.DisassemblyPos;
    std::string operand = "DEFB ";
    bool inString = false;
    int n = 0;
    while (s.DisassemblyPos < end && n < perLine) {
      if (n > 0 && IsWanted(s, s.DisassemblyPos)) break;
      std::uint8_t b = ImageValue(s, s.DisassemblyPos);
      if (IsStringChar(b)) {
        if (!inString) {
          // A string is not opened once the operand is longer than 40 characters; the byte starts
          // the next line.
          if (n > 0 && operand.size() > 40) break;
          operand += '"';
          inString = true;
        }
        operand += static_cast<char>(b);
      } else {
        if (inString) operand += "\",";
        inString = false;
        operand += DataByteText(ctx, b) + ",";
      }
      ++s.DisassemblyPos;
      ++n;
    }
    // The quote is closed before the commas are stripped, so a comma that ends the string itself
    // stays.
    if (inString) operand += '"';
    StripTrailingCommas(operand);
    EmitCodeLine(ctx, start, n, operand, "");
  }
}

// Each word is taken as a code address as it stands: bytes $34 $12 mark $1234 wanted and print its
// label. Halving drops an odd byte, so a count of 7 gives 3 words.
void WriteDefw(DisassemblerContext& ctx, std::int32_t count, int perLine) {
  auto& s = ctx.State;
  std::int64_t words = std::min<std::int64_t>(count / 2, (std::int64_t{kImageSize} - s.DisassemblyPos) / 2);
  while (words > 0) {
    const std::int32_t start = s.DisassemblyPos;
    std::string operand = "DEFW ";
    int n = 0;
    while (words > 0 && n < perLine) {
      std::int64_t word = ImageValue(s, s.DisassemblyPos) + 256 * ImageValue(s, s.DisassemblyPos + 1);
      MarkWanted(s, word);
      if (n > 0) operand += ",";
      operand += CodeLabelName(ctx, word);
      s.DisassemblyPos += 2;
      --words;
      ++n;
      if (IsWanted(s, s.DisassemblyPos)) break;
    }
    EmitCodeLine(ctx, start, 2 * n, operand, "");
  }
}

// Covers the stretch whatever it holds: bytes that differ from the fill do not shorten it, but are
// listed by address in comment lines after the DEFS.
void WriteDefs(DisassemblerContext& ctx, std::int32_t count, std::int32_t fill) {
  auto& s = ctx.State;
  const std::int32_t start = s.DisassemblyPos;
  const auto covered = static_cast<std::int32_t>(std::max<std::int64_t>(StretchEnd(s, count) - start, 0));
  EmitCodeLine(ctx, start, covered,
               "DEFS $" + AddressHex(covered) + ",$" + platform::IntToHex(static_cast<std::uint32_t>(fill), 2),
               "");
  for (std::int32_t i = 0; i < covered; ++i) {
    if (ImageValue(s, start + i) != fill) EmitDisassemblyLine(ctx, "; Not fill value at $" + AddressHex(start + i));
  }
  s.DisassemblyPos = start + covered;
}

void LoadBinaryFile(DisassemblerContext& ctx, const std::string& name) {
  auto& s = ctx.State;
  const std::string path = platform::ResolveSourceName(ctx.DefinitionDir, name);
  std::ifstream file;
  // Directories are ruled out first because opening one as a stream can succeed on some platforms.
  if (!name.empty() && !platform::DirectoryExists(path)) file.open(path, std::ios::binary);
  if (!file.is_open()) {
    ShowDisassemblyMessage(ctx, "File not found \"" + name + "\"");
    return;
  }
  std::vector<char> bytes(kMaxBinaryLoad);
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const auto got = static_cast<std::int64_t>(file.gcount());
  // The smaller of the bytes read and the room left, so 0 with the position at the end.
  const std::int64_t fits = std::clamp<std::int64_t>(std::int64_t{kImageSize} - s.DisassemblyPos, 0, got);
  for (std::int64_t i = 0; i < fits; ++i)
    s.DisassemblyImage[static_cast<std::size_t>(s.DisassemblyPos + i)].Value =
        static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
  if (fits < got)
    ShowDisassemblyMessage(ctx, "File does not fit the image, bytes from $" + AddressHex(kImageSize) +
                                    " on dropped : \"" + name + "\"");
  NotifyImageChanged(ctx);
}

void CopyFlashImage(DisassemblerContext& ctx) {
  std::span<const std::uint8_t> flash;
  if (ctx.Assembler.FlashImage) flash = ctx.Assembler.FlashImage();
  // Starts at address 0 whatever the position is. Bytes the flash image lacks become $FF, the
  // erased state; with no callback set, the whole range does.
  for (std::size_t i = 0; i < static_cast<std::size_t>(kDataAddressCount); ++i)
    ctx.State.DisassemblyImage[i].Value = i < flash.size() ? flash[i] : 0xFF;
  NotifyImageChanged(ctx);
}

}  // namespace disassembler
