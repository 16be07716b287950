/*
 * Turns a directive's item list into one message and sends it out as a report line or a user
 * error. Both statements build the text through BuildMessage and send nothing when the list
 * failed. A number is followed by a space, while strings are joined as they stand. The radix
 * touches integers only.
 */
#include "assembler/PrintDirectives.h"

#include <charconv>
#include <cmath>

#include "assembler/AsmContext.h"
#include "assembler/Common.h"
#include "assembler/DataDirectives.h"
#include "assembler/Diagnostics.h"
#include "assembler/Wrap32.h"
#include "platform/Strings.h"

namespace assembler {
namespace {

std::string IntegerText(int32_t value, PrintRadix radix) {
  switch (radix) {
    // Negative values show as their 32-bit pattern: -1 gives eight F digits.
    case PrintRadix::Hex: return platform::IntToHex(U32(value), 8);
    case PrintRadix::Roman: return IntToRoman(value);
    case PrintRadix::Decimal: break;
  }
  return std::to_string(value);
}

// The message of a print list; false when the list failed.
bool BuildMessage(AsmContext& A, PrintRadix radix, std::string& message) {
  // A changed count fails the list, so errors raised while the items are read matter too.
  const int32_t errors = A.Run.nErrors;
  ReadItemList(A, [&](const TExpRes& res) {
    switch (res.Sort) {
      case erInteger: message += IntegerText(res.Int, radix) + " "; return true;
      case erString:
        if (message.size() + res.Str.size() > kMaxStringLength) break;
        message += res.Str;
        return true;
      case erFloat: message += GeneralFloatText(res.Float) + " "; return true;
      case erError: break;
    }
    // Cases that break land here: a string that would overfill the message, or a bad item.
    ReportError(A, res.Sort == erString ? errOutOfResources : errSyntax);
    return false;
  });
  return A.Run.nErrors == errors;
}

}  // namespace

std::string GeneralFloatText(long double value) {
  const double d = ToDouble(value);
  if (std::isnan(d)) return "NAN";
  if (std::isinf(d)) return d > 0 ? "INF" : "-INF";
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15).ptr;
  std::string text(buf, end);
  // to_chars writes "1e+20" and "1e-05"; the report writes "1E20" and "1E-5".
  const size_t e = text.find('e');
  if (e == std::string::npos) return text;
  std::string exponent = text.substr(e + 1);
  // The sign is set aside so the zeros behind it can go: "-05" becomes "5", then "E-5".
  const bool negative = !exponent.empty() && exponent[0] == '-';
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) exponent.erase(0, 1);
  while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
  return text.substr(0, e) + "E" + (negative ? "-" : "") + exponent;
}

void PrintStatement(AsmContext& A, PrintRadix radix) {
  std::string message;
  if (!BuildMessage(A, radix, message)) return;
  // A rehearsed pass keeps the line for the closing pass to replay; other earlier passes drop it.
  if (A.Run.bOutputPass)
    ReportLine(A, message);
  else if (A.Rehearsal.Active)
    NoteRehearsedLine(A, message);
}

void UserErrorStatement(AsmContext& A, PrintRadix radix) {
  std::string message;
  if (BuildMessage(A, radix, message)) ReportErrorWithText(A, errUserMessage, message);
}

}  // namespace assembler
