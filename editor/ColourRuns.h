#pragma once
// The coded colour runs kept in a line's Data: each run covers the next characters of the text.
//   1 len16            spaces                  2 len8 chars      an identifier
//   3 len8 value32     an integer constant     4 len8 double     a float constant
//   5 len8 n chars[n]  a string constant       6 len16           an error
//   7 len16            comment text            8 len8 code32     a host token
//   any other byte     one character of the text, written as itself
// All multi-byte numbers are least significant byte first.
//
// A span longer than its length field holds is written as several runs of the same kind, and a
// text character 1 to 8 is written as a one-character token run with code 0 (drawn as a plain
// character), so no byte of Data can be taken for the wrong thing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

enum TRunCode : uint8_t {
  rcSpaces = 1,
  rcIdent = 2,
  rcInteger = 3,
  rcFloat = 4,
  rcString = 5,
  rcError = 6,
  rcComment = 7,
  rcToken = 8,
};

constexpr uint32_t kShortRunMax = 255;
constexpr uint32_t kLongRunMax = 65535;

// Appends runs to a Data string.
class TRunWriter {
 public:
  void Spaces(uint32_t n) { Long(rcSpaces, n); }
  void Error(uint32_t n) { Long(rcError, n); }
  void Comment(uint32_t n) { Long(rcComment, n); }
  void Identifier(std::string_view chars);
  void Integer(uint32_t n, int64_t value);
  void Float(uint32_t n, double value);
  void String(uint32_t n, std::string_view value);
  void Token(uint32_t n, uint32_t code);
  void Char(char c);

  std::string& Data() { return data_; }

 private:
  void Long(uint8_t code, uint32_t n);
  void Put32(uint32_t v);
  std::string data_;
};

// One run as read back. Fields past the end of Data read as 0; Size is never 0 and never runs
// past the end, so a reader that steps by Size always ends.
struct TColourRun {
  uint8_t Code = 0;          // 1..8, or 0 for a plain character
  uint32_t Length = 0;       // characters of the text covered
  std::size_t Size = 0;      // bytes of Data taken
  char Char = 0;             // the plain character
  uint32_t IntValue = 0;     // code 3
  double FloatValue = 0;     // code 4
  std::string Text;          // code 2: the identifier; code 5: the string value
  uint32_t TokenCode = 0;    // code 8
};

// The run at byte offset Pos (0-based); false when Pos is at or past the end.
bool ReadColourRun(std::string_view Data, std::size_t Pos, TColourRun& Run);

std::vector<TColourRun> DecodeColourRuns(std::string_view Data);

}  // namespace editor
