/*
 * Checks the watch-variable page without a programmer attached: a fake link stands in for the
 * debug channel, and a rig supplies the symbols a source would define. Names go in through
 * RefreshVarNameLists, rows select among them, BuildVarRegions turns the selected rows into RAM
 * regions on the link, and ShowVarValues formats the bytes of the RAM copy into each row's value.
 * The other tests call the formatter directly, send bytes to a variable, or save a page to a
 * definition file and load it into a second rig. Every test case builds its own rigs, so no state
 * passes between cases.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/TextFile.h"
#include "programmer/ShowVariables.h"

namespace {

using programmer::FormatVarValue;
using programmer::ShowVariables;
using programmer::TVarRegion;
using programmer::TVarSymbol;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// The debug channel as the watch rows see it: a RAM copy, the region calls and the writes queued.
struct FakeLink : programmer::WatchRamLink {
  // The zero fill matters to the text rows: a four-byte name holding only 'o' and 'k' shows as
  // "ok" because the next byte is 0.
  FakeLink() : ram(8129, 0) {}
  // Emptying the list here means `regions` holds the result of the last build only, so a test can
  // compare it as a whole.
  void DBG_RegionListClear() override { regions.clear(); }
  void DBG_RegionListAdd(int32_t base, int32_t length) override { regions.push_back({uint32_t(base), uint32_t(length)}); }
  void DBG_RegionUseList() override { ++uses; }
  void DBG_WriteRegion(uint32_t base, uint32_t length, const uint8_t* data) override {
    // The bytes are copied, so the record stays valid after the caller's buffer is gone.
    writes.push_back({base, Bytes(data, data + length)});
  }
  // A view of `ram`, not a copy: bytes a test changes are what the next ShowVarValues reads.
  std::span<const uint8_t> DBG_RAM_DATA() const override { return ram; }

  Bytes ram;
  std::vector<TVarRegion> regions;
  int uses = 0;
  std::vector<std::pair<uint32_t, Bytes>> writes;
};

// `vars` keeps a pointer to `link` and a lambda that captures `this`, so a rig must stay where it
// was built; a copied or moved one would still refer to the old object. `vars` is declared last
// and so is destroyed first, while what it points to still exists.
struct WatchRig {
  WatchRig() {
    vars.Link = &link;
    vars.FindVariable = [this](const std::string& name) -> std::optional<TVarSymbol> {
      // Counted before the search, so names that are not symbols are counted too.
      ++lookups[name];
      const auto it = symbols.find(name);
      if (it == symbols.end()) return std::nullopt;
      return it->second;
    };
  }
  void Refresh() {
    Lines names;
    // The map hands names over in byte order, capitals first, so "Beta" comes before "alpha" and
    // any other order seen later is the work of RefreshVarNameLists.
    for (const auto& [name, sym] : symbols) names.push_back(name);
    vars.RefreshVarNameLists(names);
  }
  // Rows count from 1 here but Page.Watch from 0; row 0 would wrap to a huge index.
  void Watch(int row, const std::string& name, int format) {
    vars.Page.Watch[size_t(row - 1)].Var.Select(name);
    vars.Page.Watch[size_t(row - 1)].Type = format;
  }

  std::map<std::string, TVarSymbol> symbols;
  std::map<std::string, int> lookups;
  FakeLink link;
  ShowVariables vars;
};

TEST(WatchVariables, EachFormatShowsTheBytesItsWay) {
  // Offsets used by the cases: 5 and 6 hold FF FF, 7 to 10 hold "Hi", 0 and 'x', 13 holds 200.
  // Format 2 takes the low byte first, 1 + 2*256 = 513, and format 3 the high byte first, 1*256 +
  // 2 = 258. Address 12 with size 3 ends at 15, past the 14 bytes; 0xFFFFFFFF + 2 would wrap to 1
  // in 32 bits, so the range check must not rely on that sum.
  const Bytes ram{1, 2, 3, 4, 5, 0xFF, 0xFF, 'H', 'i', 0, 'x', 9, 0x80, 200};
  const struct {
    int format;
    uint32_t address, size;
    const char* text;
  } cases[] = {
      {0, 0, 5, "05040302:01"}, {1, 0, 5, "01020304:05"},   {99, 0, 2, "0102"},        {0, 0, 0, ""},
      {2, 0, 2, "513"},         {3, 0, 2, "258"},           {2, 0, 4, "67305985"},     {3, 0, 4, "16909060"},
      {4, 5, 2, "65535"},       {5, 5, 2, "65535"},         {2, 0, 3, "Unknown size"}, {2, 12, 1, "128"},
      {7, 7, 4, "Hi"},          {6, 7, 4, "Hi[00]x"},       {6, 11, 3, "[09][80][C8]"},
      {8, 13, 1, "TRUE"},       {8, 9, 1, "FALSE"},         {8, 0, 2, "Illegal Size"},
      {0, 12, 3, "Not in RAM copy"}, {1, 0xFFFFFFFF, 2, "Not in RAM copy"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatVarValue(c.format, ram, c.address, c.size), c.text) << c.format << " at " << c.address;
}

// "a" fills 0x100 and 0x101, so the gap is the second address less 0x102. A joined region covers
// the gap as well: with "b" at 0x106 it runs from 0x100 to 0x107, length 8.
TEST(WatchVariables, CloseVariablesShareOneRegion) {
  const struct {
    uint32_t second;
    std::vector<TVarRegion> regions;
  } cases[] = {
      {0x104, {{0x100, 6}}},
      {0x106, {{0x100, 8}}},                 // four free bytes between: still one region
      {0x107, {{0x100, 2}, {0x107, 2}}},     // five free bytes: two
  };
  for (const auto& c : cases) {
    WatchRig rig;
    rig.symbols = {{"a", {0x100, 2}}, {"b", {c.second, 2}}};
    rig.Refresh();
    rig.Watch(1, "a", 0);
    rig.Watch(2, "b", 0);
    rig.vars.BuildVarRegions();
    ASSERT_EQ(rig.link.regions.size(), c.regions.size()) << c.second;
    for (size_t i = 0; i < c.regions.size(); ++i) {
      EXPECT_EQ(rig.link.regions[i].Base, c.regions[i].Base);
      EXPECT_EQ(rig.link.regions[i].Length, c.regions[i].Length);
    }
    EXPECT_EQ(rig.link.uses, 1);
    // DbgVar shows base and length as four digits each, such as "0100 0006". Padding with a fixed
    // "000" works because the lengths here stay below 10.
    EXPECT_EQ(rig.vars.Page.DbgVar[0], c.regions.size() == 1 ? "0100 000" + std::to_string(c.regions[0].Length) : "0100 0002");
  }
}

TEST(WatchVariables, RowsShowTheirVariablesAfterASweep) {
  WatchRig rig;
  // "big" is longer than the clip length, and "nothing", selected below, is left out on purpose so
  // that one row has no symbol.
  rig.symbols = {{"count", {0x60, 2}}, {"name", {0x70, 4}}, {"big", {0x200, 100}}};
  rig.Refresh();
  rig.Watch(1, "count", 2);
  rig.Watch(2, "name", 7);
  rig.Watch(3, "nothing", 0);
  rig.Watch(4, "big", 1);
  rig.vars.Page.ClipVarLength = true;
  rig.vars.Page.MaxVarLength = "";  // 32 when empty
  rig.vars.BuildVarRegions();
  // VarRows is indexed by row number, so entry 4 is the row that Page.Watch holds at index 3.
  EXPECT_EQ(rig.vars.VarRows()[4].Size, 32u);
  // Low byte first, 34 12 reads as 0x1234, which is 4660.
  rig.link.ram[0x60] = 0x34, rig.link.ram[0x61] = 0x12;
  rig.link.ram[0x70] = 'o', rig.link.ram[0x71] = 'k';
  rig.vars.ShowVarValues(false);  // a failed sweep shows nothing new
  EXPECT_EQ(rig.vars.Page.Watch[0].Value, "");
  rig.vars.ShowVarValues(true);
  EXPECT_EQ(rig.vars.Page.Watch[0].Value, "4660");
  EXPECT_EQ(rig.vars.Page.Watch[1].Value, "ok");
  EXPECT_EQ(rig.vars.Page.Watch[2].Value, "");
  // 32 bytes give 64 hex digits, and a colon between each of the eight groups of four bytes adds
  // 7.
  EXPECT_EQ(rig.vars.Page.Watch[3].Value.size(), 64u + 7u);
  EXPECT_GE(rig.lookups["count"], 1);  // each rebuild counts a reference
}

TEST(WatchVariables, ARefreshKeepsTheNamesThatAreStillVariables) {
  WatchRig rig;
  rig.symbols = {{"Beta", {1, 1}}, {"alpha", {2, 1}}, {"gamma", {3, 1}}};
  rig.Refresh();
  // Sorted without regard to case.
  EXPECT_EQ(rig.vars.VarNameList(), (Lines{"alpha", "Beta", "gamma"}));
  // A row's list ends with an empty entry, which is not part of VarNameList.
  EXPECT_EQ(rig.vars.Page.Watch[0].Var.Items, (Lines{"alpha", "Beta", "gamma", ""}));
  rig.Watch(1, "gamma", 0);
  rig.Watch(2, "Beta", 0);
  // A leftover value, to show that losing the name also clears what the row displayed.
  rig.vars.Page.Watch[1].Value = "old";
  rig.symbols.erase("Beta");
  rig.Refresh();
  EXPECT_EQ(rig.vars.Page.Watch[0].Var.Name(), "gamma");
  EXPECT_EQ(rig.vars.Page.Watch[1].Var.Name(), "");
  EXPECT_EQ(rig.vars.Page.Watch[1].Value, "");
}

// Text is taken two digits per byte: the odd digit of "123" is dropped, leaving 12. LE reverses
// the bytes, so 12 34 goes out as 34 12.
TEST(WatchVariables, SendingWritesTheHexBytesIntoTheVariable) {
  const struct {
    const char* text;
    bool le;
    uint32_t size;
    Bytes written;
  } cases[] = {
      {"1234", false, 2, {0x12, 0x34}},
      {"1234", true, 2, {0x34, 0x12}},
      {"123", false, 2, {0x12}},
      {"12345678", false, 2, {0x12, 0x34}},  // cut to the variable's size
      {"zz01", false, 2, {0x00, 0x01}},      // bad hex converts to 0
  };
  for (const auto& c : cases) {
    WatchRig rig;
    rig.symbols = {{"v", {0x100, c.size}}};
    rig.Refresh();
    rig.vars.Page.Send[0].Var.Select("v");
    rig.vars.Page.Send[0].Text = c.text;
    rig.vars.Page.Send[0].LE = c.le;
    rig.vars.SendVar(1);
    ASSERT_EQ(rig.link.writes.size(), 1u) << c.text;
    EXPECT_EQ(rig.link.writes[0].first, 0x100u);
    EXPECT_EQ(rig.link.writes[0].second, c.written) << c.text;
  }
  WatchRig none;
  none.vars.Page.Send[1].Text = "12";
  none.vars.SendVar(2);  // no send variable: nothing is sent
  EXPECT_TRUE(none.link.writes.empty());
}

TEST(WatchVariables, TheDefinitionFileKeepsThePage) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "watch_vardef";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "project.var").string();
  WatchRig first;
  first.symbols = {{"count", {0x60, 2}}, {"flag", {0x62, 1}}};
  first.Refresh();
  first.Watch(1, "count", 3);
  first.Watch(5, "flag", 8);
  first.vars.Page.Watch[6].Type = -1;  // none selected: written as HEX_BE
  first.vars.Page.Send[1].Var.Select("flag");
  first.vars.Page.Send[0].Text = "0102";
  first.vars.Page.Send[1].Text = "FF";
  first.vars.Page.ClipVarLength = true;
  first.vars.Page.Send[1].LE = true;
  first.vars.Page.MaxVarLength = "16";
  ASSERT_TRUE(first.vars.SaveVarDefFile(file));
  Lines lines;
  ASSERT_TRUE(platform::ReadTextLines(file, lines));
  // Watch rows come first, then the send rows' names at 16 and 17, their texts at 18 and 19, the
  // clip flag, the two LE flags and the maximum length.
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[0], "count,DEC_BE");
  EXPECT_EQ(lines[1], ",HEX_LE");
  EXPECT_EQ(lines[4], "flag,BOOL");
  EXPECT_EQ(lines[6], ",HEX_BE");
  EXPECT_EQ(lines[16], ",HEX_LE");
  EXPECT_EQ(lines[17], "flag,HEX_LE");
  EXPECT_EQ((Lines{lines.begin() + 18, lines.end()}), (Lines{"0102", "FF", "TRUE", "FALSE", "TRUE", "16"}));

  WatchRig second;
  // The file holds names and formats but no addresses, so the second rig needs the symbols to
  // build regions.
  second.symbols = first.symbols;
  second.Refresh();
  second.vars.LoadVarDefFile(file);
  EXPECT_EQ(second.vars.Page.Watch[0].Var.Name(), "count");
  EXPECT_EQ(second.vars.Page.Watch[0].Type, 3);
  EXPECT_EQ(second.vars.Page.Watch[4].Type, 8);
  EXPECT_EQ(second.vars.Page.Watch[6].Type, 0);  // an empty row's line leaves the row as it was
  EXPECT_EQ(second.vars.Page.Send[1].Var.Name(), "flag");
  EXPECT_EQ(second.vars.Page.Send[0].Text, "0102");
  EXPECT_TRUE(second.vars.Page.ClipVarLength);
  EXPECT_FALSE(second.vars.Page.Send[0].LE);
  EXPECT_TRUE(second.vars.Page.Send[1].LE);
  EXPECT_EQ(second.vars.Page.MaxVarLength, "16");
  // Loading rebuilds the regions by itself; nothing here calls BuildVarRegions.
  ASSERT_EQ(second.link.regions.size(), 1u);  // count and flag, three bytes from $60
  EXPECT_EQ(second.link.regions[0].Length, 3u);

  // The same name again reads nothing; a missing file clears the watch rows, not the send rows.
  second.vars.Page.Watch[0].Type = 0;
  // The type set to 0 by hand is the marker: a real second read would put 3 back.
  second.vars.LoadVarDefFile(file);
  EXPECT_EQ(second.vars.Page.Watch[0].Type, 0);
  second.vars.LoadVarDefFile((dir / "missing.var").string());
  EXPECT_EQ(second.vars.Page.Watch[0].Var.Name(), "");
  EXPECT_TRUE(second.vars.Page.Watch[0].Var.Items.empty());
  EXPECT_EQ(second.vars.Page.Send[1].Var.Name(), "flag");
  EXPECT_TRUE(second.link.regions.empty());
  std::filesystem::remove_all(dir);
}

}  // namespace
