/*
 * Renders a range of image bytes as binary, hex records, a listing or a source unit, and writes
 * the result to disk. WriteImageFile drives it: it filters the kind, resolves the path, creates
 * the folder, lets OutputText build the whole content in memory and passes that to an atomic
 * write. The text formats share ForEachLine, which splits the range into lines, and differ in how
 * they render one line. Bytes come from the TImageReader by 32-bit address, while range ends are
 * computed in 64 bits.
 */
#include "assembler/OutputFiles.h"

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>
#include <string_view>

#include "platform/Path.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"

namespace assembler {
namespace {

const std::string kListingIndent(24, ' ');

// Addresses wrap at 32 bits, as every other address of the assembler does.
uint32_t Address32(uint64_t address) { return static_cast<uint32_t>(address); }

// Calls `line(address, count)` for the covered range split into lines of at most 16 bytes that
// end on 16-byte boundaries, or for plain runs of 16 from `start` when `aligned` is false.
template <typename LineFn>
void ForEachLine(uint32_t start, uint32_t length, bool aligned, LineFn line) {
  // The 64-bit end lets a range run past 0xFFFFFFFF and still finish: start 0xFFFFFFF0 with length
  // 0x20 ends at 0x100000010 and gives two lines. With length 0 the end equals the start and
  // `line` is never called.
  const uint64_t end = uint64_t{start} + length;
  for (uint64_t address = start; address < end;) {
    // From 0x1234 the aligned boundary is 0x1240, so the first line has 12 bytes and later ones
    // start on multiples of 16. Unaligned, the first line runs to 0x1244.
    const uint64_t boundary = aligned ? (address & ~uint64_t{15}) + 16 : address + 16;
    const uint64_t next = std::min(boundary, end);
    line(address, static_cast<uint32_t>(next - address));
    address = next;
  }
}

// Records are built in a buffer on the stack: a large image costs no allocation per record and no
// capacity check per digit. The longest is a data record: ":", count, address, type, 16 data
// bytes, checksum.
constexpr size_t kMaxIntelRecord = 1 + 2 + 4 + 2 + 2 * 16 + 2;
using IntelRecordBuffer = std::array<char, kMaxIntelRecord>;

std::string_view Written(const IntelRecordBuffer& buf, const char* end) {
  return std::string_view(buf.data(), static_cast<size_t>(end - buf.data()));
}

std::string_view ExtendedAddressRecord(IntelRecordBuffer& buf, uint32_t upper) {
  char* p = std::copy_n(":02000004", 9, buf.data());
  p = platform::PutFixedHex(p, upper, 4);
  // The 2 and 4 are the record's count and type; its address bytes are zero. For upper 0x0801 the
  // sum is 0x0F and the checksum 0xF1, which brings the total to 0 modulo 256.
  const uint32_t sum = 2 + 4 + (upper >> 8) + (upper & 0xFF);
  return Written(buf, platform::PutFixedHex(p, (0u - sum) & 0xFF, 2));
}

// `count` is at most 16.
std::string_view IntelDataRecord(IntelRecordBuffer& buf, uint32_t address, uint32_t count, const TImageReader& read) {
  char* p = buf.data();
  *p++ = ':';
  p = platform::PutFixedHex(p, count, 2);
  // Only the low half fits the record; the upper half comes from the extended address record
  // before it. Lines end on 16-byte boundaries, so no record crosses a 64K border.
  p = platform::PutFixedHex(p, address & 0xFFFF, 4);
  p = platform::PutFixedHex(p, 0, 2);
  // The type byte is 0 and adds nothing. One byte 0xFF at 0x0010 sums to 1 + 0x10 + 0xFF = 0x110,
  // giving checksum 0xF0.
  uint32_t sum = count + ((address >> 8) & 0xFF) + (address & 0xFF);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t b = read(address + i);
    p = platform::PutFixedHex(p, b, 2);
    sum += b;
  }
  return Written(buf, platform::PutFixedHex(p, (0u - sum) & 0xFF, 2));
}

// Calls `record(text)` for every record in order.
template <typename RecordFn>
void ForEachIntelRecord(uint32_t start, uint32_t length, const TImageReader& read, RecordFn record) {
  // All built records share this buffer, so the view given to `record` is valid only during that
  // call and its text must be copied there.
  IntelRecordBuffer buf;
  uint32_t upper = start >> 16;
  // Written even when the upper half is 0 or the range is empty.
  record(ExtendedAddressRecord(buf, upper));
  ForEachLine(start, length, true, [&](uint64_t address, uint32_t count) {
    const uint32_t a = Address32(address);
    // Compares the wrapped address, so a range running past 0xFFFFFFFF gets a fresh extended
    // record for upper half 0.
    if ((a >> 16) != upper) {
      upper = a >> 16;
      record(ExtendedAddressRecord(buf, upper));
    }
    record(IntelDataRecord(buf, a, count, read));
  });
  record(std::string_view(":00000001FF"));
}

// The Intel HEX file's text, written straight into one string.
std::string IntelHexText(uint32_t start, uint32_t length, const TImageReader& read) {
  std::string text;
  ForEachIntelRecord(start, length, read, [&](std::string_view rec) {
    text += rec;
    text += "\r\n";
  });
  return text;
}

// S1, S2 or S3: 2, 3 or 4 address bytes.
int SRecordKind(uint32_t start, uint32_t length) {
  const uint64_t end = uint64_t{start} + length;
  // The end is exclusive: 0x10000 means the last byte is at 0xFFFF, which two address bytes still
  // reach. A range past 32 bits ends up as S3.
  if (end <= 0x10000) return 1;
  if (end <= 0x1000000) return 2;
  return 3;
}

std::string SDataRecord(int kind, uint32_t address, uint32_t count, const TImageReader& read) {
  const int addressBytes = kind + 1;
  // The count covers address, data and checksum: 16 bytes in an S2 record give 16 + 3 + 1 = 20,
  // written as 14.
  const uint32_t recordCount = count + static_cast<uint32_t>(addressBytes) + 1;
  std::string rec = "S";
  rec.push_back(static_cast<char>('0' + kind));
  platform::AppendFixedHex(rec, recordCount, 2);
  platform::AppendFixedHex(rec, address, 2 * addressBytes);
  uint32_t sum = recordCount;
  for (int i = 0; i < addressBytes; ++i) sum += (address >> (8 * i)) & 0xFF;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t b = read(address + i);
    platform::AppendFixedHex(rec, b, 2);
    sum += b;
  }
  // S-records use the ones' complement, unlike Intel HEX. One byte 0x12 at address 0 in an S1
  // record sums to 4 + 0x12 = 0x16 and gives E9.
  platform::AppendFixedHex(rec, ~sum & 0xFF, 2);
  return rec;
}

// "$12,$34,..." for `count` bytes from `address`.
std::string DollarBytes(uint32_t address, uint32_t count, const TImageReader& read) {
  std::string out;
  for (uint32_t i = 0; i < count; ++i) {
    if (i > 0) out.push_back(',');
    out.push_back('$');
    platform::AppendFixedHex(out, read(address + i), 2);
  }
  return out;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

void AppendUnitData(std::vector<std::string>& lines, const TFILE_Def& def, const TImageReader& read) {
  // As signed numbers, values from 0x80000000 up are negative and refused, and a length of 0 would
  // leave the array without a last index. The unit is still written, with this line in place of
  // the array.
  if (static_cast<int32_t>(def.Start) < 0 || static_cast<int32_t>(def.Length) < 1) {
    lines.push_back("// The base address or count values in Vesk were invalid. No code generated...");
    return;
  }
  lines.push_back("const " + def.UnitVarName + " :array[0.." + std::to_string(def.Length - 1) + "] of byte = (");
  // The width follows the length, not the address: 0xFF bytes give 2 digits, 0x100 give 4.
  const int digits = def.Length < 0x100 ? 2 : def.Length < 0x10000 ? 4 : 6;
  const uint64_t end = uint64_t{def.Start} + def.Length;
  ForEachLine(def.Start, def.Length, false, [&](uint64_t address, uint32_t count) {
    const uint32_t first = Address32(address);
    // The last line closes the constant with ");" where the others need a comma.
    const bool last = address + count == end;
    lines.push_back("  " + DollarBytes(first, count, read) + (last ? "); //" : ",  //") +
                    platform::IntToHex(first, digits) + " .. " + platform::IntToHex(first + count - 1, digits));
  });
}

std::string OutputText(const TFILE_Def& def, const TImageReader& read, const TOutputSettings& settings) {
  switch (def.Sort) {
    case TFileKind::ftBinary:
      return BinaryImage(def.Start, def.Length, read);
    case TFileKind::ftIntelHex:
      return IntelHexText(def.Start, def.Length, read);
    case TFileKind::ftSrecHex:
      return platform::JoinLinesCrLf(SRecordLines(def.Start, def.Length, read));
    case TFileKind::ftHexDB:
      return platform::JoinLinesCrLf(DataListingLines(def.Start, def.Length, read));
    case TFileKind::ftDelphiUnit:
      return platform::JoinLinesCrLf(UnitLines(def, read, settings));
    default:
      return {};
  }
}

// Must agree with the cases of OutputText: a kind listed only here would write an empty file, and
// one listed only there would write nothing and still return true.
bool IsImageKind(TFileKind kind) {
  switch (kind) {
    case TFileKind::ftBinary:
    case TFileKind::ftIntelHex:
    case TFileKind::ftSrecHex:
    case TFileKind::ftHexDB:
    case TFileKind::ftDelphiUnit:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string BinaryImage(uint32_t start, uint32_t length, const TImageReader& read) {
  std::string bytes;
  // A length that memory can't hold throws here, and WriteImageFile turns that into an error text.
  bytes.reserve(length);
  for (uint32_t i = 0; i < length; ++i) bytes.push_back(static_cast<char>(read(start + i)));
  return bytes;
}

std::vector<std::string> IntelHexLines(uint32_t start, uint32_t length, const TImageReader& read) {
  std::vector<std::string> lines;
  // Makes a string of its own for each record, as the next record overwrites the buffer behind
  // `rec`.
  ForEachIntelRecord(start, length, read, [&](std::string_view rec) { lines.emplace_back(rec); });
  return lines;
}

std::vector<std::string> SRecordLines(uint32_t start, uint32_t length, const TImageReader& read) {
  // Indexed by the record kind, so S1 data ends with S9, S2 with S8 and S3 with S7. Entry 0 only
  // fills the place, since kinds start at 1.
  static constexpr const char* kEndRecords[] = {"", "S9030000FC", "S804000000FB", "S70500000000FA"};
  const int kind = SRecordKind(start, length);
  std::vector<std::string> lines{"S00600004844521B"};
  ForEachLine(start, length, true, [&](uint64_t address, uint32_t count) {
    lines.push_back(SDataRecord(kind, Address32(address), count, read));
  });
  lines.push_back(kEndRecords[kind]);
  return lines;
}

std::vector<std::string> DataListingLines(uint32_t start, uint32_t length, const TImageReader& read) {
  std::vector<std::string> lines{kListingIndent + "org $" + platform::IntToHex(start, 6), ""};
  // A start of 0x0105 gives a first line of 11 bytes, and the next one begins at 0x0110.
  ForEachLine(start, length, true, [&](uint64_t address, uint32_t count) {
    const uint32_t a = Address32(address);
    lines.push_back(kListingIndent + "db " + DollarBytes(a, count, read) + " ; " + platform::IntToHex(a, 6));
  });
  return lines;
}

std::vector<std::string> UnitLines(const TFILE_Def& def, const TImageReader& read, const TOutputSettings& settings) {
  std::vector<std::string> lines{"unit " + def.UnitName + "; // This file was automatically generated by VeskAVR", ""};
  // The comment goes into the unit as it stands, with no comment signs added.
  if (!def.Comment.empty()) {
    lines.push_back(def.Comment);
    lines.push_back("");
  }
  lines.push_back("// This data was generated automatically by VeskAVR (see " + settings.WebAddress +
                  ") using an output_unit command.");
  lines.push_back("// eg:");
  // Repeats the command from the fields of `def`, with start and length in decimal.
  lines.push_back("// output_unit " + Quoted(def.FileName) + "," + Quoted(def.UnitName) + "," + Quoted(def.UnitVarName) +
                  "," + Quoted(def.Comment) + "," + std::to_string(def.Start) + "," + std::to_string(def.Length));
  lines.insert(lines.end(), {"", "interface", ""});
  AppendUnitData(lines, def, read);
  lines.insert(lines.end(), {"", "implementation", "", "end.", ""});
  return lines;
}

std::string OutputPath(const TFILE_Def& def, const TOutputSettings& settings) {
  return platform::ResolveSourceName(settings.MainSourceDir, def.FileName);
}

bool WriteImageFile(const TFILE_Def& def, const TImageReader& read, const TOutputSettings& settings,
                    std::string& error) {
  // A kind that has no image text is no failure: the call succeeds, writes nothing and leaves
  // `error` alone.
  if (!IsImageKind(def.Sort)) return true;
  if (def.FileName.empty()) {
    error = "An output file has no name";
    return false;
  }
  const std::string path = OutputPath(def, settings);
  // Done before rendering, so a folder that can't be made ends the call before any image byte is
  // read.
  if (!platform::ForceFileDir(path)) {
    error = "Can't create the folder of \"" + path + "\"";
    return false;
  }
  std::string text;
  // The text can be several times the image's size, so running out of memory is reported like any
  // other failure and the caller can go on with the next output. Other exceptions, such as one
  // from the reader, pass through.
  try {
    text = OutputText(def, read, settings);
  } catch (const std::bad_alloc&) {
    error = "Can't write \"" + path + "\": the output is too large";
    return false;
  } catch (const std::length_error&) {
    error = "Can't write \"" + path + "\": the output is too large";
    return false;
  }
  std::string reason;
  if (!platform::WriteFileAtomic(path, text, &reason, platform::FileSync::Regenerable)) {
    error = "Can't write \"" + path + "\": " + reason;
    return false;
  }
  return true;
}

}  // namespace assembler
