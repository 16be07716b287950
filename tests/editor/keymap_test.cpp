/*
 * Follows a key from map text to the command it runs. Each map line gives the wanted Shift, Alt
 * and Ctrl states, a key and a command name; it fills entries of DefKeyMap, which are found by
 * combination and key code. Later lines overwrite earlier ones, so their order matters. An
 * optional second table, KeyMap, starts as a copy of the first and answers in its place until
 * ClearKeys. The tests press simulated keys and look at the text or at callbacks; the SymTab name
 * table is tested on its own first.
 */
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "editor/Hash.h"
#include "editor/KeyMapText.h"
#include "platform/TextFile.h"
#include "tests/platform/TempDirTest.h"

namespace {

using editor::SymTab;
using editor::TCVTEditor;
using editor_test::Ctrl;
using editor_test::Keyboard;
using editor_test::SetLines;
using editor_test::Shift;
using editor_test::ShiftCtrl;
using editor_test::Texts;
namespace vk = editor_test::vk;
using Lines = std::vector<std::string>;

TEST(SymTab, FlagsDecideCaseLengthAndDuplicates) {
  // Names are limited to 4 characters here; without kTruncate a longer one is refused, not
  // shortened.
  SymTab plain(4, 7, 0);
  EXPECT_EQ(plain.Add("toolong"), nullptr);
  EXPECT_EQ(plain.Find("toolong"), nullptr);
  EXPECT_NE(plain.Add("abc"), nullptr);
  EXPECT_EQ(plain.Find("ABC"), nullptr);

  SymTab folding(4, 7, SymTab::kNoCase | SymTab::kTruncate);
  editor::Symbol* s = folding.Add("lengthy");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Name, "leng");
  EXPECT_EQ(folding.Find("LENGTHIER"), s);  // cut, then compared without case
  // Names that compare equal must also hash equal, or Find would search the wrong chain.
  EXPECT_EQ(folding.Hash("abc"), folding.Hash("ABC"));

  SymTab once(32, 3, SymTab::kReturnOld);
  editor::Symbol* first = once.Add("x");
  EXPECT_EQ(once.Add("x"), first);
  SymTab refuse(32, 3, SymTab::kRefuseOld);
  refuse.Add("x");
  EXPECT_EQ(refuse.Add("x"), nullptr);

  // Without a flag the newest equal name is found first; appending keeps the oldest first.
  SymTab head(32, 1, 0), tail(32, 1, SymTab::kAppend);
  for (SymTab* t : {&head, &tail}) {
    // The number in User[0] tells the two equal names apart.
    t->Add("dup")->User[0] = 1;
    t->Add("dup")->User[0] = 2;
  }
  EXPECT_EQ(head.Find("dup")->User[0], 2);
  EXPECT_EQ(tail.Find("dup")->User[0], 1);

  SymTab sorted(32, 1, SymTab::kSorted);
  for (const char* n : {"m", "c", "x", "a"}) sorted.Add(n);
  EXPECT_LT(sorted.Compare("a", "c"), 0);
  EXPECT_LT(sorted.Compare("ab", "abc"), 0);
  EXPECT_NE(sorted.Find("x"), nullptr);
  // Kill on the sorted table refuses with false, and the name can still be found.
  EXPECT_FALSE(sorted.Kill("x"));
  EXPECT_NE(sorted.Find("x"), nullptr);
}

TEST(KeyMap, NameTablesHoldEveryKeyAndCommand) {
  TCVTEditor e;
  EXPECT_EQ(editor::KeyNames().size(), 128u);
  EXPECT_EQ(e.FncEvents.size(), 155u);
  EXPECT_EQ(e.KeyMapping().size(), 129u);
  // Entry 0 is a comment line, so entry n is the nth line after the heading.
  EXPECT_EQ(e.KeyMapping()[0], ";SHIFT ALT CTRL KEY ACTION");
  EXPECT_EQ(e.KeyMapping()[19], "1 0 1 E SetMarker14");
  EXPECT_EQ(e.KeyMapping()[94], "0 x 0 F4 ToolEvent4");
  EXPECT_EQ(e.KeyMapping()[128], "1 0 1 TAB ToolEvent49");
  struct Key {
    const char* name;
    uint16_t code;
  } keys[] = {{"pagedn", 34}, {"F24", 135}, {"pad/", 111}, {"OEM_CLEAR", 254}, {"7", 55}, {"q", 81}, {"nokey", 0}};
  for (const Key& k : keys) EXPECT_EQ(e.LookUpKey(k.name), k.code) << k.name;
  EXPECT_NE(e.Fnccodes->Find("CURLEFT"), nullptr);
  EXPECT_EQ(e.Fnccodes->Find("FindNext"), nullptr);
}

TEST(KeyMap, BuiltInMapFollowsTheOrderOfItsLines) {
  TCVTEditor e;
  std::vector<int32_t> tools;
  e.FOnToolEvent = [&](editor::TObject*, int32_t n) { tools.push_back(n); };
  std::vector<std::string> reports;
  e.FReportEvent = [&](const std::string& s) { reports.push_back(s); };
  Keyboard kb{e};
  SetLines(e, {"ab", "cd"});
  kb.Press(vk::F11);
  kb.Press(vk::F11, Shift());
  kb.Press(vk::LEFT, Ctrl());
  kb.Press(vk::RIGHT, ShiftCtrl());
  kb.Press(vk::TAB, Ctrl());
  kb.Press(vk::F1 + 4, {editor::TShiftKey::ssAlt});  // Alt may be up or down for the tool keys
  EXPECT_EQ(tools, (std::vector<int32_t>{11, 35, 48, 49, 48, 5}));
  // The report gives the key code in hex and the combination number: 7A is 122, F11, with nothing
  // held; 25 is 37, Left, with Ctrl as 4.
  EXPECT_EQ(reports[0], "  7A 0");
  EXPECT_EQ(reports[2], "  25 4");

  kb.Press('L', Ctrl());  // "FindNext" is no command: the key does nothing
  kb.Press('P', Ctrl());
  EXPECT_EQ(Texts(e), (Lines{"ab", "cd"}));
  kb.Press('B', ShiftCtrl());
  EXPECT_EQ(e.FSelectMode, editor::TSelectType::stStandard);
  kb.Press('B', Ctrl());
  EXPECT_EQ(e.FSelectMode, editor::TSelectType::stLine);
  kb.Press('A', Ctrl());
  EXPECT_EQ(Texts(e), (Lines{"abcd"}));
  kb.Press(vk::F1);
  EXPECT_TRUE(e.bZoomed());
  int finds = 0;
  e.FOnFindReq = [&](TCVTEditor&) { ++finds; };
  // Adding 10 here and 1 above makes 11 mean one call of each handler.
  e.FOnFindNextUpReq = [&](TCVTEditor&) { finds += 10; };
  kb.Press('F', Ctrl());
  kb.Press(vk::PAGEUP, ShiftCtrl());
  EXPECT_EQ(finds, 11);
}

TEST(KeyMap, LineRulesOfTheKeyMapText) {
  TCVTEditor e;
  // The first three columns take 1 for down, 0 for up and x for either. A key may be a name, a
  // decimal code or hex after $: $41 is 65, the code of A. Lines with a 2 in a state column, an
  // unknown key, code 0 or code 255 bind nothing.
  e.SetKeyMapping({
      "SHIFT ALT CTRL KEY ACTION",
      "x 0 1 PAGEUP FindNextUp",
      "0 0 1 $41 CopyToClip",
      "0 0 1 66 Undo",
      "0 0 1 255 Undo",
      "0 0 1 $0 Undo",
      "0 0 1 nokey Undo",
      "2 0 1 Z Undo",
      " ;0 0 1 Y Undo",
      ";0 0 1 X Undo",
      "x 0 0 pagedn pagedown",
      "0 0 1 Q NoSuchCommand",
      "0 0 1 W Undo",
      "0 0 1 W Redo extra words",
      "X 0 0 F2",
  });
  // Each combination owns 256 entries and is numbered by adding Shift 1, Alt 2 and Ctrl 4. Ctrl+Q
  // is 4 * 256 + 81 = 1105; Shift+Ctrl starts at 5 * 256.
  auto bound = [&](int combination, int key) { return e.DefKeyMap[static_cast<std::size_t>(combination * 256 + key)].Valid; };
  struct Binding {
    int combination, key;
    bool valid;
  } bindings[] = {
      {4, 33, true},  {5, 33, true},  {0, 33, false}, {6, 33, false}, {4, 65, true},  {4, 66, true},
      {4, 255, false}, {4, 0, false}, {4, 90, false}, {4, 89, false}, {4, 88, false}, {0, 34, true},
      {1, 34, true},  {4, 34, false}, {4, 81, true},  {0, 113, true}, {1, 113, true},
  };
  for (const Binding& b : bindings) EXPECT_EQ(bound(b.combination, b.key), b.valid) << b.combination << "/" << b.key;

  // Later lines win: Ctrl+W redoes rather than undoes.
  SetLines(e, {"ab"});
  e.InsertText("x");
  // Undo is called directly since Ctrl+Z is unbound here: its map line starts with 2.
  e.EditBegin();
  e.Undo();
  e.EditCommit();
  ASSERT_EQ(Texts(e), (Lines{"ab"}));
  Keyboard kb{e};
  kb.Press('W', Ctrl());
  EXPECT_EQ(Texts(e), (Lines{"xab"}));
  // A word that is no command still takes the key, which then does nothing.
  kb.Press('Q', Ctrl());
  EXPECT_EQ(Texts(e), (Lines{"xab"}));
  // The text keeps all 15 lines, also those that bound nothing.
  EXPECT_EQ(e.KeyMapping().size(), 15u);
}

class KeyMapFiles : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    SetLines(e, {"ab", "cd"});
  }
  std::string Write(const Lines& lines) {
    const std::string path = dir_ + "/keymap.dat";
    EXPECT_TRUE(platform::WriteTextLines(path, lines));
    return path;
  }
  TCVTEditor e;
  Keyboard kb{e};
};

TEST_F(KeyMapFiles, AFileReplacesTheDefaultTable) {
  EXPECT_TRUE(e.LoadDefKeys(Write({"; my keys", "0 0 1 J CombineLine"})));
  kb.Press('A', Ctrl());  // no longer bound
  EXPECT_EQ(Texts(e), (Lines{"ab", "cd"}));
  kb.Press('J', Ctrl());
  EXPECT_EQ(Texts(e), (Lines{"abcd"}));
  EXPECT_EQ(e.KeyMapping().size(), 129u);  // the text is untouched, and rebuilds the table when set
  e.SetKeyMapping(e.KeyMapping());
  EXPECT_TRUE(e.DefKeyMap[4 * 256 + 'A'].Valid);
  EXPECT_FALSE(e.DefKeyMap[4 * 256 + 'J'].Valid);
}

TEST_F(KeyMapFiles, AMissingOrUnreadableFileKeepsTheBuiltInMap) {
  EXPECT_FALSE(e.LoadDefKeys(dir_ + "/none.dat"));
  EXPECT_FALSE(e.LoadDefKeys(dir_));  // a folder cannot be read as a file
  EXPECT_FALSE(e.LoadDefKeys(""));
  kb.Press('A', Ctrl());
  EXPECT_EQ(Texts(e), (Lines{"abcd"}));
  EXPECT_FALSE(e.LoadKeys(dir_ + "/none.dat"));
  // A failed load must not leave a second table behind, since one would take over the keys.
  EXPECT_EQ(e.KeyMap, nullptr);
}

TEST_F(KeyMapFiles, TheSecondTableStartsAsACopyOfTheDefaultOne) {
  EXPECT_TRUE(e.LoadKeys(Write({"0 0 1 A DupLine"})));
  ASSERT_NE(e.KeyMap, nullptr);
  // Must come after LoadKeys, or the copy would lack Ctrl+Y and the check of that key would fail.
  e.SetKeyMapping({"0 0 0 DEL DeleteLine"});  // changes the default table only
  kb.Press('A', Ctrl());
  EXPECT_EQ(Texts(e), (Lines{"ab", "ab", "cd"}));
  kb.Press('Y', Ctrl());  // kept from the default table as it was when the copy was made
  EXPECT_EQ(Texts(e), (Lines{"ab", "cd"}));
  // With the copy gone, Del reaches the default table set above.
  e.ClearKeys();
  kb.Press(vk::DEL);
  EXPECT_EQ(Texts(e), (Lines{"cd"}));
}

TEST(KeyMap, AnotherObjectsHandlerGetsTheEditorAsSender) {
  TCVTEditor e;
  editor::TObject* sender = nullptr;
  e.AddDefKey(1, 2, [&](editor::TObject* s) { sender = s; }, vk::F1 + 1, 3);
  Keyboard kb{e};
  kb.Press(vk::F1 + 1, {editor::TShiftKey::ssShift, editor::TShiftKey::ssCtrl});
  EXPECT_EQ(sender, nullptr);  // Shift must be up
  kb.Press(vk::F1 + 1, Ctrl());
  EXPECT_EQ(sender, &e);
  uint16_t big = 300;
  // Without that check 300 would index past the 256 entries of its combination into those of the
  // next: 300 = 256 + 44.
  e.KeyDown(big, {});  // codes of 256 and above are ignored
}

}  // namespace
