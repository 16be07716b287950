// The "Programmer" and "Vars" pages offscreen against the simulated programmer on a loopback: the
// buttons run the page's logic and are disabled while a command runs, the edits follow the logic,
// the watch rows show the target's RAM and the send rows write into it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QCoreApplication>

#include <map>

#include "QtApp.h"
#include "programmer/DebugRamLink.h"
#include "shell/qt/ProgrammerPage.h"
#include "shell/qt/VarsPage.h"
#include "tests/programmer/LinkRig.h"

namespace {

using shell::DeviceProgrammer;
using shell::ProgrammerPage;
using shell::VarsPage;

// Members are built in the order they are declared, so the Qt application exists before the page,
// which is a widget, and the logic exists before the page that refers to it. Moving appReady below
// the page would create a widget with no application. The comma expression is there only to run
// App() at that point.
struct ProgRig : linktest::LoopbackRigFor<programmer::TUSB_ProgDBG> {
  bool appReady = (shelltest::App(), true);
  assembler::MemoryImages images;
  assembler::PartModelState parts;
  DeviceProgrammer logic{*link, images, parts};
  int codeViews = 0;
  ProgrammerPage page{logic, *link, [this] { ++codeViews; }};
  QStringList MemoLines() const { return page.mProgRpt()->toPlainText().split(QLatin1Char('\n')); }
};

// One click carries out the whole write before it returns, so the checks after it need no waiting.
// The fill wraps at 256, so address 256 holds 0 again, and the settings bytes 2C 01, low byte
// first, give the length $012C = 300.
TEST(ProgrammerPage, WriteAVRRunsTheSequenceWithTheButtonsDisabled) {
  ProgRig rig;
  EXPECT_FALSE(rig.page.Button("btnWriteAVR")->isEnabled());  // not connected
  ASSERT_TRUE(rig.Connect());
  rig.page.OnProgConnectChange(true);
  ASSERT_TRUE(rig.page.Button("btnWriteAVR")->isEnabled());
  for (uint32_t a = 0; a < 300; ++a) rig.images.FlashImage[a] = static_cast<uint8_t>(a);
  rig.images.ProgSettingsImage[32] = 0x2C;
  rig.images.ProgSettingsImage[33] = 0x01;  // 300 bytes
  int steps = 0;
  int enabledDuring = 0;
  int maxProgress = 0;
  // The pump hook is where the test can look at the page while the command is still running. It
  // also has to call Step itself, so that the simulated side goes on answering while the command
  // waits.
  rig.link->Pump.SetHook([&](unsigned) {
    rig.Step();
    ++steps;
    if (rig.page.Button("btnResetAVR")->isEnabled() || rig.page.Button("btnWriteAVR")->isEnabled()) ++enabledDuring;
    maxProgress = std::max(maxProgress, rig.page.pb1()->value());
  });
  rig.page.Button("btnWriteAVR")->click();
  // Without this check a hook that never ran would leave enabledDuring at zero and the next line
  // would pass for nothing.
  EXPECT_GT(steps, 0);
  EXPECT_EQ(enabledDuring, 0);
  EXPECT_GT(maxProgress, 0);
  EXPECT_TRUE(rig.page.Button("btnResetAVR")->isEnabled());
  EXPECT_TRUE(rig.page.Button("btnWriteAVR")->isEnabled());
  for (uint32_t a = 0; a < 300; ++a) ASSERT_EQ(rig.sim.Avr.Flash[a], static_cast<uint8_t>(a)) << a;
  EXPECT_TRUE(rig.MemoLines().contains(QStringLiteral("AVR flash written")));
  EXPECT_TRUE(rig.MemoLines().contains(QStringLiteral("FLASH size set to $00012C")));
}

// Takes the edits through both directions: a size read from the device appears in the edits, and
// text set in an edit reaches the logic at once, with no further signal from the test.
TEST(ProgrammerPage, EditsFollowTheLogicAndTheMemoClearsOnADoubleClick) {
  ProgRig rig;
  ASSERT_TRUE(rig.Connect());
  rig.page.Button("btnResetAVR")->click();
  EXPECT_EQ(rig.MemoLines().last(), QStringLiteral("Returned TRUE"));
  rig.page.Button("btnReadAVRSize")->click();
  // The lengths are hexadecimal: 02000 is 8192 bytes of flash and 0200 is 512 bytes of EEPROM.
  EXPECT_EQ(rig.page.Edit("eAVRFlashReadLength")->text(), QStringLiteral("02000"));
  EXPECT_EQ(rig.page.Edit("eAVREEROMReadLength")->text(), QStringLiteral("0200"));
  rig.page.Edit("eAVRFlashReadLength")->setText(QStringLiteral("100"));
  EXPECT_EQ(rig.logic.Edits.eAVRFlashReadLength, "100");
  // Address $20 lies inside the shortened read of $100 bytes, so the marker must turn up in the
  // flash image, and the page must ask for one refresh of the code view.
  rig.sim.Avr.Flash[0x20] = 0x3C;
  rig.page.Button("btnReadAVRFLASH")->click();
  EXPECT_EQ(rig.images.FlashImage[0x20], 0x3C);
  EXPECT_EQ(rig.codeViews, 1);
  QWidget* viewport = rig.page.mProgRpt()->viewport();
  // A text edit receives its mouse events through its viewport, so the double click is sent there
  // and not to the edit itself. sendEvent delivers it before returning and does not take
  // ownership, which lets the event live on the stack.
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier, shelltest::TestMouse());
  QCoreApplication::sendEvent(viewport, &click);
  EXPECT_TRUE(rig.page.mProgRpt()->toPlainText().isEmpty());
}

TEST(ProgrammerPage, UpdateButtonsShowOnlyWithTheirBoxAndFileErrorsGoToTheWindow) {
  ProgRig rig;
  // isVisible is true only when the parents are shown as well, so without this the first two
  // checks would prove nothing and the later ones would fail.
  rig.page.show();
  EXPECT_FALSE(rig.page.Button("btnSetInternal")->isVisible());
  EXPECT_FALSE(rig.page.Button("btnUpdateProgrammer")->isVisible());
  rig.page.findChild<QCheckBox*>(QStringLiteral("cbProgrammerUpdates"))->setChecked(true);
  EXPECT_TRUE(rig.page.Button("btnSetInternal")->isVisible());
  EXPECT_TRUE(rig.page.Button("btnUpdateProgrammer")->isVisible());
  std::string error;
  rig.page.OnError = [&](const std::string& e) { error = e; };
  // The folder does not exist, so the save must fail, and the message has to name the path that
  // was tried.
  rig.page.Edit("eAVRFlashFile")->setText(QStringLiteral("/nonexistent-folder/flash.bin"));
  rig.page.Button("btnSaveFLASH")->click();
  EXPECT_NE(error.find("/nonexistent-folder/flash.bin"), std::string::npos) << error;
  // No connection is made in this test, so choosing the voltage must reach the logic without a
  // device.
  rig.page.Button("btnSet3_3V")->click();
  EXPECT_EQ(rig.logic.ProgVoltage, 3.3);
}

// The Vars page on the debug channel of a loopback link, with a symbol table of three variables.
struct VarsRig : linktest::LoopbackRigFor<programmer::TUSB_ProgDBG> {
  bool appReady = (shelltest::App(), true);
  programmer::TDebugRamLink ram{*link};
  programmer::ShowVariables logic;
  // Each symbol is an address and a size in bytes, and the three regions do not touch: $100-$101,
  // $120-$124 and $130-$133.
  std::map<std::string, programmer::TVarSymbol> symbols = {
      {"bytes5", {0x120, 5}}, {"word", {0x100, 2}}, {"text", {0x130, 4}}};
  // One entry for each write the link makes, in order, so a frame can be looked up after the
  // simulator has had it.
  std::vector<std::vector<uint8_t>> written;
  VarsPage* page = nullptr;

  // The logic gets its link and its symbol lookup before the page is built on it, and the name
  // lists are filled before ShowPage puts them into the boxes.
  VarsRig() {
    logic.Link = &ram;
    logic.FindVariable = [this](const std::string& name) -> std::optional<programmer::TVarSymbol> {
      const auto it = symbols.find(name);
      if (it == symbols.end()) return std::nullopt;
      return it->second;
    };
    page = new VarsPage(logic);
    link->DBG_OnReadRAM = [this](bool ok) { page->ShowRegionRead(ok); };
    // The earlier handler is copied before it is replaced, since the new one must still pass the
    // bytes on to the simulator; calling link->OnWriteBuf from inside would call itself without
    // end.
    auto toSim = link->OnWriteBuf;
    link->OnWriteBuf = [this, toSim](const uint8_t* buf, int32_t count) {
      written.emplace_back(buf, buf + count);
      return toSim(buf, count);
    };
    logic.RefreshVarNameLists({"word", "bytes5", "text"});
    page->ShowPage();
  }
  // The destructor body runs before the members are destroyed, so the page goes while the logic it
  // was built on still exists.
  ~VarsRig() { delete page; }

  // The first word on the channel wakes the device's idle replies, which keep the sweep going (the
  // window's debug page sets the ports up on every connection).
  bool ConnectDebug() {
    if (!Connect()) return false;
    link->DBG_DebugOnISPPins(false);
    return true;
  }

  // Matches a whole write byte for byte, framing and closing bytes included, so a frame split over
  // two writes would not be found.
  bool Wrote(const std::vector<uint8_t>& frame) const {
    return std::find(written.begin(), written.end(), frame) != written.end();
  }
};

// The same bytes 1 to 5 read 05040302:01 in format 0, highest address first, and 01020304:05 in
// format 1, lowest first. Format 7 ends the text at its zero byte, while format 6 goes on and
// shows that byte as [00]. The last two rows pair a variable with a format that does not take its
// size, and must show a message instead of a value.
TEST(VarsPage, RowsShowTheTargetsRamInTheirFormats) {
  VarsRig rig;
  ASSERT_TRUE(rig.ConnectDebug());
  const uint8_t five[] = {1, 2, 3, 4, 5};
  std::copy(std::begin(five), std::end(five), rig.sim.Debug.Ram.begin() + 0x120);
  const uint8_t text[] = {'H', 'i', 0, 'x'};
  std::copy(std::begin(text), std::end(text), rig.sim.Debug.Ram.begin() + 0x130);
  EXPECT_EQ(rig.page->cobVar(1)->count(), 4);  // sorted names and an empty item
  EXPECT_EQ(rig.page->cobVar(1)->itemText(0), QStringLiteral("bytes5"));
  const struct {
    const char* name;
    int format;
    const char* shown;
  } rows[] = {{"bytes5", 0, "05040302:01"}, {"bytes5", 1, "01020304:05"}, {"text", 7, "Hi"},
              {"text", 6, "Hi[00]x"},     {"word", 8, "Illegal Size"}, {"bytes5", 2, "Unknown size"}};
  int n = 1;
  for (const auto& row : rows) {
    rig.page->cobVar(n)->setCurrentText(QString::fromLatin1(row.name));
    rig.page->cobType(n)->setCurrentIndex(row.format);
    ++n;
  }
  // Six rows name three variables, yet each region is listed once, in address order, with address
  // and size in hexadecimal.
  EXPECT_EQ(rig.page->mDbgVar()->toPlainText(), QStringLiteral("0100 0002\n0120 0005\n0130 0004"));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.page->eVar(1)->text() == QStringLiteral("05040302:01"); }));
  n = 1;
  for (const auto& row : rows) EXPECT_EQ(rig.page->eVar(n++)->text(), QString::fromLatin1(row.shown)) << row.name;
  EXPECT_TRUE(rig.page->eVar(7)->text().isEmpty());

  // The RAM changes on the target: the next sweep shows it.
  rig.sim.Debug.Ram[0x120] = 0xAA;
  // Format 0 puts the lowest address last, so the changed byte at $120 appears behind the colon.
  ASSERT_TRUE(rig.RunUntil([&] { return rig.page->eVar(1)->text() == QStringLiteral("05040302:AA"); }));
}

// With the LE box clear, 1234 goes out as typed, 12 to $100 and 34 to $101; with it set the two
// bytes change places. In the expected frame 02 is the channel, 06 00 the length of the data, and
// 00 01 the address $0100, low byte first, followed by the count 02 and the bytes. The last two
// bytes of the frame differ between the two sends because the data does.
TEST(VarsPage, SendWritesTheBytesInTheirOrder) {
  VarsRig rig;
  ASSERT_TRUE(rig.ConnectDebug());
  rig.page->cobVar(1)->setCurrentText(QStringLiteral("word"));
  rig.page->cobSend(1)->setCurrentText(QStringLiteral("word"));
  rig.page->eSend(1)->setText(QStringLiteral("1234"));
  rig.page->btnSend(1)->click();
  ASSERT_TRUE(rig.RunUntil([&] { return rig.sim.Debug.Ram[0x100] == 0x12; }));
  EXPECT_EQ(rig.sim.Debug.Ram[0x101], 0x34);
  EXPECT_TRUE(rig.Wrote({0xA7, 0x02, 0x06, 0x00, 0x57, 0x00, 0x01, 0x02, 0x12, 0x34, 0xBB, 0x31}));

  rig.page->cbSendLE(1)->setChecked(true);
  rig.page->btnSend(1)->click();
  ASSERT_TRUE(rig.RunUntil([&] { return rig.sim.Debug.Ram[0x100] == 0x34; }));
  EXPECT_EQ(rig.sim.Debug.Ram[0x101], 0x12);
  EXPECT_TRUE(rig.Wrote({0xA7, 0x02, 0x06, 0x00, 0x57, 0x00, 0x01, 0x02, 0x34, 0x12, 0x20, 0x8B}));
  // Row 1 watches the same variable, so memory 34 12 shown low byte first comes back as the 1234
  // that was typed.
  ASSERT_TRUE(rig.RunUntil([&] { return rig.page->eVar(1)->text() == QStringLiteral("1234"); }));
}

// Needs no connection, since it only moves settings between the controls and the logic. VarRows is
// indexed by row number, so row 2 is element 2, while Page.Watch counts from zero and holds the
// same row in element 1.
TEST(VarsPage, TheControlsAndTheLogicAgree) {
  VarsRig rig;
  rig.page->cobVar(2)->setCurrentText(QStringLiteral("text"));
  rig.page->cobType(2)->setCurrentIndex(6);
  rig.page->cbClipVarLength()->setChecked(true);
  rig.page->eMaxVarLength()->setText(QStringLiteral("3"));
  EXPECT_EQ(rig.logic.VarRows()[2].Size, 3u);  // clipped
  EXPECT_EQ(rig.page->mDbgVar()->toPlainText(), QStringLiteral("0130 0003"));
  // The settings in logic.Page are compared only after TakePage, which brings the state of the
  // controls into them.
  rig.page->TakePage();
  EXPECT_EQ(rig.logic.Page.Watch[1].Var.Name(), "text");
  EXPECT_EQ(rig.logic.Page.Watch[1].Type, 6);

  // A new assembly without the variable: the row is emptied.
  rig.logic.RefreshVarNameLists({"word"});
  // ShowPage brings the new name list into the boxes: text is gone, so row 2 has no selection, and
  // word and the empty item remain.
  rig.page->ShowPage();
  EXPECT_EQ(rig.page->cobVar(2)->currentIndex(), -1);
  EXPECT_EQ(rig.page->cobVar(2)->count(), 2);
}

}  // namespace
