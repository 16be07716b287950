/*
 * Assembles short sources with option statements and checks the controls they create and the
 * values their labels receive. A fake host stands in for the window: it records each requested
 * placement and hands back a widget whose value the test can change before assembling again. The
 * assembler's component list owns the widgets, while the host keeps plain pointers and a count of
 * those alive. That count shows when controls are reused, kept after a failed run or freed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AssemblyHarness.h"
#include "assembler/OptionComponents.h"

namespace {

using asmtest::AssemblyHarness;
using assembler::TOptionKind;
using assembler::TOptionPlacement;
using Codes = std::vector<int>;

// A window that measures every character as 7 pixels and lets the test set each control's value.
struct FakeWidget : assembler::TOptionWidget {
  explicit FakeWidget(long double v, int* alive) : value(v), alive(alive) { ++*alive; }
  ~FakeWidget() override { --*alive; }
  long double Value() const override { return value; }
  long double value;
  // Points at the host's counter, so the host must outlive its widgets.
  int* alive;
};

struct FakeHost : assembler::OptionHost {
  int32_t TextWidth(const std::string& text) override { return static_cast<int32_t>(text.size()) * 7; }
  std::unique_ptr<assembler::TOptionWidget> CreateOptionWidget(const TOptionPlacement& p) override {
    made.push_back(p);
    auto w = std::make_unique<FakeWidget>(p.Default, &alive);
    // Not an owning pointer: it dangles once the assembler drops the control, so tests may use it
    // only while that control is still in use.
    widgets.push_back(w.get());
    return w;
  }
  void ShowOptionsPage(bool visible) override { pageVisible = visible; }
  void SetAssembleGroupHeight(int32_t, int32_t height) override { groupHeight = height; }

  // Grows with each creation and never shrinks, so its size counts controls made over all runs,
  // while alive counts those that still exist.
  std::vector<TOptionPlacement> made;
  std::vector<FakeWidget*> widgets;  // in the order made
  int alive = 0;
  bool pageVisible = false;
  int32_t groupHeight = assembler::kAssembleGroupHeight;
};

struct OptionRig : AssemblyHarness {
  OptionRig() { A.OptionControls.Host = &host; }
  // The assembler belongs to the base class and is destroyed after the host member. Widgets left
  // in its list would then decrement a counter that no longer exists.
  ~OptionRig() { A.OptionControls.OptionComponentList.clear(); }  // before the host goes
  FakeHost host;
};

TEST(OptionControls, AControlIsMadeOnceAndItsValueReadOnLaterRuns) {
  OptionRig h;
  const std::vector<std::string> src{"DEBUG OPTIONBOOL 10, 10, \"Debug\", 1", " DB DEBUG"};
  ASSERT_TRUE(h.Run(src)) << h.Summary();
  EXPECT_EQ(h.Value("DEBUG"), 1);
  ASSERT_EQ(h.host.made.size(), 1u);  // one control for every pass of the run
  const TOptionPlacement& p = h.host.made[0];
  EXPECT_EQ(p.Kind, TOptionKind::Bool);
  EXPECT_EQ(p.Default, 1);
  EXPECT_EQ(p.Left, 10);
  EXPECT_EQ(p.Top, 10);
  // Five caption characters at 7 pixels plus 20 for the box.
  EXPECT_EQ(p.Width, 5 * 7 + 20);
  EXPECT_TRUE(h.host.pageVisible);

  h.host.widgets[0]->value = 0;  // the user unticks the box
  ASSERT_TRUE(h.Run(src));
  EXPECT_EQ(h.Value("DEBUG"), 0);
  EXPECT_EQ(h.Bytes(0, 2), "00 FF");
  EXPECT_EQ(h.host.made.size(), 1u);
}

TEST(OptionControls, AMovedStatementMakesANewControlAndTheOldOneGoesAfterASuccessfulRun) {
  OptionRig h;
  ASSERT_TRUE(h.Run({"XX OPTIONBOOL 10, 10, \"X\", 0"}));
  // The new Top makes this a different control, created before the undefined name fails the run,
  // so old and new exist side by side.
  EXPECT_FALSE(h.Run({"XX OPTIONBOOL 10, 40, \"X\", 0", " DB undefined_name"}));
  EXPECT_EQ(h.host.alive, 2);  // a failed run keeps every control
  ASSERT_TRUE(h.Run({"XX OPTIONBOOL 10, 40, \"X\", 0"}));
  EXPECT_EQ(h.host.alive, 1);
  EXPECT_EQ(h.host.made.back().Top, 40);
}

TEST(OptionControls, EachKindGivesItsValueToTheLabel) {
  OptionRig h;
  const std::vector<std::string> src{
      "N OPTIONINT 10, 10, \"Count\", 4",
      "F OPTIONFLOAT 10, 40, \"Gain\", 0.5",
      "L OPTIONLIST 10, 70, \"Pick\", \"A\", \"BB\"",
  };
  ASSERT_TRUE(h.Run(src)) << h.Summary();
  EXPECT_EQ(h.Value("N"), 4);
  EXPECT_DOUBLE_EQ(h.Symbol("F")->FltValue, 0.5);
  EXPECT_EQ(h.Symbol("F")->Mode, assembler::T_Float);
  EXPECT_EQ(h.Value("L"), 0);
  ASSERT_EQ(h.host.made.size(), 3u);
  EXPECT_EQ(h.host.made[0].Width, 100);
  // The label starts 14 pixels right of the edit, 10 + 100 + 14, and 2 below its top.
  EXPECT_EQ(h.host.made[0].LabelLeft, 124);
  EXPECT_EQ(h.host.made[0].LabelTop, 12);
  const TOptionPlacement& list = h.host.made[2];
  EXPECT_EQ(list.Items, (std::vector<std::string>{"A", "BB"}));
  // BB measures 14 pixels; 5 percent more is lost in integer division, so the width is 14 + 25 =
  // 39.
  EXPECT_EQ(list.Width, 14 * 105 / 100 + 25);  // the wider item
  EXPECT_EQ(list.LabelLeft, 10 + list.Width + 14);

  // An edit showing 2.5 gives 3 (the added 0.000001 breaks the tie), 1.5 gives 2.
  const struct {
    long double shown;
    int32_t value;
  } edits[] = {{2.5L, 3}, {1.5L, 2}, {-0.4L, 0}};
  for (const auto& e : edits) {
    h.host.widgets[0]->value = e.shown;
    // A list's value is the index of the chosen item, so 1 selects BB.
    h.host.widgets[2]->value = 1;
    ASSERT_TRUE(h.Run(src));
    EXPECT_EQ(h.Value("N"), e.value) << static_cast<double>(e.shown);
    EXPECT_EQ(h.Value("L"), 1);
  }
}

TEST(OptionControls, OptionSizePutsTheControlsThatFollowOnTheAssembleGroup) {
  OptionRig h;
  ASSERT_TRUE(h.Run({" OPTIONSIZE 40", "B OPTIONBOOL 0, 0, \"Here\", 0", "C OPTIONBOOL 5, 7, \"There\", 0",
                     "L OPTIONLIST 0, 0, \"List\", \"A\""}))
      << h.Summary();
  // The requested 40 is added to the normal height of 51.
  EXPECT_EQ(h.host.groupHeight, 91);
  ASSERT_EQ(h.host.made.size(), 3u);
  EXPECT_TRUE(h.host.made[0].bInGroupBox);
  // A control at 0, 0 gets a preset place in the group, and its Top depends on the kind: 16 for
  // the check box, 14 for the list. Other positions keep their Left and are moved down by the
  // normal group height, so 7 becomes 58.
  EXPECT_EQ(h.host.made[0].Left, 544);
  EXPECT_EQ(h.host.made[0].Top, 16);
  EXPECT_EQ(h.host.made[1].Left, 5);
  EXPECT_EQ(h.host.made[1].Top, 7 + 51);
  EXPECT_EQ(h.host.made[2].Top, 14);
  EXPECT_FALSE(h.host.pageVisible);
  // The last entry is the first control made, as its caption Here shows, so newer controls are
  // inserted ahead of it.
  const std::string key = h.A.OptionControls.OptionComponentList.back().Name;
  EXPECT_EQ(key, "[UAP]B0000005B0000000000000000HereBOOLEAN");

  // Freeing the controls also takes back the extra group height.
  assembler::FreeOptionComponents(h.A.OptionControls);
  EXPECT_EQ(h.host.alive, 0);
  EXPECT_EQ(h.host.groupHeight, 51);
}

// In the rows with DB A, the second error code is the proof: the lookup fails because the bad
// statement never defined its label.
TEST(OptionControls, ErrorsLeaveTheLabelUndefined) {
  const struct {
    const char* what;
    std::vector<std::string> source;
    Codes codes;
  } cases[] = {
      {"no label", {" OPTIONBOOL 1, 1, \"x\", 1"}, {assembler::errSyntax}},
      {"a missing default", {"A OPTIONBOOL 1, 1, \"x\"", " DB A"}, {assembler::errSyntax, assembler::errLabelNotFound}},
      {"a list without items", {"A OPTIONLIST 1, 1, \"x\"", " DB A"}, {assembler::errSyntax, assembler::errLabelNotFound}},
      {"OPTIONSIZE too large", {" OPTIONSIZE 5000"}, {assembler::errRange}},
      {"OPTIONSIZE below 0", {" OPTIONSIZE -1"}, {assembler::errRange}},
  };
  for (const auto& c : cases) {
    OptionRig h;
    EXPECT_FALSE(h.Run(c.source)) << c.what;
    EXPECT_EQ(h.errorCodes, c.codes) << c.what;
    EXPECT_EQ(h.host.alive, 0) << c.what;
  }
}

TEST(OptionControls, TheNumberOfControlsIsBounded) {
  OptionRig h;
  std::vector<std::string> src;
  // Runs one past the limit, and each statement has its own Top so that none can share a control.
  // Only the last one fails, and the controls already made stay.
  for (size_t i = 0; i <= assembler::kMaxOptionControls; ++i)
    src.push_back("O" + std::to_string(i) + " OPTIONBOOL 1, " + std::to_string(i) + ", \"x\", 1");
  EXPECT_FALSE(h.Run(src));
  EXPECT_EQ(h.errorCodes, Codes{assembler::errOutOfResources});
  EXPECT_EQ(h.host.alive, static_cast<int>(assembler::kMaxOptionControls));
}

// Without a window every control gives the value it would start with, as vesk-asm needs.
TEST(OptionControls, WithoutAHostEachControlTakesItsDefault) {
  // The plain harness sets no host, unlike OptionRig.
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"B OPTIONBOOL 1, 1, \"b\", 7", "N OPTIONINT 1, 2, \"n\", -3",
                     "F OPTIONFLOAT 1, 3, \"f\", 2.25", "L OPTIONLIST 1, 4, \"l\", \"p\", \"q\""}))
      << h.Summary();
  // The default of 7 is reduced to 1, as a check box has only two states.
  EXPECT_EQ(h.Value("B"), 1);
  EXPECT_EQ(h.Value("N"), -3);
  EXPECT_DOUBLE_EQ(h.Symbol("F")->FltValue, 2.25);
  EXPECT_EQ(h.Value("L"), 0);
}

}  // namespace
