/*
 * Checks how the editor stores lines: numbered from 1, with FnLines as the count and FLines as a
 * larger array that has spare entries. Tests create, change and delete lines, then compare the
 * texts or the data kept beside them; numbers outside the document give 0, an empty text or null
 * and change nothing. Where a stamp is compared, the editor gets FixedTime so that its clock gives
 * a known value.
 */
#include <gtest/gtest.h>

#include "DocumentHarness.h"
#include "EditorFixture.h"

namespace {

using editor::TCVTEditor;
using editor_test::FixedTime;
using editor_test::SetLines;
using editor_test::Texts;
using Lines = std::vector<std::string>;

TEST(Construction, GivesOneEmptyLineAndTheDocumentedDefaults) {
  TCVTEditor e(FixedTime);
  EXPECT_EQ(e.FnLines, 1);
  EXPECT_EQ(e.GetLineText(1), "");
  EXPECT_EQ(e.FView.Row, 1);
  EXPECT_EQ(e.FView.Column, 1);
  EXPECT_TRUE(e.EditChangedF);
  EXPECT_FALSE(e.FDocChanged);  // the first line is no change to save
  EXPECT_EQ(e.UndopAll(), nullptr);
  EXPECT_EQ(e.UndopTop, -1);
  EXPECT_TRUE(e.UndoEnabled);
  EXPECT_EQ(e.FLines.size(), 100u);
  EXPECT_EQ(e.FTextFont.Size(), 12);
  EXPECT_EQ(e.FZoomFont.Size(), 6);
  EXPECT_EQ(e.FTextFont.Name(), "Courier New");
  EXPECT_EQ(e.TabWidth(), 8);
  EXPECT_EQ(e.FTabMode, editor::TTabMode::Fixed);
  EXPECT_TRUE(e.InsertMode());
  EXPECT_TRUE(e.FEditOptions.Contains(editor::TEditOption::eoErrorLine));
  EXPECT_TRUE(e.FEditOptions.Contains(editor::TEditOption::eoErrorOverwrite));
  EXPECT_FALSE(e.FEditOptions.Contains(editor::TEditOption::eoReadOnly));
  EXPECT_TRUE(e.FSaveOptions.Contains(editor::TSaveOption::LineAuthor));
  EXPECT_TRUE(e.FVisibleFields.Contains(editor::TVisibleField::vfLine));
  EXPECT_FALSE(e.FVisibleFields.Contains(editor::TVisibleField::vfDate));
  EXPECT_EQ(e.FRunColor, 0xFFFF00u);
  EXPECT_EQ(e.FEditLineColor, e.CalcEditLineColor());
  EXPECT_FALSE(e.Timer.Enabled);
  EXPECT_EQ(e.Timer.Interval, 100);
  EXPECT_EQ(e.FindPosn, 1);
  EXPECT_TRUE(e.FFindOptions.PromptOnReplace());
  // 2026-03-14 15:09:26 packed: date (46 << 9 | 3 << 5 | 14), time (15 << 11 | 9 << 5 | 13).
  EXPECT_EQ(static_cast<uint32_t>(e.TimeDate), ((46u << 9 | 3u << 5 | 14u) << 16) | (15u << 11 | 9u << 5 | 13u));
  EXPECT_EQ(e.FLines[1].Stamp, e.TimeDate);
}

TEST(LineStore, TheLastLineIsEmptiedNeverRemoved) {
  TCVTEditor e;
  e.SetLineText(1, "abc");
  e.DelLine(1);
  EXPECT_EQ(e.FnLines, 1);
  EXPECT_EQ(e.GetLineText(1), "");
  // Emptied so that any change noted by the second delete would stand out.
  e.Undo_pChanges.clear();
  e.DelLine(1);
  EXPECT_EQ(e.FnLines, 1);
  EXPECT_TRUE(e.Undo_pChanges.empty());  // nothing happened, so nothing was noted
}

TEST(LineStore, CreatingOutsideTheDocumentChangesNothing) {
  TCVTEditor e;
  SetLines(e, {"a", "b"});
  // With two lines, 4 would leave a gap and is refused, while 3 is accepted below.
  EXPECT_EQ(e.CreateNewLineBefore(e.FnLines + 2), 0);
  EXPECT_EQ(e.CreateNewLineAfter(0), 0);
  EXPECT_EQ(e.CreateNewLineBefore(0), 0);
  EXPECT_EQ(Texts(e), (Lines{"a", "b"}));
  EXPECT_EQ(e.CreateNewLineBefore(3), 3);  // one past the end appends
  EXPECT_EQ(e.CreateNewLineAfter(1), 2);
  EXPECT_EQ(Texts(e), (Lines{"a", "", "b", ""}));
}

TEST(LineStore, InsertingIntoALargeDocumentKeepsEveryLineInOrder) {
  TCVTEditor e;
  Lines lines;
  for (int i = 1; i <= 5000; ++i) lines.push_back("line " + std::to_string(i));
  SetLines(e, lines);
  e.FLines[3].UserMsg = "kept";
  ASSERT_EQ(e.CreateNewLineBefore(2), 2);
  e.SetLineText(2, "new");
  ASSERT_EQ(e.FnLines, 5001);
  EXPECT_EQ(e.GetLineText(1), "line 1");
  for (int i = 2; i <= 5000; ++i) ASSERT_EQ(e.GetLineText(i + 1), "line " + std::to_string(i));
  EXPECT_EQ(e.FLines[4].UserMsg, "kept");
  e.DelLine(2);
  EXPECT_EQ(Texts(e), lines);
  EXPECT_TRUE(e.FLines[5001].Text.empty());  // the freed entry holds no text
}

TEST(LineStore, GrowsInStepsOf499Entries) {
  TCVTEditor e;
  // 1 + 96 = 97 lines still fit in 100 entries; the 98th makes the array grow to 100 + 499 = 599,
  // before it is completely full.
  for (int i = 0; i < 96; ++i) e.CreateNewLineAfter(e.FnLines);
  EXPECT_EQ(e.FnLines, 97);
  EXPECT_EQ(e.FLines.size(), 100u);
  e.CreateNewLineAfter(e.FnLines);
  EXPECT_EQ(e.FLines.size(), 599u);
}

TEST(LineStore, SetLineTextStripsTrailingBlanksAndStampsTheLine) {
  TCVTEditor e(FixedTime);
  // Author and session are set before SetLineText, which copies both into the line. The author is
  // cut to 9 characters, somebodyw.
  e.SetAuthor("somebodywithalongname");
  e.FSession = 7;
  e.SetLineText(1, "ab  \t ");
  const editor::TLine& line = e.FLines[1];
  EXPECT_EQ(line.Text, "ab");
  EXPECT_TRUE(line.Changed);
  EXPECT_EQ(line.Session, 7);
  EXPECT_EQ(line.Author, "somebodyw");
  EXPECT_TRUE(e.FDocChanged);
  e.SetLineText(9, "ignored");
  EXPECT_EQ(e.GetLineText(9), "");
  EXPECT_EQ(e.GetLineText(0), "");
}

TEST(LineStore, NeighboursAreZeroAtTheEnds) {
  TCVTEditor e;
  SetLines(e, {"a", "b", "c"});
  EXPECT_EQ(e.GetNextLine(2), 3);
  EXPECT_EQ(e.GetNextLine(3), 0);
  EXPECT_EQ(e.GetPrevLine(1), 0);
  EXPECT_EQ(e.GetPrevLine(4), 0);
  int value = 0;
  e.SetLineUser(2, &value);
  EXPECT_EQ(e.GetLineUser(2), &value);
  EXPECT_EQ(e.GetLineUser(5), nullptr);
}

}  // namespace
