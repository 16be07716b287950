#include <gtest/gtest.h>

#include <string>

#include "AssemblyHarness.h"

namespace {

// A loop over a long line reads many items in few statements: the pump still runs every so many
// items, so an abort is seen long before the 100000th statement.
TEST(LongStatementPump, AbortIsSeenAfterManyItemsInFewStatements) {
  asmtest::AssemblyHarness h;
  std::string data = "  db 1";
  for (int i = 0; i < 2000; ++i) data += ",1";
  int32_t abortedAt = -1;
  h.A.Pump.SetHook([&] {
    if (h.A.Driver.StatementCount == 0) return;  // the start of the first pass
    abortedAt = h.A.Driver.StatementCount;
    h.A.Run.bAbort = true;
  });
  EXPECT_FALSE(h.Run({"  repeat", data, "  until 0"}));
  EXPECT_TRUE(h.HasLine("ABORTED!"));
  ASSERT_GT(abortedAt, 0);
  EXPECT_LT(abortedAt, 1000);
}

// A plain source of short statements pumps on its statement count as before: once at the start
// of each pass, and not in between.
TEST(LongStatementPump, ShortStatementsPumpOnlyAtPassStarts) {
  asmtest::AssemblyHarness h;
  int pumps = 0;
  h.A.Pump.SetHook([&] { ++pumps; });
  ASSERT_TRUE(h.Run({"  nop", "tab: db 1, 2", "  rjmp tab"}));
  EXPECT_EQ(pumps, h.Passes());
}

}  // namespace
