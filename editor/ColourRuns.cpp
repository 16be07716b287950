/*
 * Writes and reads the coded colour runs of a line. TRunWriter appends to one string, splitting
 * spans too long for their length field; ReadColourRun decodes the run at one offset and reports
 * the bytes it took, and DecodeColourRuns steps by that size until the data ends. The two sides
 * share only the byte layout, so a change to a run's fields has to be made in the writer and in
 * the reader's matching case.
 */
#include "editor/ColourRuns.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace editor {
namespace {

// The cast to unsigned keeps bytes above 127 from turning negative when they are widened and
// combined.
unsigned char ByteAt(std::string_view data, std::size_t i) {
  return i < data.size() ? static_cast<unsigned char>(data[i]) : 0;
}

// Starts at the highest byte, so the bytes 1, 2, 0, 0 give 513.
uint32_t U32At(std::string_view data, std::size_t i) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | ByteAt(data, i + static_cast<std::size_t>(k));
  return v;
}

}  // namespace

void TRunWriter::Put32(uint32_t v) {
  for (int k = 0; k < 4; ++k) data_ += static_cast<char>((v >> (8 * k)) & 0xFF);
}

// A count of 0 writes nothing. 70000 spaces become two runs, of 65535 and 4465.
void TRunWriter::Long(uint8_t code, uint32_t n) {
  while (n > 0) {
    uint32_t part = std::min(n, kLongRunMax);
    data_ += static_cast<char>(code);
    data_ += static_cast<char>(part & 0xFF);
    data_ += static_cast<char>(part >> 8);
    n -= part;
  }
}

void TRunWriter::Identifier(std::string_view chars) {
  while (!chars.empty()) {
    std::size_t part = std::min<std::size_t>(chars.size(), kShortRunMax);
    data_ += static_cast<char>(rcIdent);
    data_ += static_cast<char>(part);
    data_.append(chars.substr(0, part));
    chars.remove_prefix(part);
  }
}

// Each part repeats the whole value, so it can be read without its neighbours. Only the low 32
// bits are stored: -1 reads back as 4294967295.
void TRunWriter::Integer(uint32_t n, int64_t value) {
  while (n > 0) {
    uint32_t part = std::min(n, kShortRunMax);
    data_ += static_cast<char>(rcInteger);
    data_ += static_cast<char>(part);
    Put32(static_cast<uint32_t>(static_cast<uint64_t>(value)));
    n -= part;
  }
}

void TRunWriter::Float(uint32_t n, double value) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  while (n > 0) {
    uint32_t part = std::min(n, kShortRunMax);
    data_ += static_cast<char>(rcFloat);
    data_ += static_cast<char>(part);
    for (int k = 0; k < 8; ++k) data_ += static_cast<char>((bits >> (8 * k)) & 0xFF);
    n -= part;
  }
}

// n counts the characters covered in the line, while value is what the run carries, so their
// lengths are independent. The value is cut to 255 bytes because its own length is one byte.
void TRunWriter::String(uint32_t n, std::string_view value) {
  value = value.substr(0, kShortRunMax);
  while (n > 0) {
    uint32_t part = std::min(n, kShortRunMax);
    data_ += static_cast<char>(rcString);
    data_ += static_cast<char>(part);
    data_ += static_cast<char>(value.size());
    data_.append(value);
    n -= part;
  }
}

void TRunWriter::Token(uint32_t n, uint32_t code) {
  while (n > 0) {
    uint32_t part = std::min(n, kShortRunMax);
    data_ += static_cast<char>(rcToken);
    data_ += static_cast<char>(part);
    Put32(code);
    n -= part;
  }
}

void TRunWriter::Char(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  // The range test relies on rcSpaces being the lowest code and rcToken the highest; a new code
  // outside it needs this test and the one in ReadColourRun widened.
  if (u >= rcSpaces && u <= rcToken) {
    Token(1, 0);
  } else {
    data_ += c;
  }
}

bool ReadColourRun(std::string_view Data, std::size_t Pos, TColourRun& Run) {
  if (Pos >= Data.size()) return false;
  // The reset clears what an earlier run left, as DecodeColourRuns passes the same object each
  // time.
  Run = TColourRun{};
  const std::size_t left = Data.size() - Pos;
  const unsigned char code = ByteAt(Data, Pos);
  std::size_t size = 1;
  switch (code) {
    case rcSpaces:
    case rcError:
    case rcComment:
      Run.Length = ByteAt(Data, Pos + 1) | (static_cast<uint32_t>(ByteAt(Data, Pos + 2)) << 8);
      size = 3;
      break;
    case rcIdent:
      Run.Length = ByteAt(Data, Pos + 1);
      size = 2 + Run.Length;
      // substr throws when its start lies past the end, which a run cut off after its code byte
      // would cause. The bytes 2, 5, 'a', 'b' give Length 5, Text "ab" and, after the clamp below,
      // Size 4.
      if (left > 2) Run.Text = std::string(Data.substr(Pos + 2, std::min<std::size_t>(Run.Length, left - 2)));
      break;
    case rcInteger:
      Run.Length = ByteAt(Data, Pos + 1);
      Run.IntValue = U32At(Data, Pos + 2);
      size = 6;
      break;
    case rcFloat: {
      Run.Length = ByteAt(Data, Pos + 1);
      uint64_t bits = 0;
      for (int k = 7; k >= 0; --k) bits = (bits << 8) | ByteAt(Data, Pos + 2 + static_cast<std::size_t>(k));
      Run.FloatValue = std::bit_cast<double>(bits);
      size = 10;
      break;
    }
    case rcString: {
      Run.Length = ByteAt(Data, Pos + 1);
      std::size_t n = ByteAt(Data, Pos + 2);
      size = 3 + n;
      if (left > 3) Run.Text = std::string(Data.substr(Pos + 3, std::min(n, left - 3)));
      break;
    }
    case rcToken:
      Run.Length = ByteAt(Data, Pos + 1);
      Run.TokenCode = U32At(Data, Pos + 2);
      size = 6;
      break;
    default:
      Run.Length = 1;
      Run.Char = static_cast<char>(code);
      break;
  }
  Run.Code = (code >= rcSpaces && code <= rcToken) ? code : 0;
  Run.Size = std::min(size, left);
  return true;
}

std::vector<TColourRun> DecodeColourRuns(std::string_view Data) {
  std::vector<TColourRun> runs;
  TColourRun run;
  for (std::size_t pos = 0; ReadColourRun(Data, pos, run); pos += run.Size) runs.push_back(run);
  return runs;
}

}  // namespace editor
