// The definition-text interpreter: its commands, the fixed-column lines, the data writers, labels
// and the closing EQUs, and what happens at the edges of the image.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "DisassemblerFixture.h"
#include "disassembler/DefinitionNumbers.h"

namespace {

using disassembler_test::SourceLine;
using disassembler_test::TestDisassembler;
using Lines = std::vector<std::string>;

// A disassembler without the displacement EQUs' opening empty line, over `bytes` at 0.
struct Quiet : TestDisassembler {
  explicit Quiet(const std::vector<std::uint8_t>& bytes = {}) {
    ctx.Options.PlantOffsets = false;
    SetFlash(0, bytes);
  }
};

// A folder of files for the loader, removed afterwards.
struct TempDir {
  TempDir() {
    // The process id keeps test processes that run side by side apart and the counter keeps
    // several folders of one process apart, so no destructor removes a folder another test still
    // uses.
    path = std::filesystem::temp_directory_path() /
           ("vesk-dis-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    auto file = path / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }
  std::filesystem::path path;
  static inline int counter = 0;
};

TEST(DefinitionNumbers, ReadTheirNotations) {
  using disassembler::OperandCursor;
  struct Case {
    const char* text;
    char kind;  // h hexadecimal, c count (position 0x10), d decimal
    bool ok;
    std::int64_t value;
  };
  // The prefix % switches each reader to the other base: "%10" is 10 to the hexadecimal reader and
  // "%1F" is 31 to the decimal one. They differ on missing digits: the hexadecimal reader takes
  // "%" as 0 and refuses "", the decimal reader does the reverse. "@" turns an address into a
  // count, so from position 0x10 "@20" is 0x20 - 0x10 = 0x10 and "@8" is -8. "12ab" shows that
  // decimal reading stops at the first character that is no digit.
  const Case cases[] = {
      {"10", 'h', true, 0x10},   {" \t1f", 'h', true, 0x1F}, {"-5", 'h', true, -5},   {"--5", 'h', true, 5},
      {"%10", 'h', true, 10},    {"%", 'h', true, 0},        {"-%12", 'h', true, -12}, {"", 'h', false, 0},
      {"x1", 'h', false, 0},     {"-", 'h', false, 0},       {"@20", 'c', true, 0x10}, {"@8", 'c', true, -8},
      {".", 'c', true, 0x10},    {"8", 'c', true, 8},        {"@", 'c', false, 0},     {"5", 'd', true, 5},
      {"", 'd', true, 0},        {"+5", 'd', true, 5},       {"-+5", 'd', true, -5},   {"--3", 'd', true, 3},
      {"%1F", 'd', true, 31},    {"%", 'd', false, 0},       {"12ab", 'd', true, 12},
  };
  for (const auto& c : cases) {
    OperandCursor cursor{c.text, 0};
    std::int64_t value = 0;
    bool ok = c.kind == 'h'   ? disassembler::ReadHexNumber(cursor, value)
              : c.kind == 'c' ? disassembler::ReadCount(cursor, 0x10, value)
                              : disassembler::ReadDecNumber(cursor, value);
    EXPECT_EQ(ok, c.ok) << c.kind << " '" << c.text << "'";
    if (ok && c.ok) {
      EXPECT_EQ(value, c.value) << c.kind << " '" << c.text << "'";
    }
  }
}

TEST(Interpreter, AnEmptyDefinitionGivesOnlyTheEmptyLineAfterTheOffsets) {
  TestDisassembler dis;
  EXPECT_EQ(dis.Run({}), Lines{""});
  dis.ctx.Options.PlantOffsets = false;
  EXPECT_EQ(dis.Run({}), Lines{});
}

TEST(Interpreter, CommentsBlankLinesAndTextCommands) {
  Quiet dis;
  // "c" copies the rest of its line unchanged, double blanks and the trailing one included; with
  // nothing after it, it writes an empty line just as "_" does.
  EXPECT_EQ(dis.Run({"; a comment", "", "_", "c; kept  as written ", "c"}), (Lines{"", "; kept  as written ", ""}));
}

TEST(Interpreter, DefbLinesCarryTheirBytesAsCharacters) {
  Quiet dis({0x41, 0x42, 0x00, 0x80});
  EXPECT_EQ(dis.Run({"Z", "b4"}), Lines{"                DEFB $41,$42,$00,$80            ; AB.."});
}

TEST(Interpreter, DefbBreaksAfterEightBytesAndAtEveryWantedAddress) {
  Quiet dis({'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B'});
  // Counts are hexadecimal, so "bc" is the command b with 0xC = 12 bytes. Eight fill the first
  // line; the second ends after two because the label wanted at 0x0A must start a line of its own.
  EXPECT_EQ(dis.Run({"l0A ten", "Z", "bc"}),
            (Lines{SourceLine("", "DEFB $30,$31,$32,$33,$34,$35,$36,$37", "01234567"),
                   SourceLine("", "DEFB $38,$39", "89"), SourceLine("ten", "DEFB $41,$42", "AB")}));
}

TEST(Interpreter, DataLabelsNameByteValues) {
  Quiet dis({0x05, 0x06});
  // The label is matched against the byte's value, not its address: the 0x05 at address 0 becomes
  // five, while 0x06 has no name and stays a number.
  EXPECT_EQ(dis.Run({"d5 five", "Z", "b2"}),
            (Lines{SourceLine("", "DEFB five,$06", ".."), "five            EQU $0005                       ;"}));
}

TEST(Interpreter, TextLinesQuotePrintableRuns) {
  std::string bytes = std::string("Hi") + '\0' + "\"x" + '\x7f' + '\x80';
  Quiet dis(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  // 0x7F counts as printable and stays inside the quotes, while the quote character has to leave
  // the string as $22 because it would end it.
  EXPECT_EQ(dis.Run({"Z", "a7"}), Lines{SourceLine("", "DEFB \"Hi\",$00,$22,\"x\x7f\",$80")});
}

TEST(Interpreter, TextLinesOpenNoNewStringPastFortyCharactersAndEndAfterFortyEightBytes) {
  std::vector<std::uint8_t> bytes(30, 'A');
  bytes.push_back(0);
  bytes.insert(bytes.end(), 20, 'B');
  bytes.insert(bytes.end(), 60, 'C');
  Quiet dis(bytes);
  // 0x6F is 111 bytes, 30 + 1 + 20 + 60. The first line ends after 31 because the B run would have
  // to open a second string too far right; the next takes 20 + 28 = 48 bytes, and the last the 32
  // that remain.
  EXPECT_EQ(dis.Run({"Z", "a6f"}),
            (Lines{SourceLine("", "DEFB \"" + std::string(30, 'A') + "\",$00"),
                   SourceLine("", "DEFB \"" + std::string(20, 'B') + std::string(28, 'C') + "\""),
                   SourceLine("", "DEFB \"" + std::string(32, 'C') + "\"")}));
}

TEST(Interpreter, DefwNamesEachWordAsACodeAddress) {
  Quiet dis({0x34, 0x12, 0x78, 0x56});
  // Generated names of addresses no line places get no EQU.
  EXPECT_EQ(dis.Run({"Z", "w4"}), Lines{SourceLine("", "DEFW L1234,L5678")});
  // Words are stored low byte first, so 0x34, 0x12 is $1234. The value is used as a byte address
  // without doubling, and the image is marked at that same index.
  EXPECT_TRUE(dis.ctx.State.DisassemblyImage[0x1234].LabelWanted);
  EXPECT_TRUE(dis.ctx.State.DisassemblyImage[0x5678].LabelWanted);
  EXPECT_EQ(dis.Run({"l1234 start", "Z", "w4"}),
            (Lines{SourceLine("", "DEFW start,L5678"), "start           EQU $1234                       ;"}));
}

TEST(Interpreter, DefwLeavesAnOddByteToTheSizeCheck) {
  Quiet dis({0x02, 0x00, 0x00});
  // Only one whole word fits in three bytes. The writer stops at 2, and the size check then writes
  // an ORG that moves on to 3, the end of the stretch asked for.
  EXPECT_EQ(dis.Run({"Z", "w3"}), (Lines{SourceLine("", "DEFW L0002"), SourceLine("", "ORG $0003", "Data size error!")}));
}

TEST(Interpreter, DefsNotesEveryByteThatIsNotTheFill) {
  Quiet dis(std::vector<std::uint8_t>(16, 0xFF));
  dis.flash[5] = 0x12;
  EXPECT_EQ(dis.Run({"Z", "s10 FF", "b1"}),
            (Lines{SourceLine("", "DEFS $0010,$FF"), "; Not fill value at $0005", SourceLine("", "DEFB $FF", ".")}));
  EXPECT_EQ(dis.Run({"Z", "s10", "b1"}), Lines{});  // the fill value is required
}

TEST(Interpreter, CodeLabelsLabelTheLineAtTheirAddress) {
  Quiet dis;
  Lines named = dis.Run({"l10 start", "o0", "b20"});
  // Index 3 is the line at 0x10: the ORG comes first, then two lines of eight bytes for 0x00 to
  // 0x0F.
  EXPECT_EQ(named[3], SourceLine("start", "DEFB $00,$00,$00,$00,$00,$00,$00,$00", "........"));
  Lines unnamed = dis.Run({"l10", "o0", "b20"});
  EXPECT_EQ(unnamed[3], SourceLine("L0010", "DEFB $00,$00,$00,$00,$00,$00,$00,$00", "........"));
  // "@" counts from the position (0), "." is the position.
  Lines counted = dis.Run({"l@10 end", "L.here!-1", "o0", "b10"});
  EXPECT_EQ(counted[1], SourceLine("here1", "DEFB $00,$00,$00,$00,$00,$00,$00,$00", "........"));
  EXPECT_EQ(counted.back(), "end             EQU $0010                       ;");
}

TEST(Interpreter, LabelNamesKeepOnlyLettersDigitsAndUnderscores) {
  Quiet dis;
  dis.Run({"l10 my-label_2!", "d20 data.name", "d20 second"});
  ASSERT_EQ(dis.ctx.State.DisassemblyLabelCount, 2);
  EXPECT_EQ(dis.ctx.State.DisassemblyLabels[0].Name, "mylabel_2");
  EXPECT_EQ(dis.ctx.State.DisassemblyLabels[1].Name, "dataname");  // a second data label at 0x20 is ignored
  disassembler::ClearDisassemblyLabels(dis.ctx);
  EXPECT_EQ(dis.ctx.State.DisassemblyLabelCount, 0);
}

TEST(Interpreter, ADuplicateLabelStopsTheRunInPassOne) {
  Quiet dis;
  EXPECT_EQ(dis.Run({"l10 twice", "b4", "l20 twice", "b4"}), Lines{"Duplicate symbol twice"});
  // Code and data labels share one set of names, so a d and an l label clash even at different
  // addresses.
  EXPECT_EQ(dis.Run({"d10 twice", "l20 twice"}), Lines{"Duplicate symbol twice"});
}

TEST(Interpreter, AnUnknownCommandIsReportedAndNothingFollowsIt) {
  // Commands are matched by their first character, case included, so a leading blank or "B" for
  // "b" is unknown. An index outside its range gets the same message, which quotes the whole line.
  const std::pair<const char*, const char*> cases[] = {
      {"r100", "Didn't understand this : r100"},
      {" b4", "Didn't understand this :  b4"},
      {"B4", "Didn't understand this : B4"},
      {"t32", "Didn't understand this : t32"},  // there are tables 0 to 31
      {"y64 far", "Didn't understand this : y64 far"},  // and offsets 0 to 63
      {"z-1 low", "Didn't understand this : z-1 low"},
  };
  for (const auto& [line, message] : cases) {
    Quiet dis;
    // The b4 ahead of the bad line leaves no output either: the run ends in pass one, before any
    // data line is written.
    EXPECT_EQ(dis.Run({"b4", line, "b4"}), Lines{message}) << line;
  }
}

TEST(Interpreter, AnUnreadableNumberStopsTheRunSilently) {
  // "y%" fails because offsets are read as decimal numbers, where a bare % is refused; "s10 q" has
  // a readable count but no readable fill.
  for (const char* line : {"o", "bz", "i", "a@", "l", "w-", "s10 q", "y%"}) {
    Quiet dis;
    EXPECT_EQ(dis.Run({line, "b4"}), Lines{}) << line;
  }
}

TEST(Interpreter, AnInstructionThatRunsPastItsStretchMovesThePositionBack) {
  // nop, then jmp 0x10: i3 runs the jmp to 6, the ORG puts the position back to 3.
  Quiet dis({0x00, 0x00, 0x0C, 0x94, 0x08, 0x00});
  EXPECT_EQ(dis.Run({"Z", "i3", "b1"}),
            (Lines{SourceLine("", "nop"), SourceLine("", "jmp L0010"), "", SourceLine("", "ORG $0003", "Data size error!"),
                   SourceLine("", "DEFB $94", ".")}));
}

TEST(Interpreter, CommentAddrPutsTheAddressFirstInEveryComment) {
  Quiet dis({0x41});
  dis.ctx.Options.CommentAddr = true;
  EXPECT_EQ(dis.Run({"Z", "o100", "o0", "b1"}),
            (Lines{"                ORG $0100                       ; 0000 ", SourceLine("", "ORG $0000", "0000 "),
                   SourceLine("", "DEFB $41", "0000 A")}));
}

TEST(Interpreter, ClosingEqusDefineUnplacedLabelsThenDataReferences) {
  Quiet dis;
  dis.SetFlash(0x10, {0x00, 0x91, 0x00, 0x01});  // lds r16,0x100
  // The code covers 0x10 to 0x13, so far at 0x20 has no line to stand on. LD0100 is generated for
  // the address the lds reads and comes after the named labels.
  EXPECT_EQ(dis.Run({"l20 far", "d30 port", "Z", "o10", "i4"}),
            (Lines{SourceLine("", "ORG $0010"), SourceLine("", "ld al,LD0100"), "far             EQU $0020                       ;",
                   "port            EQU $0030                       ;", "LD0100          EQU $0100                       ;"}));
}

TEST(Interpreter, AddressZeroGetsOneEquWhenNoLineIsWritten) {
  Quiet dis;
  EXPECT_EQ(dis.Run({"l0 start"}), Lines{"start           EQU $0000                       ;"});
  // An ORG line counts as placing address 0.
  EXPECT_EQ(dis.Run({"l0 start", "o10"}), Lines{SourceLine("", "ORG $0010")});
}

TEST(Interpreter, DataReferencesOfEarlierRunsAreWrittenAgain) {
  Quiet dis({0x00, 0x91, 0x00, 0x01});
  dis.Run({"Z", "i4"});
  // There is no Z here: the image still holds the bytes of the first run, and the reference to
  // 0x100 survives with them although this run decodes no lds. The reset below drops it.
  EXPECT_EQ(dis.Run({"b1"}), (Lines{SourceLine("", "DEFB $00", "."), "LD0100          EQU $0100                       ;"}));
  disassembler::ResetDisassembler(dis.ctx);
  EXPECT_EQ(dis.Run({"b1"}), Lines{SourceLine("", "DEFB $00", ".")});
}

TEST(Interpreter, TableClearEmptiesOnlyThatTable) {
  TestDisassembler dis;
  // "clear" drops both the y and the z name of table 1 while table 2 keeps its own. The fixture is
  // not Quiet because that would switch off the EQU checked here.
  EXPECT_EQ(dis.Run({"t1", "y1 one", "z1 zone", "t2", "y2 two", "t1 clear"}),
            (Lines{"two             EQU 2                           ;  ", ""}));
}

TEST(Interpreter, FileLoadsResolveAgainstTheDefinitionsFolder) {
  TempDir dir;
  dir.Write("sub/data.bin", "AB");
  Quiet dis;
  dis.ctx.DefinitionDir = dir.path.string();
  int refreshes = 0;
  dis.ctx.OnImageChanged = [&refreshes] { ++refreshes; };
  // A backslash in a definition works as a folder separator, and a relative name is joined to
  // DefinitionDir; the absolute path further down is used as it is.
  EXPECT_EQ(dis.Run({"fsub\\data.bin", "b2"}), Lines{SourceLine("", "DEFB $41,$42", "AB")});
  EXPECT_EQ(refreshes, 1);  // the file is loaded in pass 1 only
  EXPECT_EQ(dis.Run({"f" + (dir.path / "sub/data.bin").string(), "b2"}), Lines{SourceLine("", "DEFB $41,$42", "AB")});
}

TEST(Interpreter, AFileThatCannotBeOpenedIsReportedAndTheRunGoesOn) {
  TempDir dir;
  Quiet dis;
  dis.ctx.DefinitionDir = dir.path.string();
  // Everything after the f is the name, so "f sub" looks for a name with a leading blank and a
  // bare f for an empty one. Each is reported once, since loading belongs to pass one.
  EXPECT_EQ(dis.Run({"fmissing.bin", "f", "f sub", "b1"}),
            (Lines{"File not found \"missing.bin\"", "File not found \"\"", "File not found \" sub\"",
                   SourceLine("", "DEFB $00", ".")}));
  std::filesystem::create_directories(dir.path / "folder");
  EXPECT_EQ(dis.Run({"ffolder"}), Lines{"File not found \"folder\""});
}

TEST(Interpreter, AFileLoadReadsAtMost129001Bytes) {
  TempDir dir;
  dir.Write("big.bin", std::string(130000, '\x5A'));
  Quiet dis;
  dis.ctx.DefinitionDir = dir.path.string();
  dis.Run({"fbig.bin"});
  // Loaded at 0, the last byte read lands at index 129000; the other 999 bytes of the file never
  // reach the image.
  EXPECT_EQ(dis.ctx.State.DisassemblyImage[129000].Value, 0x5A);
  EXPECT_EQ(dis.ctx.State.DisassemblyImage[129001].Value, 0);
}

TEST(Interpreter, AFileIsCutAtTheEndOfTheImage) {
  TempDir dir;
  dir.Write("tail.bin", std::string(32, '\x11'));
  Quiet dis;
  dis.ctx.DefinitionDir = dir.path.string();
  // Only 0x40000 - 0x3FFF0 = 16 of the 32 bytes fit. The message precedes the ORG line because
  // files load in pass one and source lines are written in pass two.
  EXPECT_EQ(dis.Run({"o3FFF0", "ftail.bin", "b10"}),
            (Lines{"File does not fit the image, bytes from $40000 on dropped : \"tail.bin\"",
                   SourceLine("", "ORG $3FFF0"), SourceLine("", "DEFB $11,$11,$11,$11,$11,$11,$11,$11", "........"),
                   SourceLine("", "DEFB $11,$11,$11,$11,$11,$11,$11,$11", "........")}));
}

TEST(Interpreter, AnOriginOutsideTheImageIsReportedAndStopsTheRun) {
  // Addresses are printed as 32-bit values, so negative ones wrap: -%100000 is decimal, and
  // 0x100000000 - 0x186A0 = 0xFFFE7960.
  const std::pair<const char*, const char*> cases[] = {
      {"o40001", "Address outside the image : $40001"},
      {"o-1", "Address outside the image : $FFFFFFFF"},
      {"o-%100000", "Address outside the image : $FFFE7960"},
  };
  for (const auto& [line, message] : cases) {
    Quiet dis;
    EXPECT_EQ(dis.Run({line, "b1"}), Lines{message}) << line;
  }
  Quiet dis;
  EXPECT_EQ(dis.Run({"o40000", "b0"}), Lines{SourceLine("", "ORG $40000")});  // the end itself is a position
}

TEST(Interpreter, DataPastTheEndOfTheImageIsCutAndReported) {
  for (const char* line : {"b10", "a10", "w10", "s10 0", "i10"}) {
    Quiet dis;
    // Four bytes remain, but each command asks for 0x10. The address reported is the end of the
    // stretch, 0x3FFFC + 0x10 = 0x4000C, not the first byte outside.
    Lines out = dis.Run({"o3FFFC", line});
    EXPECT_EQ(out, Lines{"Address outside the image : $4000C"}) << line;  // reported in pass 1, which stops
  }
  Quiet dis;
  // A negative count moves back through the size check.
  EXPECT_EQ(dis.Run({"o10", "b-4", "b1"}),
            (Lines{SourceLine("", "ORG $0010"), SourceLine("", "ORG $000C", "Data size error!"), SourceLine("", "DEFB $00", ".")}));
}

TEST(Interpreter, AnInstructionAtTheLastWordReadsNothingPastTheImage) {
  TempDir dir;
  dir.Write("jmp.bin", "\x0C\x94");  // a jmp whose second word would lie past the image
  Quiet dis;
  dis.ctx.DefinitionDir = dir.path.string();
  // The jmp moves the position to 0x40002, so the size check brings it back to 0x40000. Its absent
  // second word counts as 0, hence L0000.
  EXPECT_EQ(dis.Run({"o3FFFE", "fjmp.bin", "i2"}),
            (Lines{SourceLine("", "ORG $3FFFE"), SourceLine("", "jmp L0000"), "", SourceLine("", "ORG $40000", "Data size error!")}));
}

TEST(Interpreter, LabelsOutsideTheImageGetTheirEquAndNoMark) {
  Quiet dis;
  // Such an address has no image cell to mark as wanted, so the label can only be defined by an
  // EQU; -2 is printed as its 32-bit pattern.
  EXPECT_EQ(dis.Run({"l50000 far", "l-2 before", "b1"}),
            (Lines{SourceLine("", "DEFB $00", "."), "far             EQU $50000                      ;",
                   "before          EQU $FFFFFFFE                   ;"}));
}

TEST(Interpreter, ThePumpRunsAfterEveryDefinitionLineOfBothPasses) {
  Quiet dis;
  int pumps = 0;
  dis.ctx.Pump.SetHook([&pumps] { ++pumps; });
  dis.Run({"b1", "; comment", "_"});
  EXPECT_EQ(pumps, 6);
}

TEST(Interpreter, ZCopiesTheFirst64KOfTheFlashImageInBothPasses) {
  TestDisassembler dis;
  dis.ctx.Options.PlantOffsets = false;
  // This is twice the 64 KB that Z copies, filled with a value that is neither the erased 0xFF nor
  // the image's initial 0, so a wrong limit shows at 0x10000.
  dis.flash.assign(0x20000, 0x77);
  dis.Run({"Z"});
  EXPECT_EQ(dis.ctx.State.DisassemblyImage[0xFFFF].Value, 0x77);
  EXPECT_EQ(dis.ctx.State.DisassemblyImage[0x10000].Value, 0);
  disassembler::DisassemblerContext alone;  // no assembly: an erased flash image
  alone.Options.PlantOffsets = false;
  disassembler::DisassembleDefinition(alone, {"Z"});
  EXPECT_EQ(alone.State.DisassemblyImage[0].Value, 0xFF);
}

}  // namespace
