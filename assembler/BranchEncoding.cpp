/*
 * Chooses and builds the words of jumps, calls and branches, returning errors as values and
 * leaving the reporting to the caller. EncodeConditionalBranch picks the short form or LongBranch
 * and records the choice in a per-site table that outlives the pass. StartBranchPass has to rewind
 * the site index before each pass, so that the nth branch meets the record of the nth branch
 * before it; a differing record sets bBranchFormChanged.
 */
#include "assembler/BranchEncoding.h"

namespace assembler {
namespace {

constexpr int32_t kRelativeLow = -4096;
constexpr int32_t kRelativeHigh = 4095;
constexpr int32_t kShortLow = -128;
constexpr int32_t kShortHigh = 127;
constexpr int32_t kHighestTarget = 0x7FFFFF;

int32_t Wrapped(uint32_t value) { return static_cast<int32_t>(value); }

bool Reaches(int32_t offset, int32_t low, int32_t high) { return offset >= low && offset <= high; }

EncodeError CheckTarget(int32_t target) {
  if (target < 0 || target > kHighestTarget) return EncodeError::Range;
  return target % 2 == 0 ? EncodeError::None : EncodeError::Alignment;
}

EncodeResult Built(Op op, const Operands& operands) {
  return {EncodeError::None, Build(op, operands)};
}

// A site met for the first time reads as short with statement 0, so its first record normally sets
// the change flag as well.
void RecordSite(BranchState& state, bool isLong, int32_t statementNo) {
  std::vector<BranchSite>& sites = state.BranchSites;
  if (state.BranchSiteIndex >= sites.size()) sites.resize(state.BranchSiteIndex + 1);
  BranchSite& site = sites[state.BranchSiteIndex];
  if (site.bLong != isLong || site.StatementNo != statementNo) state.bBranchFormChanged = true;
  site = {isLong, statementNo};
}

// Steps to the next site; past the table's end all branches share the last one.
bool AdvanceSite(BranchState& state) {
  if (state.BranchSiteIndex < kLastBranchSite) ++state.BranchSiteIndex;
  return state.BranchSiteIndex >= kLastBranchSite;
}

// The opposite condition skipping the next word, then an RJMP from that word to the target.
EncodeResult LongBranch(Op op, int32_t offset) {
  // The RJMP sits one word after the branch, so its offset is 2 less: 200 becomes 198. Unsigned
  // arithmetic lets the subtraction wrap without signed overflow.
  const int32_t jumpOffset = Wrapped(static_cast<uint32_t>(offset) - 2u);
  if (!Reaches(jumpOffset, kRelativeLow, kRelativeHigh)) return {EncodeError::Range, {}};
  EncodeResult result;
  result.code.Append(Build(OppositeBranch(op), {.offset = 2}).words[0]);
  result.code.Append(Build(Op::RJMP, {.offset = jumpOffset}).words[0]);
  return result;
}

}  // namespace

void ResetBranchState(BranchState& state) {
  state.BranchSites.clear();
  StartBranchPass(state);
}

void StartBranchPass(BranchState& state) {
  state.BranchSiteIndex = 0;
  state.bBranchFormChanged = false;
}

int32_t BranchOffset(int32_t Pass, int32_t statementPC, int32_t target) {
  if (Pass == 1) return 2;
  // A statement at 0x100 with target 0x110 gives 0x110 - 0x102 = 14.
  return Wrapped(static_cast<uint32_t>(target) - (static_cast<uint32_t>(statementPC) + 2u));
}

EncodeResult EncodeRelativeJump(Op rjmpOrRcall, int32_t offset) {
  return Encode(rjmpOrRcall, {.offset = offset}, 0);
}

EncodeResult EncodeAbsoluteJump(Op jmpOrCall, int32_t target, uint32_t CPUFlags) {
  EncodeResult result{CheckFeature(jmpOrCall, CPUFlags), {}};
  if (result.ok()) result.error = CheckTarget(target);
  if (result.ok()) result.code = Build(jmpOrCall, {.target = static_cast<uint32_t>(target)});
  return result;
}

SizedJump EncodeSelfSizingJump(bool call, int32_t target, int32_t offset, bool bWarnLongDynamic) {
  SizedJump jump;
  // The target is checked before the form is chosen, so an odd or out-of-range target fails even
  // where the relative form would reach.
  jump.result.error = CheckTarget(target);
  if (!jump.result.ok()) return jump;
  if (Reaches(offset, kRelativeLow, kRelativeHigh)) {
    jump.result = Built(call ? Op::RCALL : Op::RJMP, {.offset = offset});
    return jump;
  }
  jump.result = Built(call ? Op::CALL : Op::JMP, {.target = static_cast<uint32_t>(target)});
  jump.isLong = true;
  jump.markLong = bWarnLongDynamic;
  return jump;
}

EncodeResult EncodeBitBranch(Op bbsOrBbc, uint32_t bit, int32_t offset) {
  return Encode(bbsOrBbc, {.bit = bit, .offset = offset}, 0);
}

Op OppositeBranch(Op conditional) {
  // In AVR encoding this bit separates branch-if-set from branch-if-clear: BREQ is 0xF001, BRNE
  // 0xF401. An op with no matching row comes back unchanged.
  const uint16_t opposite = Row(conditional).opcode ^ 0x0400;
  for (const InstructionRow& row : InstructionRows())
    if (row.format == Format::Branch7 && row.opcode == opposite) return row.op;
  return conditional;
}

BranchResult EncodeConditionalBranch(BranchState& state, const BranchRequest& request) {
  BranchResult out;
  if (request.offset % 2 != 0) {
    out.result.error = EncodeError::Alignment;
  } else {
    out.isLong = !Reaches(request.offset, kShortLow, kShortHigh);
    // Recorded before LongBranch can fail, so an unreachable branch still leaves its form and
    // statement number.
    RecordSite(state, out.isLong, request.statementNo);
    if (!out.isLong) {
      out.result = Built(request.op, {.offset = request.offset});
    } else {
      out.result = LongBranch(request.op, request.offset);
      if (out.result.ok()) {
        out.markExtended = request.bWarnLongDynamic;
        if (request.skipPending) {
          out.result.error = EncodeError::IllegalSkip;
          out.errorAfterWords = true;
        }
      }
    }
  }
  // Failed branches use up a site too; otherwise every later branch in the pass would be compared
  // with the wrong record.
  out.markTooManyBranches = AdvanceSite(state);
  return out;
}

}  // namespace assembler
