#pragma once
// VESKPRINT, VESKPRINTHEX, VESKPRINTROMAN: a line in the report of the output pass.
// VESKERROR, VESKERRORHEX: an assembly error with the user's text, in every pass.
#include <string>

namespace assembler {

struct AsmContext;

enum class PrintRadix { Decimal, Hex, Roman };

void PrintStatement(AsmContext& A, PrintRadix radix);
void UserErrorStatement(AsmContext& A, PrintRadix radix);

// The general decimal form of a float with up to 15 significant digits ("2.5", "1E20").
std::string GeneralFloatText(long double value);

}  // namespace assembler
