/*
 * Checks branch and jump encodings against known words, then how branch sizes settle over repeated
 * passes. Offsets are in bytes from the end of a one-word instruction, while the encoded fields
 * count words. A BranchState carries each branch's form and statement number from one pass to the
 * next, so tests that share one depend on the order of their calls, with StartBranchPass beginning
 * every new pass. Settle plays a small multi-pass assembler on top of this, and the last test has
 * objdump read the words back independently.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "assembler/BranchEncoding.h"
#include "avr_objdump.h"

namespace assembler {
namespace {

// Only the first `count` words belong to the encoding; a count of zero compares equal to an empty
// list.
std::vector<uint16_t> Words(const Encoding& code) {
  return {code.words.begin(), code.words.begin() + code.count};
}

// Pass 1 gives 2 whatever the target, since labels are not placed yet. Later passes give target -
// pc - 2, for example 0x1CA - 0x100 - 2 = 200.
TEST(BranchOffsets, FirstPassTakesTwoLaterPassesTheDistance) {
  EXPECT_EQ(BranchOffset(1, 0x100, 0x4000), 2);
  EXPECT_EQ(BranchOffset(2, 0x100, 0x102), 0);
  EXPECT_EQ(BranchOffset(2, 0x100, 0x100), -2);
  EXPECT_EQ(BranchOffset(3, 0x100, 0x1CA), 200);
  EXPECT_EQ(BranchOffset(2, INT32_MAX, INT32_MIN), -1);  // wraps instead of overflowing
  EXPECT_EQ(BranchOffset(2, 0, INT32_MIN), INT32_MAX - 1);
}

// `offset` is the one the short form would use. The long form is the opposite branch hopping over
// an RJMP that sits one word later, so the RJMP's own offset is 2 less: for 200 it encodes (200 -
// 2) / 2 = 99, the 0x63 in 0xC063. This also shifts the long reach to -4094 up to 4096.
struct RelaxCase {
  const char* what;
  Op op;
  int32_t offset;
  EncodeError error;
  bool isLong;
  std::vector<uint16_t> words;
};

const RelaxCase kRelaxCases[] = {
    {"BREQ 200 bytes ahead", Op::BEQ, 200, EncodeError::None, true, {0xF409, 0xC063}},
    {"BREQ at the top of the short range", Op::BEQ, 126, EncodeError::None, false, {0xF1F9}},
    {"BREQ just past it", Op::BEQ, 128, EncodeError::None, true, {0xF409, 0xC03F}},
    {"BREQ at the bottom of the short range", Op::BEQ, -128, EncodeError::None, false, {0xF201}},
    {"BREQ just below it", Op::BEQ, -130, EncodeError::None, true, {0xF409, 0xCFBE}},
    {"BCC long is BCS over an RJMP", Op::BCC, 300, EncodeError::None, true, {0xF008, 0xC095}},
    {"BID long is BIE over an RJMP", Op::BID, -1000, EncodeError::None, true, {0xF00F, 0xCE0B}},
    {"the RJMP's reach ends at 4094", Op::BNE, 4096, EncodeError::None, true, {0xF009, 0xC7FF}},
    {"beyond the RJMP's reach", Op::BNE, 4098, EncodeError::Range, true, {}},
    {"beyond the RJMP's reach backwards", Op::BNE, -4096, EncodeError::Range, true, {}},
    {"the RJMP's reach backwards", Op::BNE, -4094, EncodeError::None, true, {0xF009, 0xC800}},
    {"odd offset", Op::BEQ, 3, EncodeError::Alignment, false, {}},
    {"odd long offset", Op::BEQ, -301, EncodeError::Alignment, false, {}},
};

TEST(ConditionalBranches, ShortOrLongByOffset) {
  for (const RelaxCase& c : kRelaxCases) {
    // A fresh state for each case, so no site recorded by one can affect the next.
    BranchState state;
    const BranchResult r = EncodeConditionalBranch(state, {.op = c.op, .offset = c.offset});
    EXPECT_EQ(r.result.error, c.error) << c.what;
    EXPECT_EQ(r.isLong, c.isLong) << c.what;
    EXPECT_EQ(Words(r.result.code), c.words) << c.what;
    EXPECT_FALSE(r.errorAfterWords) << c.what;
  }
}

TEST(ConditionalBranches, OppositeConditions) {
  const std::pair<Op, Op> pairs[] = {{Op::BCS, Op::BCC}, {Op::BEQ, Op::BNE}, {Op::BMI, Op::BPL},
                                     {Op::BVS, Op::BVC}, {Op::BLT, Op::BGE}, {Op::BHS, Op::BHC},
                                     {Op::BTS, Op::BTC}, {Op::BIE, Op::BID}};
  // Checked both ways round, because the long form relies on the opposite of either member of a
  // pair.
  for (const auto& [a, b] : pairs) {
    EXPECT_EQ(OppositeBranch(a), b) << Row(a).Mnemonic;
    EXPECT_EQ(OppositeBranch(b), a) << Row(b).Mnemonic;
  }
}

// A skip instruction passes over one instruction only. Before a long form it would skip the
// inverted branch and land on the RJMP, taking the jump regardless of the condition. The words are
// still handed back beside the error, with errorAfterWords set.
TEST(ConditionalBranches, LongFormAfterASkipIsRefused) {
  BranchState state;
  const BranchResult longAfterSkip =
      EncodeConditionalBranch(state, {.op = Op::BEQ, .offset = 200, .skipPending = true});
  EXPECT_EQ(longAfterSkip.result.error, EncodeError::IllegalSkip);
  EXPECT_TRUE(longAfterSkip.errorAfterWords);
  EXPECT_EQ(Words(longAfterSkip.result.code), (std::vector<uint16_t>{0xF409, 0xC063}));

  const BranchResult shortAfterSkip =
      EncodeConditionalBranch(state, {.op = Op::BEQ, .offset = 20, .skipPending = true});
  EXPECT_TRUE(shortAfterSkip.result.ok());
  EXPECT_FALSE(shortAfterSkip.errorAfterWords);

  const BranchResult longWithoutSkip =
      EncodeConditionalBranch(state, {.op = Op::BEQ, .offset = 200});
  EXPECT_TRUE(longWithoutSkip.result.ok());
}

// The mark needs both a long form and the request for it; either alone leaves it unset.
TEST(ConditionalBranches, ExtendedMarkOnlyForLongFormsWhenAsked) {
  BranchState state;
  EXPECT_TRUE(
      EncodeConditionalBranch(state, {.offset = 200, .bWarnLongDynamic = true}).markExtended);
  EXPECT_FALSE(
      EncodeConditionalBranch(state, {.offset = 20, .bWarnLongDynamic = true}).markExtended);
  EXPECT_FALSE(EncodeConditionalBranch(state, {.offset = 200}).markExtended);
}

TEST(BranchSites, FormChangesAreNoticedFromPassToPass) {
  BranchState state;
  auto pass = [&state](std::vector<std::pair<int32_t, int32_t>> branches) {
    // Rewinds the site index and clears the change flag but keeps the recorded sites, which are
    // what this pass's branches are compared with.
    StartBranchPass(state);
    for (const auto& [offset, statementNo] : branches)
      EncodeConditionalBranch(state, {.offset = offset, .statementNo = statementNo});
    return state.bBranchFormChanged;
  };
  EXPECT_TRUE(pass({{2, 5}, {2, 9}}));      // first records differ from the fresh table
  EXPECT_FALSE(pass({{2, 5}, {2, 9}}));     // same forms, same statements
  EXPECT_TRUE(pass({{2, 5}, {200, 9}}));    // the second branch went long
  EXPECT_FALSE(pass({{20, 5}, {300, 9}}));  // offsets moved, forms did not
  EXPECT_TRUE(pass({{20, 5}, {300, 10}}));  // same form, another statement
  EXPECT_FALSE(pass({{20, 5}, {300, 10}}));
  EXPECT_EQ(state.BranchSites[1].bLong, true);
  EXPECT_EQ(state.BranchSites[1].StatementNo, 10);
  // The index is that of the next free site, so after two branches it stands at 2 while the second
  // one's record is in site 1.
  EXPECT_EQ(state.BranchSiteIndex, 2u);
}

// The refused branch leaves the old record (long, statement 1) alone but still advances the index,
// so the branches after it keep lining up with their own sites from pass to pass.
TEST(BranchSites, OddOffsetSkipsTheRecordButTakesASite) {
  BranchState state;
  EncodeConditionalBranch(state, {.offset = 200, .statementNo = 1});
  StartBranchPass(state);
  EncodeConditionalBranch(state, {.offset = 201, .statementNo = 7});
  EXPECT_FALSE(state.bBranchFormChanged);
  EXPECT_TRUE(state.BranchSites[0].bLong);
  EXPECT_EQ(state.BranchSites[0].StatementNo, 1);
  EXPECT_EQ(state.BranchSiteIndex, 1u);
}

TEST(BranchSites, BranchesPastTheTableShareTheLastSite) {
  BranchState state;
  // Places kLastBranchSite - 1 branches, none of them marked. ASSERT stops at the first failure
  // instead of repeating it for the rest of the table.
  for (uint32_t i = 0; i + 1 < kLastBranchSite; ++i)
    ASSERT_FALSE(EncodeConditionalBranch(state, {.offset = 2}).markTooManyBranches) << i;
  // This branch moves the index onto the last site and is the first to be marked. Those that
  // follow are still encoded, but all write to that one site and the index stays put.
  EXPECT_TRUE(EncodeConditionalBranch(state, {.offset = 2}).markTooManyBranches);
  EXPECT_EQ(state.BranchSiteIndex, kLastBranchSite);
  const BranchResult later = EncodeConditionalBranch(state, {.offset = 200, .statementNo = 3});
  EXPECT_TRUE(later.markTooManyBranches);
  EXPECT_TRUE(later.result.ok());
  EXPECT_EQ(state.BranchSiteIndex, kLastBranchSite);
  EXPECT_TRUE(state.BranchSites[kLastBranchSite].bLong);
  StartBranchPass(state);
  EXPECT_EQ(state.BranchSiteIndex, 0u);
}

// A program laid out the way the passes lay it out: labels take the positions of the pass before
// (0 in the first), and each branch is sized by this pass's offset to them.
struct Item {
  enum Kind { Branch, Filler, Label } kind;
  // Bytes for a Filler, the label's number for a Label. A Branch does not use it: its target comes
  // from the map given to Settle.
  int32_t size_or_label;
};

struct LayoutRun {
  int passes = 0;
  std::map<int32_t, int32_t> labels;
  // One entry per branch in program order, from the last pass run.
  std::vector<bool> longForms;
};

// Repeats passes until the labels and the branch forms both hold still, with 200 as a stop for
// layouts that never do. `targetOf` maps a branch's index in `program` to the number of the label
// it aims at.
LayoutRun Settle(const std::vector<Item>& program, std::map<int32_t, int32_t> targetOf) {
  BranchState state;
  LayoutRun run;
  for (int pass = 1; pass <= 200; ++pass) {
    run.passes = pass;
    StartBranchPass(state);
    std::map<int32_t, int32_t> labels;
    run.longForms.clear();
    int32_t pc = 0;
    for (std::size_t i = 0; i < program.size(); ++i) {
      const Item& item = program[i];
      if (item.kind == Item::Label) labels[item.size_or_label] = pc;
      if (item.kind == Item::Filler) pc += item.size_or_label;
      if (item.kind != Item::Branch) continue;
      // Targets come from the previous pass, while pc already includes this pass's growth. The 0
      // for an unplaced label does no harm in pass 1, where the offset is 2 anyway.
      const int32_t target = run.labels.count(targetOf[static_cast<int32_t>(i)])
                                 ? run.labels[targetOf[static_cast<int32_t>(i)]]
                                 : 0;
      const BranchResult r = EncodeConditionalBranch(
          state,
          {.offset = BranchOffset(pass, pc, target), .statementNo = static_cast<int32_t>(i)});
      run.longForms.push_back(r.isLong);
      // Two bytes per word, so a branch that goes long pushes everything after it along by 2
      // within the same pass.
      pc += 2 * r.result.code.count;
    }
    const bool moved = labels != run.labels;
    run.labels = labels;
    // Pass 1 can never be the last, as its offsets were not real distances.
    if (pass > 1 && !moved && !state.bBranchFormChanged) break;
  }
  return run;
}

TEST(BranchRelaxation, OneBranchGrowingPushesAnotherOutOfRange) {
  // Branch 0 reaches label 1 with 126 bytes while branch 2 is short; branch 2 needs 128.
  const std::vector<Item> program = {
      {Item::Branch, 0}, {Item::Filler, 100}, {Item::Branch, 0}, {Item::Filler, 24},
      {Item::Label, 1},  {Item::Filler, 104}, {Item::Label, 2},
  };
  // Pass 1 puts the labels at 128 and 232. In pass 2 branch 2 at 102 needs 232 - 102 - 2 = 128 and
  // grows, moving label 1 to 130. In pass 3 branch 0 then needs 130 - 0 - 2 = 128 and grows too,
  // which gives the final 132 and 236.
  const LayoutRun run = Settle(program, {{0, 1}, {2, 2}});
  EXPECT_EQ(run.longForms, (std::vector<bool>{true, true}));
  EXPECT_EQ(run.labels.at(1), 132);
  EXPECT_EQ(run.labels.at(2), 236);
  // Pass 1 all short, pass 2 branch 2 long, pass 3 branch 0 long, pass 4 confirms.
  EXPECT_EQ(run.passes, 4);
}

TEST(BranchRelaxation, ShortBranchesSettleAfterTheSecondPass) {
  const std::vector<Item> program = {{Item::Branch, 0}, {Item::Filler, 60}, {Item::Label, 1}};
  // Label 1 lands at 62 in pass 1; pass 2 finds an offset of 60, still short, so nothing moves and
  // the run ends.
  const LayoutRun run = Settle(program, {{0, 1}});
  EXPECT_EQ(run.longForms, (std::vector<bool>{false}));
  EXPECT_EQ(run.passes, 2);
}

// The field is half the offset in 12 bits: -2 becomes -1, or 0xFFF. That allows -4096 to 4094.
TEST(Jumps, RelativeJumpsAndCalls) {
  EXPECT_EQ(Words(EncodeRelativeJump(Op::RJMP, 0).code), (std::vector<uint16_t>{0xC000}));
  EXPECT_EQ(Words(EncodeRelativeJump(Op::RJMP, -2).code), (std::vector<uint16_t>{0xCFFF}));
  EXPECT_EQ(Words(EncodeRelativeJump(Op::RCALL, 4094).code), (std::vector<uint16_t>{0xD7FF}));
  EXPECT_EQ(Words(EncodeRelativeJump(Op::RCALL, -4096).code), (std::vector<uint16_t>{0xD800}));
  EXPECT_EQ(EncodeRelativeJump(Op::RJMP, 4096).error, EncodeError::Range);
  // An odd offset is a Range error here, not an Alignment error as for conditional branches.
  EXPECT_EQ(EncodeRelativeJump(Op::RJMP, 7).error, EncodeError::Range);
}

TEST(Jumps, AbsoluteJumpsNeedTheFeature) {
  const uint32_t mega16 = FindPreset("ATMEGA16")->CPUFlags;
  const uint32_t tiny13 = FindPreset("ATTINY13")->CPUFlags;
  EXPECT_EQ(Words(EncodeAbsoluteJump(Op::JMP, 0x1234, mega16).code),
            (std::vector<uint16_t>{0x940C, 0x091A}));
  // Targets are byte addresses encoded as word addresses. 0x40000 is word 0x20000, too wide for
  // the second word, so its upper bits go into the first one and turn 0x940E into 0x941E.
  EXPECT_EQ(Words(EncodeAbsoluteJump(Op::CALL, 0x40000, mega16).code),
            (std::vector<uint16_t>{0x941E, 0x0000}));
  EXPECT_EQ(EncodeAbsoluteJump(Op::JMP, 0x1234, tiny13).error, EncodeError::NotSupported);
  // With an odd target as well, the missing feature is the error reported, so it takes precedence
  // over alignment.
  EXPECT_EQ(EncodeAbsoluteJump(Op::JMP, 0x1235, tiny13).error, EncodeError::NotSupported);
  EXPECT_EQ(EncodeAbsoluteJump(Op::JMP, 0x1235, mega16).error, EncodeError::Alignment);
  EXPECT_EQ(EncodeAbsoluteJump(Op::CALL, -2, mega16).error, EncodeError::Range);
  EXPECT_EQ(EncodeAbsoluteJump(Op::CALL, 0x800000, mega16).error, EncodeError::Range);
}

// Both distances are needed: `offset` decides whether the relative form reaches, and `target` is
// what the absolute form encodes.
struct SizingCase {
  const char* what;
  bool call;
  int32_t target;
  int32_t offset;
  EncodeError error;
  bool isLong;
  std::vector<uint16_t> words;
};

// The target is checked even when the offset is in reach: 0x800000 with an offset of 2 is still a
// Range error.
const SizingCase kSizing[] = {
    {"JP near", false, 0x0200, 0x0100, EncodeError::None, false, {0xC080}},
    {"JP at the forward edge", false, 0x1100, 4094, EncodeError::None, false, {0xC7FF}},
    {"JP at the backward edge", false, 0x0000, -4096, EncodeError::None, false, {0xC800}},
    {"JP 8 KB away", false, 0x2000, 8190, EncodeError::None, true, {0x940C, 0x1000}},
    {"JP back 4098", false, 0x0000, -4098, EncodeError::None, true, {0x940C, 0x0000}},
    {"BSR near", true, 0x0040, 0x003E, EncodeError::None, false, {0xD01F}},
    {"BSR far", true, 0x3FFFE, 0x30000, EncodeError::None, true, {0x940F, 0xFFFF}},
    {"JP odd target", false, 0x0201, 0x0101, EncodeError::Alignment, false, {}},
    {"JP negative target", false, -2, -4, EncodeError::Range, false, {}},
    {"BSR above 8 MB", true, 0x800000, 2, EncodeError::Range, false, {}},
};

TEST(Jumps, SelfSizingJumpsChooseByReach) {
  for (const SizingCase& c : kSizing) {
    const SizedJump jump = EncodeSelfSizingJump(c.call, c.target, c.offset, true);
    EXPECT_EQ(jump.result.error, c.error) << c.what;
    EXPECT_EQ(jump.isLong, c.isLong) << c.what;
    EXPECT_EQ(jump.markLong, c.isLong) << c.what;
    EXPECT_EQ(Words(jump.result.code), c.words) << c.what;
  }
  // A jump that goes long is marked only when the last argument asks for it.
  EXPECT_FALSE(EncodeSelfSizingJump(false, 0x2000, 8190, false).markLong);
}

// The word holds the bit number in its low three bits and half the offset above them: bit 6 with
// offset 10 gives 5 << 3 | 6 = 0x2E. There is no long form to fall back on, so 128 is an error
// here where a conditional branch would grow.
TEST(Jumps, BitBranches) {
  EXPECT_EQ(Words(EncodeBitBranch(Op::BBS, 6, 10).code), (std::vector<uint16_t>{0xF02E}));
  EXPECT_EQ(Words(EncodeBitBranch(Op::BBC, 1, -2).code), (std::vector<uint16_t>{0xF7F9}));
  EXPECT_EQ(EncodeBitBranch(Op::BBC, 1, 128).error, EncodeError::Range);
  EXPECT_EQ(EncodeBitBranch(Op::BBC, 1, -130).error, EncodeError::Range);
  EXPECT_EQ(EncodeBitBranch(Op::BBS, 1, 9).error, EncodeError::Alignment);
}

TEST(BranchRelaxation, LongFormsReachTheirTargetsByObjdump) {
  if (!vesk_test::HaveAvrObjdump()) GTEST_SKIP() << "avr-objdump not installed";
  // At address 0: BEQ to 202 (long), then at 4: BCS back to 0 from 6 (short), then at 6:
  // BSR to 0x4006 (long).
  BranchState state;
  // The long BEQ fills addresses 0 to 3, so the BCS must be given pc 4 and the BSR pc 6 for their
  // offsets to match where the words end up.
  std::vector<uint16_t> words =
      Words(EncodeConditionalBranch(state, {.op = Op::BEQ, .offset = 200}).result.code);
  for (uint16_t w :
       Words(EncodeConditionalBranch(state, {.op = Op::BCS, .offset = BranchOffset(2, 4, 0)})
                 .result.code))
    words.push_back(w);
  for (uint16_t w :
       Words(EncodeSelfSizingJump(true, 0x4006, BranchOffset(2, 6, 0x4006), false).result.code))
    words.push_back(w);
  const auto listing = vesk_test::DisassembleWords(words);
  // Stops here if objdump failed, as the listing is dereferenced below.
  ASSERT_TRUE(listing.has_value());
  const std::map<uint32_t, std::string> expected = {
      {0, "brne .+2"}, {2, "rjmp .+198"}, {4, "brcs .-6"}, {6, "call 0x4006"}};
  // The whole map is compared, so an extra or missing instruction fails as well. The RJMP at 2
  // shows +198 and so reaches 2 + 2 + 198 = 202, the target of the BEQ.
  EXPECT_EQ(*listing, expected);
}

}  // namespace
}  // namespace assembler
