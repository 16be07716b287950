// Find and replace: positions, options, scopes, events, and stale positions after edits.
#include <gtest/gtest.h>

#include <random>

#include "EditorFixture.h"

namespace {

using editor::TCVTEditor;
using editor::TFindNextReason;
using editor_test::SetLines;
namespace fo = editor;

// The event lambdas hold this rig's address, so a rig must stay where it was built. In a copied or
// moved rig the editor would still report to the old vectors.
struct FindRig {
  TCVTEditor e;
  editor::TRecordingCanvas canvas;
  std::vector<TFindNextReason> nextDocs, prevDocs;

  explicit FindRig(const std::vector<std::string>& lines) {
    SetLines(e, lines);
    editor_test::Paint(e, canvas);
    e.FOnFindNextDoc = [this](editor::TObject*, TFindNextReason r) { nextDocs.push_back(r); };
    e.FOnFindPrevDoc = [this](editor::TObject*, TFindNextReason r) { prevDocs.push_back(r); };
  }
  void From(int32_t line, int32_t col, const std::string& what) {
    // From takes line then column, while MoveToXY takes column then line. Only the scope is set
    // here; case, whole-word, line-start and direction options must be set before the call,
    // because FindFirst searches at once.
    e.FindStg = what;
    e.FFindOptions.fs = fo::TFindScope::FromCursor;
    e.MoveToXY(col, line);
    e.FindFirst();
  }
  std::vector<int32_t> Corners() const { return {e.FView.SelX1, e.FView.SelY1, e.FView.SelX2, e.FView.SelY2}; }
};

TEST(Find, FindsAndSelectsThenFindNextGoesOnFromTheNextColumn) {
  FindRig rig({"xabab"});
  rig.From(1, 1, "ab");
  EXPECT_EQ(rig.e.FindPosn, 2);
  EXPECT_EQ(rig.Corners(), (std::vector<int32_t>{2, 1, 4, 1}));
  EXPECT_EQ(rig.e.FView.Column, 2);
  rig.e.FindNext();
  EXPECT_EQ(rig.e.FindPosn, 4);
  EXPECT_EQ(rig.Corners(), (std::vector<int32_t>{4, 1, 6, 1}));
  rig.e.FindNext();  // nothing more: the next document is asked for, the selection cleared
  EXPECT_EQ(rig.nextDocs, (std::vector<TFindNextReason>{TFindNextReason::fnrFind}));
  EXPECT_EQ(rig.Corners(), (std::vector<int32_t>{1, 1, 1, 1}));
  EXPECT_EQ(rig.e.FindLine, 1);
}

TEST(Find, CaseWholeWordsAndLineStartDecideWhatMatches) {
  // With Whole on, the character after a match decides: "xab c" matches at column 2 although x
  // stands before it, and "abx" fails because of the x behind. Ignoring case folds ASCII letters
  // only, so byte E9 does not match C9.
  const struct {
    const char* name;
    std::string line, what;
    fo::TFindCase fcase;
    bool whole;
    fo::TFindLine where;
    int32_t found;  // column, 0 for none
  } cases[] = {
      {"case ignored", "xxab", "AB", fo::TFindCase::NoMatchCase, false, fo::TFindLine::AnyWhere, 3},
      {"case kept", "xxab", "AB", fo::TFindCase::MatchCase, false, fo::TFindLine::AnyWhere, 0},
      {"only a-z fold", "x\xE9", "\xC9", fo::TFindCase::NoMatchCase, false, fo::TFindLine::AnyWhere, 0},
      {"whole word", "xab c", "ab", fo::TFindCase::NoMatchCase, true, fo::TFindLine::AnyWhere, 2},
      {"not whole", "abx", "ab", fo::TFindCase::NoMatchCase, true, fo::TFindLine::AnyWhere, 0},
      {"at start", "ab x", "ab", fo::TFindCase::NoMatchCase, false, fo::TFindLine::AtStart, 1},
      {"not at start", "x ab", "ab", fo::TFindCase::NoMatchCase, false, fo::TFindLine::AtStart, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FindRig rig({c.line});
    rig.e.FFindOptions.fc = c.fcase;
    rig.e.FFindOptions.Whole = c.whole;
    rig.e.FFindOptions.fl = c.where;
    rig.From(1, 1, c.what);
    if (c.found) {
      EXPECT_EQ(rig.e.FView.Column, c.found);
      EXPECT_TRUE(rig.nextDocs.empty());
    } else {
      EXPECT_EQ(rig.nextDocs.size(), 1u);
    }
  }
}

TEST(Find, BackwardsGoesOnFromTheEndOfThePreviousLine) {
  FindRig rig({"a", "b", "c", "xyzq", "q"});
  rig.e.FFindOptions.fd = fo::TFindDirection::FindReverse;
  rig.From(5, 1, "z");  // "q" at column 1 of line 5 is not z; line 4 is read from its end
  EXPECT_EQ(rig.e.FindLine, 4);
  EXPECT_EQ(rig.e.FindPosn, 3);
  rig.e.FindNext();
  EXPECT_EQ(rig.prevDocs, (std::vector<TFindNextReason>{TFindNextReason::fnrFind}));
}

TEST(Find, ASelectionScopeEndsAfterItsLastLine) {
  FindRig rig({"zz", "a", "b", "c", "zz"});
  rig.e.FindStg = "zz";
  rig.e.FFindOptions.fs = fo::TFindScope::Selection;
  rig.e.SetSelect(1, 3, 2, 4);
  rig.e.FindFirst();
  EXPECT_TRUE(rig.nextDocs.empty());
  EXPECT_EQ(rig.e.FView.Row, 1);  // nothing found, nothing moved
  rig.e.SetSelect(1, 2, 1, 5);
  rig.e.FindFirst();
  EXPECT_EQ(rig.e.FindLine, 5);
}

TEST(Find, ReplaceMovesPastTheInsertedTextSoTheNextReplacementIsTheNextMatch) {
  FindRig rig({"ab ab", "end"});
  TCVTEditor& e = rig.e;
  e.FindStg = "ab";
  e.ReplaceStg = "xyz";
  e.FindLine = 1;
  e.FindPosn = 1;
  e.Replace();
  EXPECT_EQ(e.GetLineText(1), "xyz ab");
  // This is 1 plus the 3 characters of "xyz". Stopping sooner could match inside the replacement
  // whenever it contains the search text.
  EXPECT_EQ(e.FindPosn, 4);
  e.ReplNext();
  EXPECT_EQ(e.GetLineText(1), "xyz xyz");
  // Without handlers the cursor ends after the replacement, the selection as long as FindStg.
  EXPECT_EQ(e.FView.Column, 8);
  EXPECT_EQ(rig.Corners(), (std::vector<int32_t>{8, 1, 10, 1}));
}

TEST(Find, HandlersSeeEveryMatchAndEveryLine) {
  FindRig rig({"ab ab", "x", "ab"});
  TCVTEditor& e = rig.e;
  std::vector<std::pair<int32_t, int32_t>> found, lines;
  e.FOnFound = [&](editor::TObject*, int32_t L, int32_t P, bool& done) {
    found.push_back({L, P});
    done = false;  // go on
  };
  e.FOnProcess = [&](editor::TObject*, int32_t L, int32_t count, bool&) { lines.push_back({L, count}); };
  rig.From(1, 1, "ab");
  EXPECT_EQ(found, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {1, 4}, {3, 1}}));
  EXPECT_EQ(lines, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {2, 0}, {3, 1}}));
  EXPECT_EQ(e.GetLineText(1), "ab ab");  // a success handler replaces nothing
}

TEST(Find, StalePositionsAndSelectionsNeverReachOutsideALine) {
  FindRig rig({"abc", "abcabc", "x"});
  TCVTEditor& e = rig.e;
  e.FindStg = "abc";
  e.ReplaceStg = "Q";
  const struct {
    int32_t line, posn;
  } positions[] = {{2, 7}, {2, 500}, {2, 0}, {2, -5}, {9, 1}, {0, 1}, {3, 65535}};
  for (const auto& p : positions) {
    for (auto dir : {fo::TFindDirection::FindForward, fo::TFindDirection::FindReverse}) {
      e.FFindOptions.fd = dir;
      e.FindLine = p.line;
      e.FindPosn = p.posn;
      e.Replace();
      // A call may move the position or shorten the line, so both fields are set again before the
      // next one.
      e.FindLine = p.line;
      e.FindPosn = p.posn;
      e.ReplNext();
      e.FindLine = p.line;
      e.FindPosn = p.posn;
      e.FindNext();
    }
  }
  e.FFindOptions.fs = fo::TFindScope::Selection;
  e.SetSelect(65535, 2, 3, 40);
  e.FindFirst();
  e.FindStg = "";
  e.FindLine = 2;
  e.FindPosn = 0;
  e.Replace();  // an empty search text matches nowhere outside the line either
  EXPECT_LE(e.FnLines, 3);
  // The longest line starts with 6 characters and replacing "abc" by "Q" can only shorten it, so
  // more than 6 would mean text was put where no match was.
  for (int32_t L = 1; L <= e.FnLines; ++L) EXPECT_LE(e.GetLineText(L).size(), 6u);
}

TEST(Find, VisibleOnlyPassesOverFoldedLinesAndFromStartBeginsAtTheEnd) {
  TCVTEditor e;
  editor_test::AvrHost host;
  host.Attach(e);
  editor_test::LoadLines(e, {"x {{", "ab", "}} y", "ab", "z"});
  editor::TRecordingCanvas canvas;
  editor_test::Paint(e, canvas);
  e.SetNestLevel(0);
  ASSERT_FALSE(e.LineIsVisible(2));
  e.FindStg = "ab";
  e.FFindOptions.fs = fo::TFindScope::FromStart;
  e.FFindOptions.Visible = true;
  e.FindFirst();
  EXPECT_EQ(e.FindLine, 4);
  e.FFindOptions.Visible = false;
  e.FindFirst();
  EXPECT_EQ(e.FindLine, 2);
  e.FFindOptions.fd = fo::TFindDirection::FindReverse;
  e.FindFirst();  // backwards from the end of the last line
  EXPECT_EQ(e.FindLine, 4);
  EXPECT_EQ(e.FindPosn, 1);
}

TEST(Find, RequestCommandsRaiseTheirEvents) {
  FindRig rig({"a"});
  int find = 0, replace = 0, up = 0, down = 0;
  rig.e.FOnFindReq = [&](TCVTEditor&) { ++find; };
  rig.e.FOnReplaceReq = [&](TCVTEditor&) { ++replace; };
  rig.e.FOnFindNextUpReq = [&](TCVTEditor&) { ++up; };
  rig.e.FOnFindNextDownReq = [&](TCVTEditor&) { ++down; };
  editor_test::Keyboard keys{rig.e};
  keys.Press('F', editor_test::Ctrl());
  keys.Press('R', editor_test::Ctrl());
  keys.Press(editor_test::vk::PAGEUP, editor_test::Ctrl());
  keys.Press(editor_test::vk::PAGEDN, editor_test::ShiftCtrl());
  EXPECT_EQ(std::vector<int>({find, replace, up, down}), std::vector<int>({1, 1, 1, 1}));
}

TEST(Find, RandomPositionsOptionsAndEditsStayInsideTheLines) {
  // Under the sanitizers any read past a line stops the test.
  std::mt19937 random(23);
  // n must be above 0, as the remainder divides by it. Remainders of mt19937 do not vary between
  // standard libraries, which the library's distributions do not promise.
  auto below = [&](int n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
  FindRig rig({"ab", "xabab", "", "ba ab", "abab"});
  TCVTEditor& e = rig.e;
  for (int i = 0; i < 3000; ++i) {
    // The search text is empty about once in six rounds: no 'a' in one of three draws, and no "b"
    // in one of two.
    e.FindStg = std::string(static_cast<std::size_t>(below(3)), 'a') + (below(2) ? "b" : "");
    e.ReplaceStg = std::string(static_cast<std::size_t>(below(3)), 'b');
    e.FFindOptions.fd = below(2) ? fo::TFindDirection::FindReverse : fo::TFindDirection::FindForward;
    e.FFindOptions.fs = static_cast<fo::TFindScope>(below(3));
    e.FFindOptions.fc = static_cast<fo::TFindCase>(below(2));
    e.FFindOptions.fl = static_cast<fo::TFindLine>(below(2));
    e.FFindOptions.Whole = below(2);
    e.FFindOptions.Visible = below(2);
    e.SetSelect(below(12) - 2, below(8) - 1, below(2) ? 65535 : below(12), below(8));
    // Lines run from -1 to 6 and columns from -3 to 10, which takes in positions before, inside
    // and after the five starting lines.
    e.FindLine = below(8) - 1;
    e.FindPosn = below(14) - 3;
    switch (below(5)) {
      case 0: e.FindFirst(); break;
      case 1: e.FindNext(); break;
      case 2: e.ReplNext(); break;
      case 3: e.Replace(); break;
      default: e.ReplFirst(); break;
    }
    // The document's lines change between finds.
    if (below(4) == 0) e.SetLineText(1 + below(e.FnLines), std::string(static_cast<std::size_t>(below(6)), 'a') + "b");
    if (below(50) == 0 && e.FnLines > 2) e.DelLine(e.FnLines);
    if (below(50) == 0) e.SetLineText(e.CreateNewLineAfter(e.FnLines), "abba");
    // A replace-all keeps growing lines; start again from short ones now and then.
    for (int32_t L = 1; L <= e.FnLines; ++L) {
      if (e.GetLineText(L).size() > 40) e.SetLineText(L, "ab");
    }
  }
}

}  // namespace
