/*
 * Moves the current segment to a new PC and optionally sets its displacement.
 */
#include "assembler/OrgStatement.h"

#include "assembler/AsmContext.h"
#include "assembler/Diagnostics.h"
#include "assembler/Emission.h"
#include "assembler/StatementHelpers.h"
#include "assembler/Wrap32.h"
#include "platform/Strings.h"

namespace assembler {

void OrgStatement(AsmContext& A) {
  const int32_t target = IntExpression(A);
  TSegmentRec& seg = CurrentSegment(A.Seg);
  // An ORG to the present PC changes nothing in the flow, so it neither spoils the rehearsal nor
  // warns.
  if (target != seg.PC && !A.Run.bOutputPass) {
    // The closing pass's warnings and flow change: a pass's notes can't stand for them.
    Spoil(A.Rehearsal);
  } else if (target != seg.PC) {
    WarnSkippedData(A);
    WarnDataInFlow(A);
    seg.bFlowsOn = false;
    if (A.Options.bORG_Change)
      ReportNote(A, A.Lex.StatementLine,
                 "PC moved from " + platform::IntToHex(U32(seg.PC), 4) + " to " + platform::IntToHex(U32(target), 4));
  }
  // Must follow the block above, whose note still prints the old PC.
  seg.PC = target;
  if (AcceptComma(A)) seg.Disp = IntExpression(A);
  // Checked after the move, so PC keeps the target even when the error is reported.
  if (!InSegment(seg, seg.PC)) ReportError(A, errAddress);
}

}  // namespace assembler
