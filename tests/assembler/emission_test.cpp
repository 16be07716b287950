/*
 * Checks where emitted bytes end up: which addresses reach a memory image, what happens at gaps
 * and segment edges, and when images are written at all. Run goes through the whole assembly and
 * reports success, while OutputPass lets a test look at bytes planted beside an error. The harness
 * then answers with image bytes, label values, error codes and the report. The last test skips the
 * assembler and calls the flash checksum functions on an image it fills itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssemblyHarness.h"
#include "assembler/Emission.h"
#include "assembler/MemoryImages.h"

namespace {

using asmtest::AssemblyHarness;
using Lines = std::vector<std::string>;

// The cases sit on both sides of the image borders: flash ends at $3FFFF, and the others span
// $100000 to $10FFFF, $200000 to $20000F and $300000 to $30002F.
TEST(Emission, TheUnifiedAddressSpaceReachesFourImagesAndDropsTheGaps) {
  const struct {
    uint32_t org;
    bool lands;
  } cases[] = {
      {0x000000, true},  {0x03FFFF, true},  {0x040000, false}, {0x0FFFFF, false}, {0x100000, true},
      {0x10FFFF, true},  {0x110000, false}, {0x200000, true},  {0x20000F, true},  {0x200010, false},
      {0x300000, true},  {0x30002F, true},
  };
  for (const auto& c : cases) {
    AssemblyHarness h;
    ASSERT_TRUE(h.Run({"  org " + std::to_string(c.org), "  db $5A"})) << c.org;
    // The harness answers EE for an address that no image covers.
    EXPECT_EQ(h.ByteAt(c.org), c.lands ? 0x5A : 0xEE) << std::hex << c.org;
  }
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"  org $110000", "  db $5A"}));
  // A byte sent into a gap must neither spill into the neighbouring image nor raise an error.
  EXPECT_EQ(h.Bytes(0x10FFFF, 1), "FF");
  EXPECT_TRUE(h.errorCodes.empty());
}

// The error ends the statement, but the position still steps over the byte that failed. With disp
// -2 the first byte fails, so the label is 1 and not 2; at $30002F the first byte fits and the
// second fails, giving $300031.
TEST(Emission, BytesOutsideTheSegmentAreAddressErrorsAndStillMoveThePosition) {
  const struct {
    Lines source;
    int32_t after;
  } cases[] = {
      {{"  disp -2", "  db 1, 2", "after:"}, 1},
      {{"  org $30002F", "  db 1, 2", "after:"}, 0x300031},
  };
  for (const auto& c : cases) {
    AssemblyHarness h;
    h.OutputPass(c.source);
    EXPECT_EQ(h.errorCodes, std::vector<int>{assembler::errAddress}) << c.source[0];
    EXPECT_EQ(h.Value("after"), c.after) << c.source[0];
  }
}

// disp shifts the place where bytes are planted without touching the position that labels see.
TEST(Emission, DisplacementPlantsAwayFromThePosition) {
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"  disp $100", "  db 7", "at:"}));
  EXPECT_EQ(h.Bytes(0x100, 1), "07");
  EXPECT_EQ(h.Bytes(0, 1), "FF");
  EXPECT_EQ(h.Value("at"), 1);
}

// The byte at $100 leaves the position odd, so $101 is skipped as FF and nop goes to $102. The
// following sei is aligned again and adds no second error.
TEST(Emission, AnInstructionAtAnOddPositionIsPaddedAndReported) {
  AssemblyHarness h;
  h.OutputPass({"  org $100", "  db 1", "  nop", "  sei", "after:"});
  EXPECT_EQ(h.errorCodes, std::vector<int>{assembler::errAlignment});
  EXPECT_EQ(h.Bytes(0x100, 6), "01 FF 00 00 78 94");
  EXPECT_EQ(h.Value("after"), 0x106);
}

// The two bytes of a word are judged separately: with disp -1, nop has its low byte at -1 and its
// high byte at 0, where 00 replaces the FF. The position still moves by the full two bytes.
TEST(Emission, AnInstructionAcrossTheSegmentEdgePlantsTheByteInsideAndReportsTheOther) {
  const struct {
    Lines source;
    uint32_t inside;
    std::string planted;
    int32_t after;
  } cases[] = {
      {{"  disp -1", "  nop", "after:"}, 0, "00", 2},
      {{"  org $30002E", "  disp 1", "  sei", "after:"}, 0x30002F, "78", 0x300030},
  };
  for (const auto& c : cases) {
    AssemblyHarness h;
    h.OutputPass(c.source);
    EXPECT_EQ(h.errorCodes, std::vector<int>{assembler::errAddress}) << c.source[0];
    EXPECT_EQ(h.Bytes(c.inside, 1), c.planted) << c.source[0];
    EXPECT_EQ(h.Value("after"), c.after) << c.source[0];
  }
}

// The undefined label fails the run, so the images keep their initial fill: FF at 0 and $100000,
// 00 at $200000 and $300000.
TEST(Emission, NothingIsPlantedBeforeTheClosingPassOrWhenTheRunFails) {
  AssemblyHarness h;
  EXPECT_FALSE(h.Run({"  org $200000", "  db 1", "  org $100000", "  db 2", "  dw nowhere"}));
  EXPECT_EQ(h.Bytes(0, 1), "FF");
  EXPECT_EQ(h.Bytes(0x100000, 1), "FF");
  EXPECT_EQ(h.Bytes(0x200000, 1), "00");
  EXPECT_EQ(h.Bytes(0x300000, 1), "00");
}

TEST(Emission, TheWatchAreaNotesEveryByteInsideIt) {
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"  watcharea $40, 2", "  org $3F", "  db 1, 2, 3, 4"}));
  EXPECT_EQ(h.report, (Lines{"TEST.ASM:3 : Note - plants code at 000040", "TEST.ASM:3 : Note - plants code at 000041",
                             "nErrors = 0 nRedef = 0 nUndef = 0"}));
  // watcharea without operands switches the watch off, leaving the summary as the single report
  // line.
  AssemblyHarness off;
  ASSERT_TRUE(off.Run({"  watcharea $40, 2", "  watcharea", "  org $40", "  db 1"}));
  EXPECT_EQ(off.report.size(), 1u);
  AssemblyHarness high;
  ASSERT_TRUE(high.Run({"  watcharea $123456, 1", "  org $123456", "  db 1"}));
  EXPECT_TRUE(high.HasLine("TEST.ASM:3 : Note - plants code at 123456"));
}

// An instruction word is planted in one step unless a byte of it is watched: each watched byte
// is noted alone, whichever half of the word it is.
TEST(Emission, TheWatchAreaNotesEachWatchedByteOfAnInstructionWord) {
  // Start and length form a half-open range: $3E, 2 ends at $3F and misses the word at $40, $3F, 2
  // catches its low byte alone, and length 0 watches nothing.
  const struct {
    const char* watch;
    Lines notes;
  } cases[] = {
      {"  watcharea $40, 1", {"TEST.ASM:3 : Note - plants code at 000040"}},
      {"  watcharea $41, 1", {"TEST.ASM:3 : Note - plants code at 000041"}},
      {"  watcharea $3F, 2", {"TEST.ASM:3 : Note - plants code at 000040"}},
      {"  watcharea $40, 2",
       {"TEST.ASM:3 : Note - plants code at 000040", "TEST.ASM:3 : Note - plants code at 000041"}},
      {"  watcharea $42, 2", {}},
      {"  watcharea $3E, 2", {}},
      {"  watcharea $41, 0", {}},
  };
  for (const auto& c : cases) {
    AssemblyHarness h;
    ASSERT_TRUE(h.Run({c.watch, "  org $40", "  ldi r16, #$A5"})) << c.watch;
    Lines expected = c.notes;
    expected.push_back("nErrors = 0 nRedef = 0 nUndef = 0");
    EXPECT_EQ(h.report, expected) << c.watch;
    // Watched or not, the word must be planted alike: ldi r16 with $A5 encodes as $EA05, stored
    // low byte first.
    EXPECT_EQ(h.Bytes(0x40, 2), "05 EA") << c.watch;
  }
}

// The word ends exactly at $3FFFF, so a bounds check that is off by one would drop it.
TEST(Emission, AnInstructionWordFillsTheLastTwoBytesOfFlash) {
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"  org $3FFFE", "  ldi r16, #$A5"}));
  EXPECT_EQ(h.Bytes(0x3FFFE, 2), "05 EA");
}

TEST(Emission, SpaceSetsTheAddressSpaceOfNewLabels) {
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"  space 3", "lab: nop"}));
  EXPECT_EQ(h.Symbol("lab")->AddressSpace, 3u);
}

// Addresses outside the flash image are left out and the rest still counts: start -1 with count 2
// reads just the $12 at 0. A fresh image holds FF, so three untouched bytes sum to 3 * $FF = $2FD.
// A negative count reads nothing.
TEST(Emission, FlashSumAndXorReadOnlyTheImage) {
  assembler::MemoryImages m;
  m.FlashImage[0] = 0x12;
  m.FlashImage[1] = 0x34;
  m.FlashImage[0x3FFFF] = 0x01;
  const struct {
    int32_t start, count;
    uint32_t sum;
    uint8_t x;
  } cases[] = {
      {0, 0, 0, 0},
      {0, 2, 0x46, 0x26},
      {0, -5, 0, 0},
      {0x3FFFF, 10, 0x01, 0x01},
      {-1, 2, 0x12, 0x12},
      {2, 3, 0x2FD, 0xFF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(assembler::FlashSum(m, c.start, c.count), c.sum) << c.start << "," << c.count;
    EXPECT_EQ(assembler::FlashXor(m, c.start, c.count), c.x) << c.start << "," << c.count;
  }
}

}  // namespace
