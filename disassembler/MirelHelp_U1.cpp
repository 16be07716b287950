/*
 * Holds the help text for the definition commands as a fixed array of lines and returns it as a
 * list of strings.
 */
#include "disassembler/MirelHelp_U1.h"

#include <iterator>

namespace disassembler {

namespace {

// The commands listed are those that InterpretDefinitionLine switches on, and nothing ties the two
// together, so a command changed there must be changed here by hand. The number base depends on
// the command: b40 means 0x40, that is 64 bytes, while t, y and z read decimal numbers.
constexpr const char* kHelpLines[] = {
    "This disassembler turns raw binary files into source that the assembler can use again.",
    "",
    "The definition is read line by line. The first character of each line decides what the",
    "line means, and upper and lower case are different commands. Numbers are hexadecimal.",
    "Names and file names are written without quotes, and blanks matter.",
    "",
    "A smallest useful definition loads a file and writes its first $40 bytes as DEFB lines:",
    "  fFIRMWARE.BIN",
    "  b40",
    "",
    "Commands:",
    "  ;text        a comment; an empty line does nothing either",
    "  _            write an empty line",
    "  ctext        write text as it stands",
    "  oADDR        write ORG and continue at ADDR",
    "  lADDR name   name a code address (L does the same)",
    "  dADDR name   name a data address or an 8-bit value",
    "  aCOUNT       write COUNT bytes as DEFB lines, printable runs quoted",
    "  bCOUNT       write COUNT bytes as DEFB lines",
    "  wCOUNT       write COUNT bytes (a number of bytes, not words) as DEFW lines",
    "  sCOUNT FILL  write DEFS of COUNT bytes and note each byte that is not FILL",
    "  iCOUNT       disassemble COUNT bytes as instructions",
    "  fNAME        load the binary file NAME at the current address (no blank after f)",
    "  Z            copy the assembler's flash image (first 64 KB) into the image",
    "  tN [clear]   select displacement table N (decimal), optionally emptying it",
    "  yN name      name the Y displacement N (decimal) in the current table",
    "  zN name      name the Z displacement N (decimal) in the current table",
    "",
    "A count may also be written @END (up to the address END) or . (the current address).",
    "Code labels name everything except 8-bit values; data labels name 8-bit values and data",
    "addresses.",
};

}  // namespace

// The bounds come from the array itself, so a line can be added without a count to update. Each
// call builds new strings, so a caller may change its list freely.
std::vector<std::string> MirelHelpLines() { return {std::begin(kHelpLines), std::end(kHelpLines)}; }

}  // namespace disassembler
