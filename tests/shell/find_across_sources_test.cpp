/*
 * Checks the search logic behind the find dialogs without opening a window. A settings object
 * holds the dialog's choices and is applied to an editor; the cross-tab search reads such settings
 * to decide whether to go on in another tab, and here it talks to fake editors that log their
 * calls. The plain memo search keeps its position between calls, so the order of those calls
 * matters.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "editor/CVTEditor.h"
#include "shell/FindAcrossSources.h"

namespace {

using editor::TFindDirection;
using editor::TFindNextReason;
using editor::TFindScope;
using shell::FindDialogSettings;

// Accepting a text that is already listed leaves it where it is: the last "abc" stays third. An
// empty text is not added, and "ABC" is a separate entry because case counts.
TEST(FindDialogSettings, AnAcceptedTextGoesToTheTopOfTheHistoryOnce) {
  FindDialogSettings s;
  for (const char* text : {"abc", "abc", "def", "", "ABC", "abc"}) {
    s.Text = text;
    s.Accept();
  }
  EXPECT_EQ(s.History, (std::vector<std::string>{"ABC", "def", "abc"}));
}

TEST(FindDialogSettings, TheOptionsReachAnEditor) {
  editor::TCVTEditor ed;
  FindDialogSettings s;
  s.Text = "loop";
  s.CaseSensitive = true;
  s.WholeWordsOnly = true;
  s.LineStartOnly = true;
  s.Origin = FindDialogSettings::TOrigin::SelectedText;
  // Set to reverse beforehand to show that applying the settings puts the direction back to
  // forward.
  ed.FFindOptions.fd = TFindDirection::FindReverse;
  shell::ApplyFindOptions(s, ed);
  EXPECT_EQ(ed.FindStg, "loop");
  EXPECT_EQ(ed.ReplaceStg, "loop");
  EXPECT_EQ(ed.FFindOptions.FindDirection(), TFindDirection::FindForward);
  EXPECT_EQ(ed.FFindOptions.FindCase(), editor::TFindCase::MatchCase);
  EXPECT_TRUE(ed.FFindOptions.WholeWordsOnly());
  EXPECT_FALSE(ed.FFindOptions.VisibleOnly());
  EXPECT_EQ(ed.FFindOptions.FindInLine(), editor::TFindLine::AtStart);
  EXPECT_EQ(ed.FFindOptions.FindScope(), TFindScope::Selection);
  s.Origin = FindDialogSettings::TOrigin::EntireScope;
  s.CaseSensitive = false;
  shell::ApplyFindOptions(s, ed);
  EXPECT_EQ(ed.FFindOptions.FindScope(), TFindScope::FromStart);
  EXPECT_EQ(ed.FFindOptions.FindCase(), editor::TFindCase::NoMatchCase);
}

// Editors that write down what they were asked to do.
struct RecordingTarget : shell::FindTarget {
  // Calls are logged into one string, so the comparisons check their order too: the start has to
  // be set before the find.
  void SetFindStart(TFindScope s, TFindDirection d) override {
    log += std::string("start:") + (s == TFindScope::FromStart ? "top" : "?") +
           (d == TFindDirection::FindForward ? "/fwd " : "/rev ");
  }
  void FindFirst() override { log += "find "; }
  void MoveDownToNextErrorFromStart() override { log += "errdown "; }
  void MoveUpToNextErrorFromEnd() override { log += "errup "; }
  void MoveDownToNextMarkerFromStart() override { log += "markdown "; }
  void MoveUpToNextMarkerFromEnd() override { log += "markup "; }
  std::string log;
};

struct Table : shell::FindTargets {
  shell::FindTarget* EditorAt(int index) override { return editors[static_cast<size_t>(index)].get(); }
  RecordingTarget& At(int i) { return *editors[static_cast<size_t>(i)]; }
  std::array<std::unique_ptr<RecordingTarget>, 33> editors;
};

class CrossTab : public ::testing::Test {
 protected:
  void SetUp() override {
    // The other slots stay empty. EditorAt gives null for them, and the walks must pass over them,
    // from 0 to 2 and from 2 to 32.
    for (int i : {0, 2, 32}) table.editors[static_cast<size_t>(i)] = std::make_unique<RecordingTarget>();
  }
  Table table;
  FindDialogSettings settings;
  // Works on the same settings object as the tests, so a scope changed later still takes effect.
  shell::CrossTabFind find{table, settings};
};

TEST_F(CrossTab, AFindGoesOnInTheNextTabFromItsFirstLineAndLocksThePage) {
  find.EditorFindNextDoc(0, TFindNextReason::fnrFind);
  EXPECT_EQ(table.At(2).log, "start:top/fwd find ");
  EXPECT_TRUE(find.bLockFindPage);
  EXPECT_FALSE(find.MayBringForward(false));
  find.Unlock();
  EXPECT_TRUE(find.MayBringForward(false));
  EXPECT_FALSE(find.MayBringForward(true));  // never while an assembly runs
}

TEST_F(CrossTab, ABackwardFindGoesOnInThePreviousTabFromItsEnd) {
  find.EditorFindPrevDoc(32, TFindNextReason::fnrFind);
  EXPECT_EQ(table.At(2).log, "start:top/rev find ");
  EXPECT_EQ(table.At(0).log, "");
}

TEST_F(CrossTab, TheCurrentFileScopeStopsAtTheEndWithThePageUnlocked) {
  settings.Scope = FindDialogSettings::TScope::CurrentFile;
  // Set first, so that the false below proves the stopped search released it.
  find.bLockFindPage = true;
  find.EditorFindNextDoc(0, TFindNextReason::fnrFind);
  EXPECT_EQ(table.At(2).log, "");
  EXPECT_FALSE(find.bLockFindPage);
  find.EditorFindNextDoc(0, TFindNextReason::fnrError);  // walks are not limited by the scope
  EXPECT_EQ(table.At(2).log, "errdown ");
}

TEST_F(CrossTab, ErrorAndMarkerWalksAndTheEndsOfTheTable) {
  find.EditorFindNextDoc(2, TFindNextReason::fnrMarker);
  find.EditorFindPrevDoc(2, TFindNextReason::fnrError);
  find.EditorFindPrevDoc(32, TFindNextReason::fnrMarker);
  find.EditorFindNextDoc(32, TFindNextReason::fnrFind);  // past the last tab it ends
  find.EditorFindPrevDoc(0, TFindNextReason::fnrFind);   // before the first too
  find.EditorFindNextDoc(0, TFindNextReason::fnrUserMsg);
  EXPECT_EQ(table.At(32).log, "markdown ");
  EXPECT_EQ(table.At(0).log, "errup ");
  EXPECT_EQ(table.At(2).log, "markup ");
  // Here -1 means before the first slot: going forward from it gives 0, and going back from 0
  // returns to it.
  EXPECT_EQ(find.FindNextEditorsIndex(-1), 0);
  EXPECT_EQ(find.FindPrevEditorsIndex(0), -1);
  EXPECT_TRUE(find.bLockFindPage);
}

TEST(PlainMemoFind, FindNextStartsBehindTheMatchAndTheEndShowsItsMessageOnce) {
  shell::PlainMemoFind find;
  const std::string text = "ldi r16,1\r\nldi r17,2\r\n";
  auto r = find.FindFind(text, "ldi", true);  // no match yet: find-next is cleared
  EXPECT_TRUE(r.Found);
  EXPECT_EQ(r.SelStart, 0);
  EXPECT_EQ(r.SelLength, 3);
  r = find.FindFind(text, "ldi", true);
  // The line break is two characters here: 9 for the first line plus CR and LF give 11.
  EXPECT_EQ(r.SelStart, 11);
  r = find.FindFind(text, "ldi", true);
  EXPECT_FALSE(r.Found);
  EXPECT_EQ(r.Message, "There are no further occurences of \"ldi\" in Memo1.");
  EXPECT_EQ(find.FSelPos, 0);
  r = find.FindFind(text, "ldi", true);  // the time after starts from the top again
  EXPECT_EQ(r.SelStart, 0);
}

TEST(PlainMemoFind, ATextTheMemoLacksGivesCouldNotFind) {
  shell::PlainMemoFind find;
  // The search respects case, so "NOP" does not match "nop"; an empty text finds nothing even in a
  // memo with content.
  auto r = find.FindFind("nop", "NOP", false);
  EXPECT_FALSE(r.Found);
  EXPECT_EQ(r.Message, "Could not find \"NOP\" in Memo1.");
  EXPECT_FALSE(find.FindFind("nop", "", false).Found);
}

}  // namespace
