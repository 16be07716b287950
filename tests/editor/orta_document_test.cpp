// The older editor's block files: decoding coded lines with each CPU family's keywords,
// importing records with their markers and error numbers, and the exporter's bytes.
#include <gtest/gtest.h>

#include "DocumentHarness.h"
#include "EditorFixture.h"
#include "editor/OrtaKeywords.h"
#include "editor/OrtaSysDocument.h"

namespace {

using editor::DecodeOrtaLine;
using editor::TCVTEditor;
using editor_test::Bytes;
using editor_test::Texts;
using Lines = std::vector<std::string>;

using BlockFile = editor_test::DocumentTest;

// Codes 1, 3 and 8 give one space more than their value, so 3 gives four. Code 9 pads to the next
// multiple of eight columns: after five characters it adds three spaces, after exactly eight it
// adds a full eight. Code 10 takes its count from the next byte and gives nothing when that byte
// is absent.
TEST(OrtaDecoding, EveryKindOfCode) {
  const struct {
    // 254 writes the keyword whose index follows in lower case, 255 in upper case; either one at
    // the end of the line adds nothing. Bytes 128, 200 and 253 become two hex digits in brackets.
    std::string coded;
    std::string text;
  } cases[] = {
      {Bytes({3, 'a', 9, 'b'}), "    a   b"},
      {Bytes({9}), "        "},
      {Bytes({1, 'a', 'b', 'c', 'd', 'e', 'f', 9, 'x'}), "  abcdef        x"},
      {Bytes({8}), "         "},
      {Bytes({10, 0}), ""},
      {Bytes({10, 12, 'x'}), "            x"},
      {Bytes({10}), ""},
      {Bytes({200, 128, 253}), "[C8][80][FD]"},
      {Bytes({11, 127}), "\x0B\x7F"},
      {Bytes({254, 1, ' ', 255, 2}), "org EQU"},
      {Bytes({254}), ""},
      {Bytes({'a', 255}), "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeOrtaLine(c.coded, "AVR"), c.text) << c.text;
  // Entries 1 and 28 have to decode alike for the lower-case and the empty family name too.
  for (const char* cpu : {"AVR", "68K", "Z80", "COLDFIRE", "H8", "PIC", "R3000", "avr", ""}) {
    EXPECT_EQ(DecodeOrtaLine(Bytes({254, 1}), cpu), "org") << cpu;
    EXPECT_EQ(DecodeOrtaLine(Bytes({255, 28}), cpu), "<=") << cpu;
  }
}

TEST(OrtaKeywords, EachFamilyHasItsKeywordsInTheirPlaces) {
  const struct {
    const char* cpu;
    // The number of non-empty words, which catches a word lost or added at an index that the
    // entries don't list.
    int count;
    // Empty strings pin the gaps. A word moved by one place would change what existing coded lines
    // decode to: for AVR, 64 to 95 are r0 to r31 and 96 is clc.
    std::vector<std::pair<int, const char*>> entries;
  } tables[] = {
      {"AVR", 196, {{0, ""}, {29, ""}, {31, "disp"}, {40, ":="}, {45, "time$"}, {63, "bid"}, {64, "r0"}, {95, "r31"},
                    {96, "clc"}, {153, "rjmp"}, {175, "reg"}, {190, "break"}, {191, ""}, {245, "struct"},
                    {255, "elseif"}}},
      {"68K", 178, {{29, "div"}, {41, ""}, {64, "dtb"}, {97, "dbf"}, {151, "trapv"}, {160, "d0"}, {175, "a7"},
                    {179, ".s"}, {181, "divul"}, {182, ""}}},
      {"COLDFIRE", 168, {{40, "cmp2"}, {64, ""}, {96, "swap"}, {97, ""}, {118, ""}, {151, ""}, {152, "trap"},
                         {182, "movec"}, {194, "extb"}}},
      {"Z80", 132, {{29, "div"}, {131, "af'"}, {134, ""}, {178, ".b"}, {226, "v"}, {240, "b"}, {246, ""}, {255, "m"}}},
      {"H8", 137, {{31, "disp"}, {42, "low"}, {71, "r7"}, {75, "@"}, {95, ""}, {96, "r0h"}, {111, "r7l"},
                   {150, "subx"}, {178, ":8"}}},
      {"PIC", 85, {{40, ":="}, {48, "addwf"}, {86, "return"}, {176, "plantcs"}, {249, "lend"}, {255, "elseif"}}},
      {"R3000", 136, {{48, "lb"}, {102, "break"}, {103, "lwc0"}, {130, "cop3"}, {138, "bc3f"}, {149, "littleend"},
                      {176, ".b"}}},
  };
  for (const auto& t : tables) {
    const editor::TOrtaTable& table = editor::OrtaTable(t.cpu);
    int count = 0;
    for (std::string_view w : table) count += !w.empty();
    EXPECT_EQ(count, t.count) << t.cpu;
    for (const auto& [index, word] : t.entries) EXPECT_EQ(table[index], word) << t.cpu << " " << index;
    EXPECT_EQ(table[28], "<=") << t.cpu;
  }
  // The table holds ".b" at 176; the upper case comes from the 255 prefix.
  EXPECT_EQ(editor::OrtaKeyword(255, 176, "R3000"), ".B");
  EXPECT_EQ(editor::OrtaKeyword(254, 96, "68K"), "swap");
}

// A block file: the header length word and its text, then the records.
std::string BlockFileBytes(uint32_t headerLength, const std::vector<std::string>& records) {
  // The length counts its own two bytes, so 10 means the word and eight filler characters.
  std::string file;
  editor_test::PutWord(file, headerLength);
  // The test also keeps the unsigned subtraction from wrapping round for lengths 0 and 1.
  if (headerLength > 2) file += std::string(headerLength - 2, 'h');
  for (const std::string& r : records) file += r;
  return file;
}

// Four leading bytes, with the error number second and the flags third, then the coded text up to
// a zero byte.
std::string Record(int error, int flags, const std::string& coded) {
  return Bytes({0, error, flags, 0}) + coded + std::string(1, '\0');
}

TEST_F(BlockFile, ImportedPerFamilyWithMarkersErrorsAndComments) {
  // The low four flag bits are the marker. Bit 0x20 puts "; " in front of the text; bit 0x80
  // without it removes a leading ";;". With both set, as in 0xA3, the text keeps its ";;" behind
  // the added "; ". The last record has no closing zero and ends with the file.
  const std::string file = BlockFileBytes(
      10, {Record(0, 0x00, Bytes({9, 254, 131, ' ', 254, 160, ',', 254, 64})),
           Record(12, 0xA3, Bytes({';', ';', 'x'})),
           Bytes({1, 2, 3, 4}),  // a record that does not begin with 0 is skipped four bytes at a time
           Record(0, 0x25, std::string("note")), Record(0, 0x80, std::string(";;gone")),
           Record(255, 0x4F, std::string("plain")), Bytes({0, 0, 0, 0}) + "cut off"});
  // The same bytes name different words: index 131 is pop, af' or lsl. Z80 has no word at 160 and
  // 64, which leaves just the space and the comma.
  const struct {
    const char* cpu;
    const char* first;
  } families[] = {{"AVR", "        pop cbr,r0"}, {"Z80", "        af' ,"}, {"68K", "        lsl d0,dtb"}};
  for (const auto& f : families) {
    Write(Path("old.blk"), file);
    TCVTEditor e(editor_test::FixedTime);
    e.FView.Row = 2;
    const auto r = e.LoadOrtaSysDocument(Path("old.blk"), f.cpu);
    ASSERT_TRUE(r.Ok()) << r.Message;
    ASSERT_EQ(Texts(e), (Lines{f.first, "; ;;x", "; note", "gone", "plain", "cut off"})) << f.cpu;
    EXPECT_EQ(e.FLines[2].ErrorMsg, "EError 12");
    EXPECT_EQ(e.FLines[5].ErrorMsg, "EError 255");
    EXPECT_EQ(e.FLines[1].ErrorMsg, "");
    // 0xA3 gives 3, 0x25 gives 5 and 0x4F gives 15, while 0x80 has no marker bits.
    const uint8_t marks[] = {0, 3, 5, 0, 15, 0};
    for (int32_t L = 1; L <= 6; ++L) EXPECT_EQ(e.FLines[L].Mark, marks[L - 1]) << f.cpu << " " << L;
    EXPECT_EQ(e.FView.Row, 2);  // the cursor is left as it was
    EXPECT_EQ(e.FFileName, Path("old.blk"));
    EXPECT_FALSE(e.FDocChanged);
    EXPECT_TRUE(e.UndoEnabled);
  }
}

TEST_F(BlockFile, AHeaderLengthBelowTwoCountsAsTwo) {
  for (uint32_t h : {0u, 1u, 2u}) {
    std::string file = BlockFileBytes(h, {Record(0, 0, "abc")});
    if (h < 2) file.replace(0, 2, Bytes({static_cast<int>(h), 0}));
    TCVTEditor e(editor_test::FixedTime);
    ASSERT_TRUE(e.LoadOrtaSysBytes("b.blk", file, "AVR").Ok());
    EXPECT_EQ(Texts(e), (Lines{"abc"})) << h;
  }
  TCVTEditor e(editor_test::FixedTime);
  // No bytes, half a length word, and a length of 51400 in a file of four bytes: all load as one
  // empty line instead of failing.
  for (const std::string& tiny : {std::string(), std::string("\x05"), Bytes({200, 200, 0, 0})}) {
    ASSERT_TRUE(e.LoadOrtaSysBytes("b.blk", tiny, "AVR").Ok());
    EXPECT_EQ(Texts(e), (Lines{""}));
  }
  EXPECT_EQ(e.LoadOrtaSysDocument(Path("none.blk"), "AVR").Status, editor::TDocStatus::dsFileError);
}

TEST_F(BlockFile, TheExporterWritesItsFixedHeaderAndPlainRecords) {
  const std::string header = editor::OrtaSysHeader();
  ASSERT_EQ(header.size(), 1047u);
  EXPECT_EQ(editor_test::WordAt(header, 0), 1047u);
  EXPECT_EQ(header.substr(2, 30), "\rThis is a Orta-Sys block file");
  EXPECT_EQ(header.substr(301, 20), "\r\nSearch strings\r\n\r\n");
  EXPECT_EQ(header.substr(321, 30), " " + std::string(29, '\r'));
  // These 22 bytes end at 1047, the last of the header.
  EXPECT_EQ(header.substr(1025, 22), std::string(16, ' ') + "\r\n\x1A\xEE\x3E\xAA");

  TCVTEditor e(editor_test::FixedTime);
  editor_test::SetLines(e, {"  ldi r16,1", "", "; done"});
  e.FFileName = "source.asm";
  ASSERT_TRUE(e.ExportDocumentToOldOrtaSys(Path("out.blk"), true).Ok());
  // The empty line still gets its four leading bytes and its closing zero. A single 255 ends the
  // file, and the import below makes no line of it.
  EXPECT_EQ(Read(Path("out.blk")), header + Bytes({0, 0, 128, 0}) + "  ldi r16,1" + Bytes({0, 0, 0, 128, 0, 0}) +
                                       Bytes({0, 0, 128, 0}) + "; done" + Bytes({0, 255}));
  // An export is not a save: the document stays changed and keeps its own name.
  EXPECT_TRUE(e.FDocChanged);
  EXPECT_EQ(e.FFileName, "source.asm");

  TCVTEditor f(editor_test::FixedTime);
  ASSERT_TRUE(f.LoadOrtaSysDocument(Path("out.blk"), "AVR").Ok());
  EXPECT_EQ(Texts(f), Texts(e));
}

TEST_F(BlockFile, TheExporterAsksBeforeOverwriting) {
  Write(Path("out.blk"), "old");
  TCVTEditor e(editor_test::FixedTime);
  // With the second argument false and the file present, the handler decides; its abort must come
  // back as the status and leave the old bytes alone.
  e.FRequestOverwrite = [](editor::TObject*, std::string&, editor::TSaveAction& action) {
    action = editor::TSaveAction::SaveAbort;
  };
  EXPECT_EQ(e.ExportDocumentToOldOrtaSys(Path("out.blk"), false).Status, editor::TDocStatus::dsAborted);
  EXPECT_EQ(Read(Path("out.blk")), "old");
}

}  // namespace
