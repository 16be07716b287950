/*
 * Turns the assembler's failure codes into their fixed texts. One table holds the texts in code
 * order and a code becomes an index by subtracting 201, so the table, the range test in ErrorText
 * and the AsmError values have to change together. ErrorMessage is built on ErrorText, while
 * FileCantBeRead stands apart because its text depends on a path instead of a code.
 */
#include "assembler/Diagnostics.h"

namespace assembler {
namespace {

// Position is the only link between a text and its code; the numbers at the line ends are not
// checked. Entry 0 belongs to 201 and entry 43 to 244, so a new text goes at the end: one inserted
// in the middle would shift the text of every later code.
constexpr const char* kTexts[] = {
    "Syntax Error",                                                       // 201
    "Integer Expected",                                                   // 202
    "Illegal String",                                                     // 203
    "Label Redefined",                                                    // 204
    "Address Error",                                                      // 205
    "Range Error",                                                        // 206
    "Missing Block Comment",                                              // 207
    "Missing Comma",                                                      // 208
    "Misuse Of Variable",                                                 // 209
    "Not allowed to plant bytes in structure",                            // 210
    "I haven't implemented this yet, sorry :(",                           // 211
    "Ran out of resources - endless loop?",                               // 212
    "Missing Loop",                                                       // 213
    "Missing Repeat",                                                     // 214
    "Missing While",                                                      // 215
    "Missing If",                                                         // 216
    "Internal Error! Vesk has screwed up :(",                             // 217
    "Divide By Zero",                                                     // 218
    "Nesting Error - can't nest procedure or macro definitions, sorry",  // 219
    "Fatal error in segment statement, can't continue",                   // 220
    "Type Mismatch",                                                      // 221
    "Label Not Found",                                                    // 222
    "Parameter Duplicated",                                               // 223
    "Too Many Parameters",                                                // 224
    "Not Enough Parameters",                                              // 225
    "Recursive Macro Expansion",                                          // 226
    "Missing Macro Definition",                                           // 227
    "",                                                                   // 228
    "Immediate Expected (#val)",                                          // 229
    "Illegal Skip (Can't correctly skip this line)",                      // 230
    "Instruction not supported by this CPU",                              // 231
    "Alignment Error",                                                    // 232
    "Invalid Register",                                                   // 233
    "Not Yet Implemented",                                                // 234
    "CPU not supported",                                                  // 235
    "Switch_Type_Mismatch",                                               // 236
    "Address isn't an input port",                                        // 237
    "Address isn't an output port",                                       // 238
    "Bit mapping error",                                                  // 239
    "Missing For",                                                        // 240
    "Unclosed For Loop",                                                  // 241
    "Unclosed Loop",                                                      // 242
    "Unclosed Repeat",                                                    // 243
    "Unclosed While",                                                     // 244
};

// Stops the build when the number of texts differs from the 44 codes 201..244; with a short table,
// code 244 would read past the end. It compares counts alone, so two texts in swapped places still
// compile.
static_assert(sizeof kTexts / sizeof kTexts[0] == 244 - 201 + 1);

}  // namespace

void ErrorText(int32_t code, std::string& text) {
  // Both ends are tested before the difference is used as an index: 205 gives entry 4, "Address
  // Error", while 200 would give -1 and 245 would give 44, one past the last entry.
  if (code >= 201 && code <= 244) text = kTexts[code - 201];
}

std::string ErrorMessage(int32_t code) {
  std::string text;
  // For a code out of range the string stays as it was constructed, which is how the caller gets
  // an empty text.
  ErrorText(code, text);
  return text;
}

std::string FileCantBeRead(const std::string& path) { return "File \"" + path + "\" can't be read"; }

}  // namespace assembler
