/*
 * Checks dialogs that are answered from a script and not by a person. Message boxes use up
 * Answers, file dialogs use up FileNames, and each request is recorded in Log for the test to
 * inspect.
 */
#include <gtest/gtest.h>

#include "shell/Dialogs.h"

namespace {

using shell::TMsgDlgBtn;

TEST(ScriptedDialogs, AnswersInOrderThenAsAClosedBoxWouldAndKeepsWhatWasAsked) {
  shell::ScriptedDialogs d;
  d.Answers = {TMsgDlgBtn::mbNo};
  EXPECT_EQ(d.AskYesNoCancel("Save NEWFILE.ASM?"), TMsgDlgBtn::mbNo);
  // With the script used up the box counts as closed: Cancel where it is offered, No for a Yes/No
  // box, OK where that is the sole button.
  EXPECT_EQ(d.AskYesNoCancel("Save it?"), TMsgDlgBtn::mbCancel);
  d.ShowMessage("done");
  ASSERT_EQ(d.Log.size(), 3u);
  EXPECT_EQ(d.Log[0].Text, "Save NEWFILE.ASM?");
  EXPECT_EQ(d.Log[0].Buttons, (std::vector<TMsgDlgBtn>{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}));
  EXPECT_EQ(d.Log[2].Type, shell::TMsgDlgType::mtInformation);
  EXPECT_EQ(shell::DismissedAnswer({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}), TMsgDlgBtn::mbNo);
  EXPECT_EQ(shell::DismissedAnswer({TMsgDlgBtn::mbOK}), TMsgDlgBtn::mbOK);
}

TEST(ScriptedDialogs, FileDialogsTakeTheScriptedNamesAndAnEmptyOneCancels) {
  shell::ScriptedDialogs d;
  d.FileNames = {"/tmp/a.asm", ""};
  std::string name = "/home/NEWFILE.ASM";
  EXPECT_TRUE(d.OpenDialog("Open", "Assembler (*.asm)", name));
  EXPECT_EQ(name, "/tmp/a.asm");
  // A cancelled dialog returns false and leaves the name as it was.
  EXPECT_FALSE(d.SaveDialog("Save as", "", name));
  EXPECT_EQ(name, "/tmp/a.asm");
  EXPECT_FALSE(d.SaveDialog("Save as", "", name));  // the script is used up
  ASSERT_EQ(d.Log.size(), 3u);
  EXPECT_EQ(d.Log[0].Kind, "open");
  EXPECT_EQ(d.Log[0].ProposedName, "/home/NEWFILE.ASM");
  EXPECT_EQ(d.Log[1].Kind, "save");
}

}  // namespace
