/*
 * Checks the tidying of assembler source, which moves words to fixed columns by changing blanks
 * alone. TidyLines takes the whole text, because nesting levels and open block comments carry from
 * line to line; TidyFirstWord finds the word that decides a line's column. The last test applies
 * the same rules through TidyEditor to a real editor, where undo and the changed flag matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/TextTidy.h"

namespace {

using Lines = std::vector<std::string>;
using shell::TidyLines;

std::string Blanks(size_t n) { return std::string(n, ' '); }

// The 1-based column at which `text` starts in `line`, 0 when it is not there.
size_t ColumnOf(const std::string& line, const std::string& text) {
  size_t at = line.find(text);
  return at == std::string::npos ? 0 : at + 1;
}

TEST(TextTidy, LabelsAtOneInstructionsAtTwentyFiveCommentsAtFiftySeven) {
  Lines out = TidyLines({"start ldi r16,1 ; go", "   nop", "x:  \tout PORTB,r16", "averyveryverylonglabelname_24 nop"});
  // "start" and 19 blanks fill 24 columns, so ldi stands at 25. The 10 characters of "ldi r16,1 "
  // reach column 34, and 22 blanks more put the comment at 57.
  EXPECT_EQ(out[0], "start" + Blanks(19) + "ldi r16,1 " + Blanks(56 - 34) + "; go");
  EXPECT_EQ(ColumnOf(out[0], "ldi"), 25u);
  EXPECT_EQ(ColumnOf(out[0], ";"), 57u);
  EXPECT_EQ(out[1], Blanks(24) + "nop");
  EXPECT_EQ(out[2], "x:" + Blanks(22) + "\tout PORTB,r16");  // a tab is an ordinary character
  // The label has 29 characters and runs past column 24, so the instruction follows after its
  // single blank.
  EXPECT_EQ(out[3], "averyveryverylonglabelname_24 nop");
}

TEST(TextTidy, CommentLinesStayAtColumnOneOrNineOrMoveToTheInstructionColumn) {
  Lines out = TidyLines({"; top", Blanks(8) + "; nine", "  ; two"});
  EXPECT_EQ(out[0], "; top");
  EXPECT_EQ(out[1], Blanks(8) + "; nine");
  EXPECT_EQ(out[2], Blanks(24) + "; two");
}

TEST(TextTidy, ACommentPastColumnFiftySixStaysWhereItStands) {
  // The operand text takes 64 characters from column 25, so the comment begins at column 89, too
  // late to be lined up at 57.
  const std::string longOperand = "db " + std::string(60, 'x') + " ; end";
  EXPECT_EQ(TidyLines({"  " + longOperand})[0], Blanks(24) + longOperand);
}

TEST(TextTidy, SemicolonsInsideQuotesStartNoComment) {
  Lines out = TidyLines({" db ';',\";\" ; real"});
  EXPECT_EQ(out[0], Blanks(24) + "db ';',\";\" " + Blanks(56 - 35) + "; real");
}

TEST(TextTidy, MacrosAndLoopsMoveTheInstructionsTwoColumnsPerLevel) {
  Lines out = TidyLines({"m MACRO", " nop", " LOOP 3", " inc r16", " LEND", " MEND", " nop"});
  EXPECT_EQ(ColumnOf(out[0], "MACRO"), 25u);  // the MACRO line itself keeps the outer column
  EXPECT_EQ(ColumnOf(out[1], "nop"), 27u);
  EXPECT_EQ(ColumnOf(out[2], "LOOP"), 27u);
  EXPECT_EQ(ColumnOf(out[3], "inc"), 29u);
  // An end word still stands at the inner column; the level drops for the line after it. LEND is
  // at 29 and MEND at 27, then nop is back at 25.
  EXPECT_EQ(ColumnOf(out[4], "LEND"), 29u);
  EXPECT_EQ(ColumnOf(out[5], "MEND"), 27u);
  EXPECT_EQ(ColumnOf(out[6], "nop"), 25u);
}

TEST(TextTidy, TheIfFamilyHasColumnNinePlusTwoPerLevel) {
  Lines out = TidyLines({"  IF a", "  nop", "  IF b", "  ELSE", "  ENDIF", "  ELSE", " nop", "    ENDIF", " SWITCH x",
                         " CASE 1", " ENDCASE", " ENDSWITCH"});
  EXPECT_EQ(ColumnOf(out[0], "IF"), 9u);
  EXPECT_EQ(ColumnOf(out[1], "nop"), 25u);  // between IF and ENDIF the loop-based column
  EXPECT_EQ(ColumnOf(out[2], "IF"), 11u);
  EXPECT_EQ(ColumnOf(out[3], "ELSE"), 11u);
  // ELSE and ENDIF line up with their IF: the inner three at 9 + 2 = 11, the outer ones at 9.
  EXPECT_EQ(ColumnOf(out[4], "ENDIF"), 11u);
  EXPECT_EQ(ColumnOf(out[5], "ELSE"), 9u);
  EXPECT_EQ(ColumnOf(out[7], "ENDIF"), 9u);
  EXPECT_EQ(ColumnOf(out[8], "SWITCH"), 9u);
  EXPECT_EQ(ColumnOf(out[9], "CASE"), 11u);
  // Unlike ENDIF, the ends of this family keep the inner column: ENDCASE is at 13 under CASE at
  // 11, and ENDSWITCH at 11 under SWITCH at 9.
  EXPECT_EQ(ColumnOf(out[10], "ENDCASE"), 13u);
  EXPECT_EQ(ColumnOf(out[11], "ENDSWITCH"), 11u);
}

TEST(TextTidy, StructuresUseColumnNine) {
  Lines out = TidyLines({" STRUCT point", " x ds 1", " SEND"});
  EXPECT_EQ(ColumnOf(out[0], "STRUCT"), 9u);
  EXPECT_EQ(ColumnOf(out[1], "x"), 25u);
  EXPECT_EQ(ColumnOf(out[2], "SEND"), 9u);
}

TEST(TextTidy, AnIfWrittenInColumnOneIsTakenForALabel) {
  EXPECT_EQ(shell::TidyFirstWord("loop1   LOOP 3"), "LOOP");
  EXPECT_EQ(shell::TidyFirstWord("   IF x"), "IF");
  // A word in column one is skipped as a label, so the operand is taken for the first word and the
  // line opens no level.
  EXPECT_EQ(shell::TidyFirstWord("IF x"), "x");
  EXPECT_EQ(shell::TidyFirstWord(""), "");
}

TEST(TextTidy, BlockCommentLinesStayUntilTheClosingLine) {
  Lines in = {"  nop /* one line */", "  /* opens", "   inside   ;  text", "  closes */ nop", "  nop"};
  Lines out = TidyLines(in);
  EXPECT_EQ(out[0], Blanks(24) + "nop /* one line */");
  EXPECT_EQ(out[1], in[1]);
  EXPECT_EQ(out[2], in[2]);
  // The closing line is moved like any other, while the opening line and those inside stay
  // untouched. A comment opened and closed on one line doesn't count as open.
  EXPECT_EQ(out[3], Blanks(24) + "closes */ nop");
  EXPECT_EQ(out[4], Blanks(24) + "nop");
}

TEST(TextTidy, MoreEndsThanStartsMoveTheColumnLeft) {
  Lines out = TidyLines({" MEND", " nop"});
  // The level may go below zero: one end too many gives 25 - 2 = 23.
  EXPECT_EQ(ColumnOf(out[1], "nop"), 23u);
}

TEST(TextTidy, OnlyBlanksChangeAndARunStartsAfresh) {
  Lines in = {"lbl:\tld r1,x+ ;c", "  m  MACRO a,b", "\tnop", "", "   ", "  \"q;\" ; x"};
  Lines out = TidyLines(in);
  ASSERT_EQ(out.size(), in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    std::string a, b;
    // Strips blanks but not tabs from both sides, so a lost, added or reordered character would
    // show.
    for (char c : in[i]) if (c != ' ') a += c;
    for (char c : out[i]) if (c != ' ') b += c;
    EXPECT_EQ(a, b) << i;
  }
  EXPECT_EQ(ColumnOf(TidyLines({" nop"})[0], "nop"), 25u);  // the MACRO above does not carry over
}

}  // namespace

#include "editor/Canvas.h"
#include "editor/CVTEditor.h"
#include "tests/editor/EditorFixture.h"

namespace {

TEST(TextTidyEditor, TidyingIsOneUndoStepAndMarksTheSourceChanged) {
  editor::TCVTEditor e;
  editor::TRecordingCanvas canvas;
  editor_test::Paint(e, canvas);
  const Lines before = {"start ldi r16,1 ; go", "        ; kept", "  nop"};
  editor_test::SetLines(e, before);
  e.UpdateView();
  // Drops the undo steps of filling the text, and the flag is cleared next, so that what follows
  // comes from the tidying alone.
  e.UndoFreeAll();
  e.EditChangedF = false;
  ASSERT_TRUE(shell::TidyEditor(e));
  EXPECT_EQ(editor_test::Texts(e), (Lines{"start" + std::string(19, ' ') + "ldi r16,1 " + std::string(22, ' ') + "; go",
                                          "        ; kept", std::string(24, ' ') + "nop"}));
  EXPECT_TRUE(e.EditChangedF);
  // A single undo must bring back both moved lines together.
  e.Undo();
  EXPECT_EQ(editor_test::Texts(e), before);
  ASSERT_TRUE(shell::TidyEditor(e));
  // Cleared again, because the second tidying has just set it; a pass that moves nothing must
  // return false and leave it clear.
  e.EditChangedF = false;
  EXPECT_FALSE(shell::TidyEditor(e));  // a tidy text stays as it is and unchanged
  EXPECT_FALSE(e.EditChangedF);
}

}  // namespace
