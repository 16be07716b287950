// The debug port display without its window: modes and their sinks, the ports' settings, text and
// hex lines with their start- or end-of-message character, the time and port prefixes, and the
// decoders' lines, on a stepped clock.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "programmer/USB_Prog_DBG.h"
#include "shell/DebugPortDisplay.h"
#include "tests/programmer/LinkRig.h"

using linktest::Bytes;
using programmer::TParity;
using shell::DebugPortDisplay;

namespace {

// Keeps the display's callbacks in order of arrival. The tests compare whole vectors, so an extra
// or a missing line fails just as a wrong one does.
struct RecordingView : shell::DebugDisplayView {
  std::vector<std::string> lines;
  std::vector<int> changed;
  std::vector<std::string> reports;
  void AppendLine(const std::string& line) override { lines.push_back(line); }
  void PortControlsChanged(int port) override { changed.push_back(port); }
  void ProgReport(const std::string& line) override { reports.push_back(line); }
};

// The display is constructed from the view and from the base's link and clock, so view has to stay
// declared before display. Tests move time by adding milliseconds to clock.now.
struct DisplayRig : linktest::CaptureRig<programmer::TUSB_ProgDBG> {
  RecordingView view;
  DebugPortDisplay display{link.get(), view, clock.Source()};
  DisplayRig() {
    // The port and the two status frames bring the link to a state in which it may send. What it
    // wrote meanwhile is dropped, so that a test finds its own frames alone in written.
    link->ProvisionalPort = 1;
    Receive(0, 0, Bytes({'S', 0}));
    Receive(0, 0, Bytes({'S', 0}));
    written.clear();
  }
  // Bytes arriving on debug port 1 or 2, one frame each.
  void Port(uint8_t port, const std::vector<uint8_t>& bytes) {
    // Channel 2 carries both debug ports; the first data byte tells which port the rest belongs
    // to.
    std::vector<uint8_t> data = {port};
    data.insert(data.end(), bytes.begin(), bytes.end());
    Receive(0, 2, data);
  }
  // The lines shown, without their "[T ...] " or "[R ...] " prefix (blank lines kept).
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    // Cuts at the first "] ", so a decoder's own "[A>J] " tag after the prefix would stay. A line
    // that is not blank must have a prefix, because without a match npos + 2 wraps round to 1 and
    // would cut off one character.
    for (const auto& l : view.lines) out.push_back(l.empty() ? l : l.substr(l.find("] ") + 2));
    return out;
  }
  // The channel-2 messages sent, after letting every queued one out.
  std::vector<std::vector<uint8_t>> Sent() {
    // The link holds messages back until a status frame lets the next one go. Eight frames are
    // ample for the two messages, at most, that the tests here expect.
    for (int i = 0; i < 8; ++i) Receive(0, 0, Bytes({'S', 0}));
    std::vector<std::vector<uint8_t>> out;
    for (const auto& f : SentFrames()) {
      if (f.Channel == 2) out.push_back(f.Data);
    }
    // Cleared so that the next call returns just what was sent after this one.
    written.clear();
    return out;
  }
};

using Texts = std::vector<std::string>;
using Messages = std::vector<std::vector<uint8_t>>;

// Carriage return ends a line and line feed does not. With control characters hidden both vanish,
// giving "AB" and "C"; shown, the 13 closes the first line as {0D} and the 10 that follows it
// opens the second as {0A}.
TEST(DebugDisplay, TextModeLines) {
  struct Case {
    bool ctrl;
    Texts texts;
  };
  const Case cases[] = {{false, {"AB", "C"}}, {true, {"AB{0D}", "{0A}C{0D}"}}};
  for (const Case& c : cases) {
    DisplayRig rig;
    rig.display.bShowCtrlChars = c.ctrl;
    rig.display.SetDebugProtocol(1);
    rig.Port(1, Bytes({'A', 'B', 13, 10, 'C', 13}));
    EXPECT_EQ(rig.Texts(), c.texts) << c.ctrl;
  }
}

// The same string is passed in each round and must equal one character's text afterwards, so
// ShowAnsiChar replaces its content and does not append. The pairs sit on the borders of the
// printable range: 31 and 127 are written in braces, 32 and 126 as themselves.
TEST(DebugDisplay, ControlCharactersShown) {
  DisplayRig rig;
  std::string s;
  const std::pair<int, const char*> shown[] = {{0, "{00}"}, {31, "{1F}"}, {32, " "}, {126, "~"}, {127, "{7F}"}, {0xE9, "{E9}"}};
  rig.display.bShowCtrlChars = true;
  for (const auto& [b, text] : shown) {
    rig.display.ShowAnsiChar(uint8_t(b), s);
    EXPECT_EQ(s, text) << b;
  }
  rig.display.bShowCtrlChars = false;
  // With control characters hidden, just 13 and 10 of these give nothing. A zero byte still gives
  // a string of length one, which a plain "" literal could not express.
  const std::pair<int, std::string> plain[] = {{13, ""}, {10, ""}, {9, "\t"}, {0, std::string(1, '\0')}, {0xE9, "\xE9"}};
  for (const auto& [b, text] : plain) {
    rig.display.ShowAnsiChar(uint8_t(b), s);
    EXPECT_EQ(s, text) << b;
  }
}

TEST(DebugDisplay, HexModeLines) {
  DisplayRig rig;
  rig.display.SetDebugProtocol(2);
  rig.Port(1, Bytes({0x41, 0x42, 0x0D}));
  // The byte that ends the message is part of the line, and a finished line has no space after its
  // last byte.
  EXPECT_EQ(rig.Texts(), Texts{"41 42 0D"});

  // A character that starts messages shows what came before it, even nothing.
  rig.display.Port2.SOMText = "02";
  rig.display.Port2.bSOM = true;
  rig.display.UpdateDebugSerialPort2();
  // Clearing the view does not make the display forget that port 1 wrote last, hence the blank
  // line expected below.
  rig.view.lines.clear();
  rig.Port(2, Bytes({0x02, 0x41, 0x02, 0x42}));
  // The first 02 closes an empty message, the second closes "02 41 ". A line cut off by a start
  // character keeps its trailing space, and "02 42 " stays in the buffer until another 02 arrives.
  EXPECT_EQ(rig.Texts(), (Texts{"", "", "02 41 "}));  // the port changed: a blank line first
  EXPECT_EQ(rig.display.DBG_Rx2Str, "02 42 ");
}

// Input without an end character must not grow the buffer for good: at kDebugLineLimit characters
// the line is shown as it is, and the 10 left over begin the next one.
TEST(DebugDisplay, PartialLinesAreBounded) {
  DisplayRig rig;
  rig.display.SetDebugProtocol(1);
  rig.Port(1, std::vector<uint8_t>(shell::kDebugLineLimit + 10, 'x'));
  ASSERT_EQ(rig.view.lines.size(), 1u);
  EXPECT_EQ(rig.Texts()[0].size(), shell::kDebugLineLimit);
  EXPECT_EQ(rig.display.DBG_Rx1Str, std::string(10, 'x'));
}

// The prefix gives the time since the line shown before, whichever port that was on, not the time
// of day: 1234 ms gives 1.234, then 5 ms gives 0.005. The number is padded to nine characters, and
// 123456.789 with its ten widens the prefix instead of being cut.
TEST(DebugDisplay, PrefixesAndPortChanges) {
  DisplayRig rig;
  rig.clock.now += 1234;
  rig.display.ShowDbgRx2Str("first of port 2");
  rig.clock.now += 5;
  rig.display.ShowDbgRx2Str("second");
  rig.clock.now += 60000;
  rig.display.ShowDbgRx1Str("port 1");
  rig.clock.now += 123456789;
  rig.display.ShowDbgRx1Str("much later");
  // A blank line marks a change of port. The display starts as if port 1 had written last, so a
  // first line on port 2 gets one too.
  EXPECT_EQ(rig.view.lines, (Texts{"", "[R     1.234] first of port 2", "[R     0.005] second", "",
                                   "[T    60.000] port 1", "[T 123456.789] much later"}));

  // The first line of port 1 after start-up has no blank line before it.
  DisplayRig fresh;
  fresh.display.ShowDbgRx1Str("x");
  EXPECT_EQ(fresh.view.lines, Texts{"[T     0.000] x"});
}

// The C library's printf takes its decimal sign from the process locale. The test builds a German
// locale in a temporary folder, since the machine may have none installed, and skips itself where
// that can't be done.
TEST(DebugDisplay, DecimalPointWhateverTheLocale) {
  const std::string dir = std::string(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp/") + "locale";
  const std::string build = "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' > /dev/null 2>&1";
  if (std::system(("mkdir -p '" + dir + "' && " + build).c_str()) != 0) GTEST_SKIP() << "no localedef";
  setenv("LOCPATH", dir.c_str(), 1);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE could not be made";
  char printed[32];
  std::snprintf(printed, sizeof printed, "%.1f", 1.5);
  EXPECT_STREQ(printed, "1,5");  // the locale is really in force
  EXPECT_EQ(shell::FormatSeconds(2.5), "    2.500");
  DisplayRig rig;
  rig.clock.now += 1500;
  rig.display.ShowDbgRx1Str("x");
  // The locale belongs to the whole process, so it is put back before the last check; the line was
  // already formatted under the German one.
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  EXPECT_EQ(rig.view.lines, Texts{"[T     1.500] x"});
}

// Choosing a decoder overwrites the settings of both ports, tells the view about each and sends
// them to the programmer.
TEST(DebugDisplay, DecoderModesForceTheBoardSettings) {
  DisplayRig rig;
  rig.display.SetDebugProtocol(5);  // "L1 - AVR<->Jennic"
  EXPECT_EQ(rig.view.changed, (std::vector<int>{1, 2}));
  EXPECT_EQ(rig.display.Port1.Baud, 38400);
  EXPECT_EQ(rig.display.Port2.Stop, 1);
  EXPECT_EQ(rig.display.Port2.Parity, TParity::NoParity);
  // One message is on its way and port 2's is still queued. Its data is '1' for the port, 1 stop
  // bit, the baud rate with the low byte first (38400 = 0x009600, so 00 96 00) and 'N' for no
  // parity.
  ASSERT_EQ(rig.written.size(), 1u);
  EXPECT_EQ(rig.written[0], Bytes({0xA7, 0x02, 0x06, 0x00, 0x31, 0x01, 0x00, 0x96, 0x00, 0x4E, 0x42, 0x64}));
  EXPECT_EQ(rig.Sent(), (Messages{Bytes({'1', 1, 0x00, 0x96, 0x00, 'N'}), Bytes({'2', 1, 0x00, 0x96, 0x00, 'N'})}));

  // Plain text afterwards keeps the forced values and sends them again.
  rig.display.SetDebugProtocol(1);
  EXPECT_EQ(rig.Sent(), (Messages{Bytes({'1', 1, 0x00, 0x96, 0x00, 'N'}), Bytes({'2', 1, 0x00, 0x96, 0x00, 'N'})}));
  // Still the two calls from the decoder mode: text mode changed no value, so the controls were
  // not told again.
  EXPECT_EQ(rig.view.changed.size(), 2u);

  // Baud and stop bits are rounded; "No Debugging" sends nothing.
  rig.display.Port1.Baud = 115199.5;
  rig.display.Port1.Stop = 1.6;
  rig.display.Port1.Parity = TParity::EvenParity;
  rig.display.UpdateDebugSerialPort1();
  rig.display.SetDebugProtocol(0);
  EXPECT_EQ(rig.Sent(), (Messages{Bytes({'1', 2, 0x00, 0xC2, 0x01, 'E'})}));
}

TEST(DebugDisplay, ModeChangesAndPartialLines) {
  DisplayRig rig;
  EXPECT_FALSE(rig.link->DBG_OnRx1);  // dropped until a mode is chosen
  EXPECT_FALSE(rig.link->DBG_OnRx2);
  rig.display.SetDebugProtocol(1);
  rig.Port(1, Bytes("part"));
  rig.display.SetDebugProtocol(0);
  rig.Port(1, Bytes({'x', 13}));  // dropped: no sink
  // Mode 0 takes the sink away but leaves the unfinished line in place; it is the next choice of a
  // mode that empties it, so "part" can't run into the "y" line.
  EXPECT_EQ(rig.display.DBG_Rx1Str, "part");
  EXPECT_FALSE(rig.link->DBG_OnRx1);
  rig.display.SetDebugProtocol(1);
  EXPECT_EQ(rig.display.DBG_Rx1Str, "");
  rig.Port(1, Bytes({'y', 13}));
  EXPECT_EQ(rig.Texts(), Texts{"y"});

  // A number outside the known modes is reported, yet text still gets through afterwards: both z
  // lines arrive.
  for (int bad : {9, -1}) {
    rig.display.SetDebugProtocol(bad);
    rig.Port(1, Bytes({'z', 13}));
  }
  EXPECT_EQ(rig.view.reports, (Texts{"Not yet supported", "Not yet supported"}));
  EXPECT_EQ(rig.Texts(), (Texts{"y", "z", "z"}));
}

// The text is read as hexadecimal without a prefix. Empty text, signs, blanks before or after, and
// other characters all fall back to 13, the carriage return, and "1FF" comes out as FF.
TEST(DebugDisplay, SOMTexts) {
  const std::pair<const char*, int> cases[] = {{"0D", 13}, {"G1", 13}, {"7", 7}, {"", 13}, {"0a", 10},
                                               {"1FF", 0xFF}, {" 2", 13}, {"2 ", 13}, {"-1", 13}};
  for (const auto& [text, value] : cases) EXPECT_EQ(shell::SOMCharFromText(text), value) << text;
  DisplayRig rig;
  rig.display.Port1.SOMText = "G1";
  rig.display.Port1.bSOM = true;
  rig.display.UpdateDebugSerialPort1();
  EXPECT_EQ(rig.display.DBG1_SOM_Char, 13);
  EXPECT_TRUE(rig.display.DBG1_SOMChar_Is_SOM);
}

TEST(DebugDisplay, DecodedLinesOfBothPorts) {
  DisplayRig rig;
  rig.display.SetDebugProtocol(5);
  rig.clock.now += 250;
  rig.Port(1, Bytes({0xA7, 0x05, 0x60, 0xF4}));
  rig.clock.now += 20;
  rig.Port(2, Bytes({0xA7, 0x06, 0x61}));
  // The last byte of a message begun in the call before; one line comes out for both parts, so the
  // decoder keeps its state from frame to frame.
  rig.Port(2, Bytes({0xF2}));
  EXPECT_EQ(rig.view.lines, (Texts{"[T     0.250] [A>J] maTest", "", "[R     0.020] [J>A] mjTestAck"}));

  // The bootloader decoders: one cut-off message each, then Reset.
  rig.display.SetDebugProtocol(8);
  rig.view.lines.clear();
  rig.Port(1, Bytes({0x05, 0x32}));
  rig.Port(2, Bytes({0x05}));
  // One click has to drop the cut-off bytes of both ports: afterwards each port decodes a complete
  // message from its first byte.
  rig.display.btnResetP1Click();
  rig.Port(1, Bytes({0x02, 0x32, 0x30}));
  rig.Port(2, Bytes({0x02, 0x07, 0x05}));
  EXPECT_EQ(rig.Texts(), (Texts{"", "Chip ID Request ", "", "Flash Erase Request "}));
}

// A display without a link must take a mode and show lines all the same. The bytes go straight to
// the text sink here, and the clock stands still, so the time stays 0.000.
TEST(DebugDisplay, WithoutAProgrammerLinesStillShow) {
  RecordingView view;
  DebugPortDisplay display(nullptr, view, [] { return 0ull; });
  display.SetDebugProtocol(5);
  display.DBG1_AsciiByte('k');
  display.DBG1_AsciiByte(13);
  EXPECT_EQ(view.lines, Texts{"[T     0.000] k"});

  // A link given later starts dropped and takes the next mode.
  linktest::CaptureRig<programmer::TUSB_ProgDBG> rig;
  display.SetProgrammer(rig.link.get());
  EXPECT_FALSE(rig.link->DBG_OnRx1);
  display.SetDebugProtocol(1);
  rig.link->DBG_OnRx1('m');
  rig.link->DBG_OnRx1(13);
  EXPECT_EQ(view.lines.back(), "[T     0.000] m");
  EXPECT_EQ(rig.written.size(), 1u);  // port 1's settings; port 2's wait for a free channel
}

}  // namespace
