/*
 * Checks how settings travel between a window's controls, a store and a text file laid out like a
 * registry. Values are kept under composed keys, as text: integers in sixteen hex digits, strings
 * with escapes. Reads fall back from the full key to shorter ones, while writes touch the full key
 * only. The store first extracts from the file into the controls and later saves the controls
 * back, and it remembers what it read for controls that don't exist. The file tests each work in a
 * folder of their own and compare the exact lines, so a change of format shows up here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/TextFile.h"
#include "shell/CVTRegistry.h"
#include "shell/Settings.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using namespace shell;

const std::string kFull = "software\\Corvane\\Vesk AVR\\_v1.00\\_users\\App";

TEST(RegKeys, AreComposedFromKeyVersionAndUser) {
  EXPECT_EQ(MakeRegKey(kRegKey, kRegVersion, kRegUser), kFull);
  EXPECT_EQ(MakeRegUserKey(kRegKey, kRegUser), "software\\Corvane\\Vesk AVR\\_users\\App");
  EXPECT_EQ(MakeRegVersionKey(kRegKey, kRegVersion), "software\\Corvane\\Vesk AVR\\_v1.00");
  // An empty version or user adds no part to the key, while an empty base key is replaced by the
  // dummy path checked below.
  EXPECT_EQ(MakeRegKey(kRegKey, "", ""), kRegKey);
  EXPECT_EQ(MakeRegKey("", "v2", ""), "software\\dummy\\dummy\\_v2");
}

TEST(RegValues, IntegersAreSixteenHexDigitsAndTextsConvertAsTheyCan) {
  // Negative numbers are written in two's complement, so -8 becomes FFFFFFFFFFFFFFF8 and reads
  // back as -8 rather than as a huge positive number.
  EXPECT_EQ(EncodeInt64(-8), "$FFFFFFFFFFFFFFF8");
  EXPECT_EQ(EncodeInt64(9), "$0000000000000009");
  EXPECT_EQ(EncodeInt64(INT64_MIN), "$8000000000000000");
  // The default -99 is no case's real value, so it marks a refused text. Leading spaces, a sign
  // and both hex prefixes are accepted. A trailing space, a lone $, a decimal one above INT64_MAX
  // and a seventeenth hex digit are refused whole, with no partial or wrapped result.
  const struct {
    const char* text;
    int64_t value;
  } cases[] = {
      {"$FFFFFFFFFFFFFFF8", -8}, {"12", 12}, {"-12", -12}, {"  7", 7}, {"$1f", 31}, {"0x10", 16},
      {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN},
      {"abc", -99}, {"", -99}, {"12 ", -99}, {"$", -99}, {"9223372036854775808", -99}, {"$10000000000000000", -99},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToInt64Def(c.text, -99), c.value) << c.text;
}

TEST(RegValues, EscapesKeepEveryByte) {
  // Holds what could break a line-based file: a backslash, both line end characters, a control
  // byte, a byte above 127, and the space and equals sign that also occur around names.
  const std::string odd = std::string("a\\b\r\nc\x01\xff =x", 11);
  // The backslash itself has to be doubled, otherwise a text holding a backslash and an r would
  // read back as a carriage return.
  EXPECT_EQ(EscapeSettingValue("a\\b\r\n"), "a\\\\b\\r\\n");
  EXPECT_EQ(UnescapeSettingValue(EscapeSettingValue(odd)), odd);
}

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test, so tests don't meet each other's files. It is
    // removed first as well, in case an earlier run ended before TearDown.
    dir = fs::path(testing::TempDir()) / (std::string("vesk_settings_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "settings.ini").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  std::string path;
};

TEST_F(SettingsFileTest, AReadFallsBackOverTheShorterKeysInTheirOrder) {
  SettingsFile f(path);
  // The full key is missing here, so each read has to fall back. "Both" shows that the user key
  // comes before the version key, and "OnlyVersion" that the version key comes before the bare
  // one.
  f.Parse({"[software\\Corvane\\Vesk AVR\\_users\\App]", "OnlyUser=u", "Both=user",
           "[software\\Corvane\\Vesk AVR\\_v1.00]", "OnlyVersion=v", "Both=version",
           "[software\\Corvane\\Vesk AVR]", "OnlyBare=b", "OnlyVersion=bare"});
  std::string v;
  const struct {
    const char* name;
    const char* value;
  } cases[] = {{"OnlyUser", "u"}, {"Both", "user"}, {"OnlyVersion", "v"}, {"OnlyBare", "b"}, {"None", "dflt"}};
  for (const auto& c : cases) {
    RegReadString(f, kRegKey, kRegVersion, c.name, v, "dflt", kRegUser);
    EXPECT_EQ(v, c.value) << c.name;
  }
  // Once written, the full key hides the user key's value, which itself stays "u".
  ASSERT_TRUE(RegWriteString(f, kRegKey, kRegVersion, "OnlyUser", "full", kRegUser));
  RegReadString(f, kRegKey, kRegVersion, "OnlyUser", v, "", kRegUser);
  EXPECT_EQ(v, "full");
  EXPECT_TRUE(RegReadStringAt(f, MakeRegUserKey(kRegKey, kRegUser), "OnlyUser", v));
  EXPECT_EQ(v, "u");  // writes go to the full key only
}

TEST_F(SettingsFileTest, AFileEditedByHandLoadsAndKeepsWhatItCantRead) {
  const Lines text = {"; my settings", "", "[SOFTWARE\\corvane\\vesk avr\\_V1.00\\_USERS\\app]",
                      "  bioWarnings = 0", "# a note", "Unknown=thing", "garbage line", "FormLeft=12",
                      "FormTop=abc", "", "[Other]", "x=1"};
  ASSERT_TRUE(platform::WriteTextLines(path, text));
  SettingsFile f(path);
  ASSERT_TRUE(f.Load());
  // Section and value names match in any letter case, and the spaces around the name and the
  // equals sign are ignored. The text 0 reads as false although the default is true.
  EXPECT_FALSE(RegReadBool(f, kRegKey, kRegVersion, "bIOWarnings", true, kRegUser));
  EXPECT_EQ(RegReadInt64(f, kRegKey, kRegVersion, "formleft", 100, kRegUser), 12);
  // "abc" is no number, so the read gives the default and leaves the line in the file alone.
  EXPECT_EQ(RegReadInt64(f, kRegKey, kRegVersion, "FormTop", 100, kRegUser), 100);
  EXPECT_EQ(f.Text(), text);  // nothing changed, nothing rewritten
  // An existing value is replaced on its own line. A new one goes after the last entry of its
  // section, before the blank line that precedes [Other]; 640 is written as hex 280.
  RegWriteInt64(f, kRegKey, kRegVersion, "FormTop", 5, kRegUser);
  RegWriteInt64(f, kRegKey, kRegVersion, "FormWidth", 640, kRegUser);
  ASSERT_TRUE(f.Save());
  SettingsFile again(path);
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.Text(), (Lines{"; my settings", "", "[SOFTWARE\\corvane\\vesk avr\\_V1.00\\_USERS\\app]",
                                 "  bioWarnings = 0", "# a note", "Unknown=thing", "garbage line", "FormLeft=12",
                                 "FormTop=$0000000000000005", "FormWidth=$0000000000000280", "", "[Other]", "x=1"}));
}

TEST_F(SettingsFileTest, AFileThatCantBeWrittenIsReportedAndTheOldOneKept) {
  // A folder where the file should be: the rename over it fails, whoever runs the test.
  fs::create_directories(dir / "settings.ini" / "old");
  SettingsFile f(path);
  RegWriteString(f, kRegKey, kRegVersion, "InitialFile", "x.asm", kRegUser);
  std::string error;
  EXPECT_FALSE(f.Save(&error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::is_directory(dir / "settings.ini" / "old"));
  // A failed save must not leave a temporary file beside the target.
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "settings.ini");
  fs::remove_all(dir / "settings.ini");
  platform::WriteTextLines((dir / "settings.ini").string(), {"[k]", "a=1"});
  // Here the parent of the path is an ordinary file, so no file can be created below it. The save
  // has to fail and leave that file's bytes as they were.
  SettingsFile under((dir / "settings.ini" / "settings.ini").string());  // its folder is a file
  EXPECT_FALSE(under.Save(&error));
  std::string old;
  platform::ReadFileBytes((dir / "settings.ini").string(), old);
  EXPECT_EQ(old, "[k]\r\na=1\r\n");
}

// The controls of a window, by name; `absent` ones don't exist.
class FakeControls : public SettingsControls {
 public:
  // One map per kind of value, keyed by control name. A name missing from its map stands for a
  // control that doesn't exist, so a test removes a control by erasing its entry.
  std::map<std::string, bool> bools;
  std::map<std::string, int64_t> ints;
  std::map<std::string, std::string> texts;
  std::vector<std::string> applied;  // in order

  bool GetBool(const std::string& c, bool& v) override { return Get(bools, c, v); }
  void SetBool(const std::string& c, bool v) override { Set(bools, c, v); }
  bool GetInt(const std::string& c, int64_t& v) override { return Get(ints, c, v); }
  void SetInt(const std::string& c, int64_t v) override { Set(ints, c, v); }
  bool GetText(const std::string& c, std::string& v) override { return Get(texts, c, v); }
  void SetText(const std::string& c, const std::string& v) override { Set(texts, c, v); }

  // Every control of the table, with the values of a window just made.
  static FakeControls Window() {
    // Starts from false, 0 and empty text, so a default that differs can only have come from the
    // store. FormLeft and FormWidth get values of their own to show where the current value serves
    // as the default.
    FakeControls w;
    for (const TSetting& s : SettingsTable()) {
      if (s.Kind == TSettingKind::Bool) w.bools[s.Control] = false;
      if (s.Kind == TSettingKind::Int) w.ints[s.Control] = 0;
      if (s.Kind == TSettingKind::Text) w.texts[s.Control] = "";
    }
    w.ints["FormLeft"] = 30;
    w.ints["FormWidth"] = 1000;
    return w;
  }

 private:
  template <typename M, typename V>
  bool Get(M& m, const std::string& c, V& v) {
    const auto f = m.find(c);
    // False reports a missing control and leaves v untouched.
    if (f == m.end()) return false;
    v = f->second;
    return true;
  }
  template <typename M, typename V>
  void Set(M& m, const std::string& c, const V& v) {
    const auto f = m.find(c);
    // Setting a missing control neither creates it nor adds it to applied, so the size of applied
    // counts the sets that took effect.
    if (f == m.end()) return;
    f->second = v;
    applied.push_back(c);
  }
};

TEST_F(SettingsFileTest, AFirstStartWritesEverySettingWithItsDefaultAndReadsItBackIdentically) {
  FakeControls window = FakeControls::Window();
  SettingsFile file(path);
  // The file doesn't exist yet, and loading must still succeed, as on a first start.
  ASSERT_TRUE(file.Load());
  SettingsStore store(file);
  store.ExtractFromRegistry(window);
  // Every control was set, in the table's order.
  ASSERT_EQ(window.applied.size(), SettingsTable().size());
  EXPECT_EQ(window.applied.front(), "FormLeft");
  EXPECT_EQ(window.applied.back(), "combDebugProtocolSelect");
  for (const char* on : {"cbIOWarnings", "cbWarnLongDynamic", "cbEnableProgTab", "cbShowCtrlChars", "rbP1_Odd", "rbP2_Odd"})
    EXPECT_TRUE(window.bools[on]) << on;
  EXPECT_FALSE(window.bools["cbSyntaxHighlighting"]);
  EXPECT_EQ(window.ints["jceBackupCount"], 9);
  EXPECT_EQ(window.ints["jceProtocolPort1_Baud"], 9600);
  EXPECT_EQ(window.ints["FormLeft"], 30);  // the current value
  EXPECT_EQ(window.texts["EditorFontName"], "CourierNew");

  // A negative number and a text with a space and a backslash go through both conversions on the
  // way to the file and back.
  window.ints["FormLeft"] = -8;
  window.texts["eAVREEFile"] = "/tmp/a b\\c.bin";
  store.SaveToRegistry(window);
  ASSERT_TRUE(file.Save());
  Lines text;
  ASSERT_TRUE(platform::ReadTextLines(path, text));
  // The section heading comes first, followed by 51 more lines.
  ASSERT_EQ(text.size(), 52u);
  EXPECT_EQ(text[0], "[" + kFull + "]");
  EXPECT_EQ(text[1], "FormLeft=$FFFFFFFFFFFFFFF8");
  EXPECT_EQ(text[5], "pcVeskHeight=$0000000000000000");
  EXPECT_EQ(text[7], "InitialFile=NEWFILE.ASM");
  // True is stored as -1, all sixteen digits F, and false as 0. The backslash in the path is
  // doubled in the file.
  for (const char* line : {"BackupFileCount=$0000000000000009", "bIOWarnings=$FFFFFFFFFFFFFFFF",
                           "bSilentOctal=$0000000000000000", "ProtocolDebugSOMChar1=0D",
                           "eAVREEFile=/tmp/a b\\\\c.bin", "ProtocolDebugType=$0000000000000000"})
    EXPECT_NE(std::find(text.begin(), text.end(), line), text.end()) << line;

  SettingsFile reread(path);
  ASSERT_TRUE(reread.Load());
  FakeControls next = FakeControls::Window();
  // A fresh window filled from the saved file must equal the one that was saved, in all three
  // maps.
  SettingsStore(reread).ExtractFromRegistry(next);
  EXPECT_EQ(next.bools, window.bools);
  EXPECT_EQ(next.ints, window.ints);
  EXPECT_EQ(next.texts, window.texts);
}

TEST_F(SettingsFileTest, AValueWhoseControlDoesNotExistIsWrittenBackAsItWas) {
  SettingsFile file(path);
  RegWriteInt64(file, kRegKey, kRegVersion, "ProtocolDebugBaud2", 115200, kRegUser);
  FakeControls window = FakeControls::Window();
  // With the control gone, the store can't get 115200 back from the window and has to remember it
  // from the read.
  window.ints.erase("jceProtocolPort2_Baud");
  SettingsStore store(file);
  store.ExtractFromRegistry(window);
  SettingsFile out((dir / "out.ini").string());
  // This store never extracted anything, so for the missing control it has only the default 9600
  // to write. The first store, which did read, writes 115200 back.
  SettingsStore(out).SaveToRegistry(window);  // never read: the defaults
  EXPECT_EQ(RegReadInt64(out, kRegKey, kRegVersion, "ProtocolDebugBaud2", 0, kRegUser), 9600);
  store.SaveToRegistry(window);
  EXPECT_EQ(RegReadInt64(file, kRegKey, kRegVersion, "ProtocolDebugBaud2", 0, kRegUser), 115200);
}

TEST_F(SettingsFileTest, TheConfigFolderComesFromTheEnvironment) {
  ::setenv("VESK_CONFIG_DIR", dir.c_str(), 1);
  // The variable names only the folder; settings.ini is added to it, which makes it equal to the
  // fixture's path.
  EXPECT_EQ(SettingsFile::DefaultPath(), path);
}

}  // namespace
