#pragma once
// Jumps, calls and branches: the instructions whose words depend on where their target is.
// Conditional branches that cannot reach their target grow into the opposite branch over an
// RJMP, and keep a record per branch site from pass to pass so the pass driver can tell whether
// the layout is still moving.
#include <cstdint>
#include <string_view>
#include <vector>

#include "assembler/InstructionSet.h"

namespace assembler {

inline constexpr uint32_t kLastBranchSite = 65536;

struct BranchSite {
  bool bLong = false;
  int32_t StatementNo = 0;
};

struct BranchState {
  // Kept from pass to pass and from one assembly to the next: sites 0 to 65536. The vector grows
  // as sites are first recorded; a site not yet in it is a fresh one, so a context that meets
  // few branches does not clear half a megabyte when it is made.
  std::vector<BranchSite> BranchSites;
  uint32_t BranchSiteIndex = 0;
  bool bBranchFormChanged = false;
};

// A fresh context's state. An assembly never calls it: the sites outlive the runs.
void ResetBranchState(BranchState& state);

// Every pass start: the first site again, nothing changed yet.
void StartBranchPass(BranchState& state);

// target - (statementPC + 2), wrapping; in the first pass every offset is 2, so each branch
// starts short whatever its (maybe unknown) target.
int32_t BranchOffset(int32_t Pass, int32_t statementPC, int32_t target);

// RJMP / RCALL: the offset must be even and lie in -4096..4095 (Range otherwise).
EncodeResult EncodeRelativeJump(Op rjmpOrRcall, int32_t offset);

// JMP / CALL: NotSupported without CPU_HAS_JMP; target 0..0x7FFFFF (Range), even (Alignment).
EncodeResult EncodeAbsoluteJump(Op jmpOrCall, int32_t target, uint32_t CPUFlags);

// JP / BRA (call false) and BSR (call true): RJMP / RCALL when the offset reaches, else JMP /
// CALL words on any CPU.
struct SizedJump {
  EncodeResult result;
  bool isLong = false;
  bool markLong = false;  // make the "long" editor mark
};
SizedJump EncodeSelfSizingJump(bool call, int32_t target, int32_t offset, bool bWarnLongDynamic);

// BBS / BBC #s, target: offset -128..127 (Range) and even (Alignment); no long form.
EncodeResult EncodeBitBranch(Op bbsOrBbc, uint32_t bit, int32_t offset);

// The branch with the opposite condition (BEQ <-> BNE ...).
Op OppositeBranch(Op conditional);

struct BranchRequest {
  Op op = Op::BEQ;
  int32_t offset = 0;        // from BranchOffset
  int32_t statementNo = 0;   // the pass driver's statement counter at this branch
  bool skipPending = false;  // the statement follows a skip instruction
  bool bWarnLongDynamic = false;
};

struct BranchResult {
  EncodeResult result;
  // The words are emitted and the error is reported after them (a long branch after a skip:
  // the skip would land on the RJMP; the words keep the layout the same from pass to pass).
  bool errorAfterWords = false;
  bool isLong = false;
  bool markExtended = false;         // the "branch was out of range ..." editor mark
  bool markTooManyBranches = false;  // the "too many branches ..." editor mark
};

// One conditional branch statement, with its site bookkeeping.
BranchResult EncodeConditionalBranch(BranchState& state, const BranchRequest& request);

inline constexpr std::string_view kMarkLong = "long";
inline constexpr std::string_view kMarkBranchExtended =
    "branch was out of range so extended using rjmp";
inline constexpr std::string_view kMarkTooManyBranches = "too many branches to keep track!";

}  // namespace assembler
