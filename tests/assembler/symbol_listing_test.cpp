/*
 * Checks the text that ListSymbols makes of a symbol table under different option bits. The
 * fixture assembles kSource before each test, and Listing turns one set of bits into lines that
 * are compared with rows built by Row or written out. One test adds symbols by hand for kinds the
 * source doesn't produce, and the last one assembles an exported listing again and compares the
 * values.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AssemblyHarness.h"
#include "assembler/SymbolListing.h"

namespace {

using asmtest::AssemblyHarness;
using Lines = std::vector<std::string>;

// Labels below and above $10000, two names for one address, a variable, and one assembly-time
// value of each kind.
const Lines kSource = {
    "start: nop",
    "alias:",
    "after: nop",
    "  org $12344",
    "far: nop",
    "  org $12347",
    "odd: db 0",
    "buf dv 4",
    "n = 5",
    "minus = -1",
    "f = 2.5",
    "s = \"hi\"",
};

// The default form: the name and a blank padded to 32 characters, then the value.
std::string Row(const std::string& name, const std::string& value) {
  // The blank is added before padding, and max keeps resize from cutting: a name of 32 or more
  // characters still has one blank before its value.
  std::string head = name + " ";
  head.resize(std::max<size_t>(head.size(), 32), ' ');
  return head + value;
}

Lines Listing(AssemblyHarness& h, uint32_t options) {
  // Starts with a stale line, so that the exact comparisons fail if ListSymbols appends to the
  // list instead of replacing it.
  Lines lines{"left over"};
  assembler::ListSymbols(h.A, lines, options);
  return lines;
}

class SymbolListing : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no listing is compared after a
  // failed assembly.
  void SetUp() override { ASSERT_TRUE(h.Run(kSource)) << (h.report.empty() ? "" : h.report.front()); }
  AssemblyHarness h;
};

// Without option bits the rows are sorted by name, and assembly-time values read "unknown symbol".
// Addresses have at least four digits and grow to five above $FFFF. Bits 4, 8 and 16 bring in
// integers, floats and strings, and 256 keeps the order of creation.
TEST_F(SymbolListing, DefaultFormGolden) {
  EXPECT_EQ(Listing(h, 0), (Lines{Row("after", "EQU $0002"), Row("alias", "EQU $0002"), Row("buf", "EQU $12348"),
                                  Row("f", "unknown symbol"), Row("far", "EQU $12344"), Row("minus", "unknown symbol"),
                                  Row("n", "unknown symbol"), Row("odd", "EQU $12347"), Row("s", "unknown symbol"),
                                  Row("start", "EQU $0000")}));
  // Integers, floats and strings, in order of creation.
  EXPECT_EQ(Listing(h, 4 + 8 + 16 + 256),
            (Lines{Row("start", "EQU $0000"), Row("alias", "EQU $0002"), Row("after", "EQU $0002"),
                   Row("far", "EQU $12344"), Row("odd", "EQU $12347"), Row("buf", "EQU $12348"), Row("n", "EQU $0005"),
                   Row("minus", "EQU $FFFFFFFF"), Row("f", "EQU 2.5"), Row("s", "EQU \"hi\"")}));
}

// Bit 1 drops "EQU " and bit 2 writes decimal, so 3 gives the bare 74564 for $12344. Bit 128 shows
// the variable buf but not the label far. Bit 4096 admits the internal names, whose values still
// need the bit of their kind: TIMESTR is unknown until 16 is added.
TEST_F(SymbolListing, OptionBitsChooseWhatIsListedAndHow) {
  const struct {
    uint32_t options;
    std::string name;
    std::string value;  // the text after the padded name
  } cases[] = {
      {1, "far", "$12344"},          {1, "start", "$0000"},        {2, "far", "EQU 74564"},
      {3, "far", "74564"},           {2 + 4, "minus", "EQU -1"},     {3 + 4, "n", "5"},
      {4, "n", "EQU $0005"},         {128, "far", "unknown symbol"}, {128, "buf", "EQU $12348"},
      {8, "f", "EQU 2.5"},           {16, "s", "EQU \"hi\""},     {4096 + 4, "VESKVER", "EQU $0009"},
      {4096, "TIMESTR", "unknown symbol"}, {4096 + 16, "TIMESTR", "EQU \"12:07 am Thu 29/Feb/2024\""},
  };
  for (const auto& c : cases) {
    const Lines lines = Listing(h, c.options);
    EXPECT_NE(std::find(lines.begin(), lines.end(), Row(c.name, c.value)), lines.end())
        << c.options << " " << c.name << "\n" << testing::PrintToString(lines);
  }
  // rfind with position 0 only tests the start of the line, so the check is that no row begins
  // with VESK.
  for (const Lines& lines : {Listing(h, 0), Listing(h, 4 + 8 + 16)})
    for (const std::string& line : lines) EXPECT_NE(line.rfind("VESK", 0), 0u) << line;  // internal
}

// New symbols go to the end of the creation order, so with bit 256 the rows to check are the last
// ones.
TEST_F(SymbolListing, KindsTheSourceCantMakeHereListed) {
  using namespace assembler;
  const auto add = [&](const std::string& name, VarType mode, int32_t value) {
    TRec* s = FindOrCreateSymbol(h.A, name);
    s->Mode = mode;
    s->IntValue = value;
    return s;
  };
  TRec* mac = add("mac", T_Macro, 0);
  mac->Macro = std::make_unique<TMacroDef>();
  // The parameters form a linked list, a then b, which is listed as "(a[],b[])". The macro "bare"
  // has no definition attached and must still list as "MACRO ()".
  std::unique_ptr<TMacroParam>& params = mac->Macro->pMacroParams;
  params = std::make_unique<TMacroParam>();
  params->Name = "a";
  params->pNext = std::make_unique<TMacroParam>();
  params->pNext->Name = "b";
  add("bare", T_Macro, 0);
  add("seg", T_Segment, 1);
  TSegmentRec& seg = h.A.Seg.Segments[1];
  // The estimated size in the listing is PC minus Start: $110 - $100 = $10.
  seg.Start = 0x100, seg.Size = 0x80, seg.PC = 0x110;
  add("p.x", T_Addr, 0x20);
  add("r", T_Register, 5);
  add("never", T_Undef, 0);

  const Lines plain = Listing(h, 256);
  // p.x has no row here; it would stand between seg and r. It appears below, once bits 64 and 32
  // are set.
  const Lines expectedTail{Row("mac", "MACRO (a[],b[])"), Row("bare", "MACRO ()"), Row("seg", "unknown symbol"),
                           Row("r", "unknown symbol"), Row("never", "unknown symbol")};
  EXPECT_EQ(Lines(plain.end() - 5, plain.end()), expectedTail);

  const Lines all = Listing(h, 256 + 64 + 32);
  // The slice stops before the last row, which belongs to "never".
  EXPECT_EQ(Lines(all.end() - 4, all.end() - 1),
            (Lines{Row("seg", "EQU $00100; Length = $00080, Final PC = $00110, Est. size = $00010"),
                   Row("p.x", "EQU $0020"), Row("r", "unknown symbol")}));
}

TEST_F(SymbolListing, AddressListKeepsOneNamePerAddress) {
  // After the sort "after" comes before "alias"; $12347 and $12348 are distinct addresses
  // although their first four digits are the same.
  EXPECT_EQ(Listing(h, 512),
            (Lines{"L0000 start", "L0002 after", "L0005 n", "L12344 far", "L12347 odd", "L12348 buf"}));
  // In order of creation alias comes before after, so it is now the name kept for $0002, and n
  // moves behind buf.
  EXPECT_EQ(Listing(h, 512 + 256),
            (Lines{"L0000 start", "L0002 alias", "L12344 far", "L12347 odd", "L12348 buf", "L0005 n"}));
}

// The variable table has one row, for buf; its last field is the 4 from "dv 4".
TEST_F(SymbolListing, VariableTableAndAssignmentForms) {
  EXPECT_EQ(Listing(h, 1024), Lines{"00,buf,00012348,00000004"});
  EXPECT_EQ(Listing(h, 1024 + 512), Listing(h, 512));  // the address list goes first

  assembler::FindSymbol(h.A, "buf", false)->AddressSpace = 3;
  // With bit 2048 the low bits select an address space instead of a format, so 3 lists buf alone.
  EXPECT_EQ(Listing(h, 2048 + 3), Lines{"  buf" + std::string(29, ' ') + "= $00012348;"});
  const Lines space0 = Listing(h, 2048);
  // Ten symbols less buf, which was moved to space 3. The float and the string count here too.
  EXPECT_EQ(space0.size(), 9u);
  EXPECT_EQ(space0.front(), "  after" + std::string(27, ' ') + "= $00000002;");
  EXPECT_EQ(space0[4], "  minus" + std::string(27, ' ') + "= $FFFFFFFF;");
}

// The exported default form, assembled as a source of its own, gives every name its value back,
// also above $FFFF and below zero.
TEST_F(SymbolListing, AnExportedListingReadsBackWithTheSameValues) {
  const Lines listing = Listing(h, 4);
  Lines source;
  for (const std::string& line : listing)
    if (line.find("unknown symbol") == std::string::npos) source.push_back(line);
  // Bit 4 adds the integers; f and s stay unknown and are dropped, which leaves 8 of 10 rows.
  ASSERT_EQ(source.size(), 8u);
  AssemblyHarness back;
  ASSERT_TRUE(back.Run(source)) << (back.report.empty() ? "" : back.report.front());
  // minus is exported as $FFFFFFFF and has to come back as -1.
  for (const char* name : {"start", "alias", "after", "far", "odd", "buf", "n", "minus"})
    EXPECT_EQ(back.Value(name), h.Value(name)) << name;
}

}  // namespace
