// Plain-text documents: loading with tabs expanded, inserting at the cursor, saving with CR LF
// and the "{{TAB}}" rule, the save request on unloading and the overwrite question.
#include <gtest/gtest.h>

#include "DocumentHarness.h"
#include "EditorFixture.h"

namespace {

using editor::TCVTEditor;
using editor::TDocStatus;
using editor_test::Texts;
using Lines = std::vector<std::string>;

using TextDocument = editor_test::DocumentTest;

TEST_F(TextDocument, LoadingExpandsTabsTrimsLineEndsAndStartsAtTheTop) {
  // CR LF, a lone LF and a lone CR each end a line, and the last line needs no end at all. With
  // tab stops every 4 columns the tab after "a" becomes three spaces.
  Write(Path("a.asm"), "a\tb\r\n\tldi r16,1   \n\r\nx\ry");
  TCVTEditor e(editor_test::FixedTime);
  e.SetTabWidth(4);
  // The cursor is moved away first, so that its return to row 1, column 1 can only come from the
  // load.
  e.FView.Row = 3;
  e.FView.Column = 9;
  const auto r = e.LoadTextDocument(Path("a.asm"));
  ASSERT_TRUE(r.Ok()) << r.Message;
  EXPECT_EQ(Texts(e), (Lines{"a   b", "    ldi r16,1", "", "x", "y"}));
  EXPECT_EQ(e.FView.Row, 1);
  EXPECT_EQ(e.FView.Column, 1);
  EXPECT_EQ(e.FFileName, Path("a.asm"));
  EXPECT_FALSE(e.FDocChanged);
  EXPECT_TRUE(e.EditChangedF);
  // Loading leaves no undo steps behind, yet recording must be on again for the edits that follow.
  EXPECT_TRUE(e.UndoEnabled);
  EXPECT_TRUE(e.UndoHistory.empty());
  // Lines are counted from 1 up to and including FnLines.
  for (int32_t L = 1; L <= e.FnLines; ++L) EXPECT_EQ(e.FLines[L].Flags & editor::kLineExpanded, 0) << L;
}

TEST_F(TextDocument, AnEmptyFileGivesOneEmptyLineAndAMissingOneIsReported) {
  Write(Path("empty.asm"), "");
  TCVTEditor e(editor_test::FixedTime);
  ASSERT_TRUE(e.LoadTextDocument(Path("empty.asm")).Ok());
  EXPECT_EQ(Texts(e), (Lines{""}));

  // A failed load does not bring the former text back: the document ends as one empty line, with
  // undo recording on.
  editor_test::SetLines(e, {"changes"});
  const auto r = e.LoadTextDocument(Path("none.asm"));
  EXPECT_EQ(r.Status, TDocStatus::dsFileError);
  EXPECT_NE(r.Message.find("none.asm"), std::string::npos) << r.Message;
  EXPECT_EQ(Texts(e), (Lines{""}));
  EXPECT_TRUE(e.UndoEnabled);
}

TEST_F(TextDocument, CommentAndNestingStateRunsOnFromLineToLine) {
  TCVTEditor e(editor_test::FixedTime);
  editor_test::AvrHost host;
  // The host supplies the comment tokens, so it is attached before the lines are loaded and
  // scanned.
  host.Attach(e);
  ASSERT_TRUE(e.LoadTextStrings({"a /* open", "inside", "close */ b"}).Ok());
  EXPECT_EQ(e.FLines[2].ComLi, e.FLines[1].ComLo);
  EXPECT_NE(e.FLines[2].ComLi, 0);
  EXPECT_EQ(e.FLines[3].ComLo, 0);
}

TEST_F(TextDocument, StringListsLoadWithoutAFileNameAndKeepTheCursor) {
  TCVTEditor e(editor_test::FixedTime);
  e.FFileName = "old.asm";
  e.FView.Row = 2;
  e.FView.Column = 3;
  // No tab width is set here, and the tab after "t" fills up to column 8, giving seven spaces.
  ASSERT_TRUE(e.LoadTextStrings({"one", "t\two", "three"}).Ok());
  EXPECT_EQ(Texts(e), (Lines{"one", "t       wo", "three"}));
  EXPECT_EQ(e.FFileName, "");
  EXPECT_EQ(e.FView.Row, 2);
  EXPECT_EQ(e.FView.Column, 3);
}

TEST_F(TextDocument, InsertingPutsTheLinesBeforeTheCursorLine) {
  TCVTEditor e(editor_test::FixedTime);
  editor_test::SetLines(e, {"1", "2", "3"});
  // FCurr counts from 1, so 3 puts the new lines between "2" and "3", and 1 puts them at the very
  // top.
  e.FCurr = 3;
  e.InsertTextStrings({"a", "b"});
  EXPECT_EQ(Texts(e), (Lines{"1", "2", "a", "b", "3"}));
  e.FCurr = 1;
  e.InsertTextStrings({"top"});
  EXPECT_EQ(Texts(e), (Lines{"top", "1", "2", "a", "b", "3"}));
}

TEST_F(TextDocument, SavingWritesCrLfAndALeadingTabMark) {
  TCVTEditor e(editor_test::FixedTime);
  // Only a complete mark at the start of a line becomes a tab; the one with a brace missing and
  // the one after "x " are written as they stand. The byte E9 goes out unchanged, without being
  // converted to UTF-8.
  editor_test::SetLines(e, {"{{TAB}}abc", "{{TAB}abc", "x {{TAB}}", "", "\xE9"});
  const auto r = e.SaveTextDocument(Path("sub/dir/out.asm"), true);
  ASSERT_TRUE(r.Ok()) << r.Message;
  EXPECT_EQ(Read(Path("sub/dir/out.asm")), "\tabc\r\n{{TAB}abc\r\nx {{TAB}}\r\n\r\n\xE9\r\n");
  EXPECT_EQ(e.FFileName, Path("sub/dir/out.asm"));
  EXPECT_FALSE(e.FDocChanged);
  // An empty name aborts the save.
  EXPECT_EQ(e.SaveTextDocument("", true).Status, TDocStatus::dsAborted);
}

TEST_F(TextDocument, TheOverwriteQuestionIsAskedOnlyForAnExistingFile) {
  TCVTEditor e(editor_test::FixedTime);
  editor_test::SetLines(e, {"new"});
  int asked = 0;
  // The handler gives its answer through action, which it receives by reference.
  e.FRequestOverwrite = [&](editor::TObject*, std::string&, editor::TSaveAction& action) {
    ++asked;
    action = editor::TSaveAction::SaveAbort;
  };
  ASSERT_TRUE(e.SaveTextDocument(Path("a.asm"), false).Ok());
  EXPECT_EQ(asked, 0);
  editor_test::SetLines(e, {"newer"});
  // The first save created the file, so this one asks. After the abort the file keeps its old text
  // and the document still counts as changed.
  EXPECT_EQ(e.SaveTextDocument(Path("a.asm"), false).Status, TDocStatus::dsAborted);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Read(Path("a.asm")), "new\r\n");
  EXPECT_TRUE(e.FDocChanged);
}

TEST_F(TextDocument, UnloadingDropsChangesUnlessTheHostKeepsThem) {
  TCVTEditor e(editor_test::FixedTime);
  editor_test::SetLines(e, {"a", "b"});
  int dummy = 0;
  e.FUser = &dummy;
  // With no save handler set, the changes are dropped without a question. FUser is only reset to
  // null; the object it pointed to is a local of this test and is not freed.
  e.UnLoadDocument();
  EXPECT_EQ(e.FnLines, 0);
  EXPECT_EQ(e.FUser, nullptr);
  EXPECT_FALSE(e.FDocChanged);
  EXPECT_TRUE(e.UndoEnabled);

  // The host saves in its handler, which clears the flag: the document is then unloaded.
  editor_test::SetLines(e, {"c"});
  // Clearing the changes inside the handler is what lets the unloading go ahead.
  e.FRequestSaveFile = [&](editor::TObject*) { e.ClearChanges(); };
  e.CloseDocument();
  EXPECT_EQ(e.FnLines, 0);

  // The host keeps the changes: nothing is unloaded and undo still records.
  e.FRequestSaveFile = nullptr;
  // The handler is removed before this load so that it cannot interfere; SetLineText then makes
  // the change the host will keep.
  ASSERT_TRUE(e.LoadTextStrings({"c"}).Ok());
  e.SetLineText(1, "d");
  e.FRequestSaveFile = [](editor::TObject*) {};
  e.UnLoadDocument();
  EXPECT_EQ(Texts(e), (Lines{"d"}));
  EXPECT_TRUE(e.UndoEnabled);
  // The file really exists, so dsKept comes from the unsaved changes and not from a failed read.
  Write(Path("x.asm"), "x");
  EXPECT_EQ(e.LoadTextDocument(Path("x.asm")).Status, TDocStatus::dsKept);
  EXPECT_EQ(e.LoadTextStrings({"y"}).Status, TDocStatus::dsKept);
  EXPECT_EQ(Texts(e), (Lines{"d"}));
}

TEST_F(TextDocument, OpenDocumentRecordsTheNameSessionAndReadOnlyOption) {
  TCVTEditor e(editor_test::FixedTime);
  e.FSessionNo = 12;
  e.SetEditOptions({editor::TEditOption::eoReadOnly});
  editor_test::SetLines(e, {"kept"});
  // Only the document's data is recorded: the text in the editor stays, and no file is read. The
  // stamp can be compared exactly because the editor was built with a fixed time.
  e.OpenDocument("p.asm");
  EXPECT_EQ(e.FFileName, "p.asm");
  EXPECT_EQ(e.FAlias, "p.asm");
  EXPECT_EQ(e.FSession, 12);
  EXPECT_EQ(e.FStamp, e.TimeDate);
  EXPECT_TRUE(e.FReadOnly);
  EXPECT_EQ(Texts(e), (Lines{"kept"}));
  EXPECT_EQ(e.FindDocument("p.asm"), nullptr);
}

}  // namespace
