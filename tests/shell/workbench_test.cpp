/*
 * Checks the workbench without a window: how it joins the assembler, the programmer link, the port
 * owner and the watch rows. After a clean assembly the RAM symbols become variables, the watched
 * ones become the address ranges that the link reads, and a finished RAM sweep turns the bytes
 * into displayed values. A failed assembly must leave all that alone. A test that assembles calls
 * MakeAssembleCommand first, because Assemble goes through bench.Command().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/SymbolTable.h"
#include "shell/Workbench.h"
#include "ScratchDir.h"

namespace {

using Lines = std::vector<std::string>;

class WorkbenchTest : public ::testing::Test {
 protected:
  shell::WorkbenchSetup MakeSetup() {
    shell::WorkbenchSetup s;
    s.Clock = [this] { return now; };
    s.SettingsPath = dir / "settings.ini";
    return s;
  }
  void Assemble(const Lines& lines) {
    // The lines are handed over in memory; the path only gives the source a folder, against which
    // names such as proj.var are resolved.
    bench.Sources().SetMainSource(dir / "main.asm", lines);
    bench.Command().AssBTNClick();
  }

  // The bench comes last because MakeSetup uses dir, and the clock it hands over reads now. Time
  // stands still at 0 in these tests.
  shelltest::ScratchDir dir{"workbench"};
  unsigned long long now = 0;
  shell::Workbench bench{MakeSetup()};
};

TEST_F(WorkbenchTest, IsMadeAsTheWindowMakesItsObjects) {
  EXPECT_EQ(bench.Programmer.AVR_Speed, 127);
  EXPECT_TRUE(bench.IdentHashTrieAVR.FCaseSensitive);
  EXPECT_EQ(bench.A().IdentHashTrieAVR, &bench.IdentHashTrieAVR);
  EXPECT_TRUE(bench.Programmer.OnWriteBuf);     // the port owner writes the link's bytes
  EXPECT_TRUE(bench.Programmer.OnTryCommPort);  // and opens ports for its search
  EXPECT_FALSE(bench.Programmer.DBG_OnRx1);     // the debug ports' bytes are dropped until a mode is chosen
  EXPECT_FALSE(bench.Programmer.DBG_OnRx2Str);
  EXPECT_TRUE(bench.Programmer.DBG_OnReadRAM);
  EXPECT_EQ(bench.Settings.Path(), dir / "settings.ini");
  EXPECT_FALSE(bench.Busy());
  // No port opens: the search finds nothing and says so through the workbench's report.
  EXPECT_FALSE(bench.Port.TryPort(1));
}

TEST_F(WorkbenchTest, TheLinksEventsReachEveryListener) {
  std::vector<std::string> seen;
  bench.AddConnectionListener([&](bool c) { seen.push_back(std::string("a ") + (c ? "on" : "off")); });
  bench.AddConnectionListener([&](bool c) { seen.push_back(std::string("b ") + (c ? "on" : "off")); });
  bench.OnProgReport = [&](const std::string& line) { seen.push_back("report " + line); };
  bench.Programmer.Set_bConnected(true);
  bench.Programmer.Report("hello");
  bench.Programmer.Set_bConnected(false);
  // Listeners are called in the order they were added, and before the call that caused the event
  // returns.
  EXPECT_EQ(seen, (Lines{"a on", "b on", "report hello", "a off", "b off"}));
}

TEST_F(WorkbenchTest, ACleanAssemblyGivesTheWatchRowsItsVariablesAndTheProjectFile) {
  dir.Write("proj.var", "counter,DEC_LE\r\n");
  bench.MakeAssembleCommand();
  Assemble({"  variable_def \"proj.var\"", "  nop", "  space 1", "  ds $100", "flags dv 1", "counter dv 2"});
  ASSERT_TRUE(bench.Command().bAssembledOK);
  EXPECT_EQ(bench.VarDefFN, dir / "proj.var");
  // The project file names counter, so it comes first; flags follows although the source defines
  // it earlier. VarRows below keeps the source's order, with counter at index 1.
  EXPECT_EQ(bench.Vars.VarNameList(), (Lines{"counter", "flags"}));
  EXPECT_EQ(bench.Vars.Page.Watch[0].Var.Name(), "counter");
  EXPECT_EQ(bench.Vars.Page.Watch[0].Type, 2);
  const assembler::TRec* counter = assembler::FindSymbol(bench.A(), "counter", false);
  ASSERT_NE(counter, nullptr);
  const uint32_t at = static_cast<uint32_t>(counter->IntValue);
  EXPECT_EQ(bench.Vars.VarRows()[1].Address, at);
  EXPECT_EQ(bench.Vars.VarRows()[1].Size, 2u);
  // The row's bytes became the debug channel's read list.
  ASSERT_NE(bench.Programmer.DBG_pRegions, nullptr);
  EXPECT_EQ(bench.Programmer.DBG_pRegions->Base, at);
  EXPECT_EQ(bench.Programmer.DBG_pRegions->Length, 2u);

  // A RAM sweep shows the row's value.
  bench.Programmer.DBG_RAM_DATA[at] = 0x34;
  bench.Programmer.DBG_RAM_DATA[at + 1] = 0x12;
  // Called by hand in place of a real sweep, once the bytes are there. The low byte comes first:
  // $12 * 256 + $34 = 4660.
  bench.Programmer.DBG_OnReadRAM(true);
  EXPECT_EQ(bench.Vars.Page.Watch[0].Value, "4660");
}

TEST_F(WorkbenchTest, AFailedAssemblyLeavesTheWatchRowsAndTheDeviceAlone) {
  int updates = 0;
  bench.OnUpdateDeviceProgrammer = [&] { ++updates; };
  bench.MakeAssembleCommand();
  Assemble({"  nop", "  space 1", "kept dv 1"});
  ASSERT_TRUE(bench.Command().bAssembledOK);
  EXPECT_EQ(updates, 1);
  // This source defines a variable as well, so rows taken from a failed run would show other in
  // place of kept.
  Assemble({"  dw nowhere", "  space 1", "other dv 1"});
  EXPECT_FALSE(bench.Command().bAssembledOK);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(bench.Vars.VarNameList(), Lines{"kept"});
}

TEST_F(WorkbenchTest, IsBusyWhileAnAssemblyRuns) {
  bench.MakeAssembleCommand();
  // Starts as false and is only ever raised, so the check also proves that the hook ran.
  bool busyDuringRun = false;
  bench.A().Pump.SetHook([&] { busyDuringRun = busyDuringRun || bench.Busy(); });
  Assemble({"  nop"});
  EXPECT_TRUE(busyDuringRun);
  EXPECT_FALSE(bench.Busy());
}

}  // namespace
