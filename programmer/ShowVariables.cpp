/*
 * Watch rows become addresses, addresses become regions for the debug link to read, and the link's
 * RAM copy becomes text on the page. `BuildVarRegions` looks up each row's name, keeps its place
 * in `FVarRows` and hands the merged regions to `Link`; `ShowVarValues` later formats the bytes at
 * those places. `RefreshVarNameLists` empties the places, so `BuildVarRegions` must run again
 * before values show. It must also fill the name lists before a definition file is loaded, because
 * only listed names can be selected.
 */
#include "programmer/ShowVariables.h"

#include <algorithm>

#include "platform/Strings.h"
#include "platform/TextFile.h"

namespace programmer {

const std::array<const char*, 9> kVarFormatItems = {"Hex LE",     "Hex BE",     "Dec LE", "Dec BE", "SignDec LE",
                                                    "SignDec BE", "ASCII",      "ASCIIZ", "BOOL"};
const std::array<const char*, 9> kVarFormatNames = {"HEX_LE",  "HEX_BE", "DEC_LE", "DEC_BE", "SDEC_LE",
                                                    "SDEC_BE", "ASCII",  "ASCIIZ", "BOOL"};

namespace {

// Codes index both tables above, so all three must keep the same order; `Bool` must stay last
// because `GetRowFormat` uses it as the upper bound.
enum Format { HexLE, HexBE, DecLE, DecBE, SDecLE, SDecBE, Ascii, AsciiZ, Bool };

constexpr uint32_t kDataSpace = 0x10000;
constexpr uint32_t kMergeGap = 5;  // variables fewer than this many free bytes apart share a region

// Reversed puts the last byte first: 34 12 becomes "1234". Colons count from the first byte
// printed, so five bytes 01 to 05 in memory order give "01020304:05".
std::string HexBytes(std::span<const uint8_t> bytes, bool reversed) {
  std::string hex;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0 && i % 4 == 0) hex += ':';  // after every eighth character
    platform::AppendHex(hex, bytes[reversed ? bytes.size() - 1 - i : i], 2);
  }
  return hex;
}

// Here `reversed` means the first byte is the most significant: 34 12 gives 4660 when false and
// 13330 when true.
std::string Decimal(std::span<const uint8_t> bytes, bool reversed) {
  if (bytes.size() != 1 && bytes.size() != 2 && bytes.size() != 4) return "Unknown size";
  uint32_t value = 0;
  for (size_t i = 0; i < bytes.size(); ++i) value = value << 8 | bytes[reversed ? i : bytes.size() - 1 - i];
  return std::to_string(value);
}

// Bytes outside 32 to 127 appear as bracketed hex: 41 00 42 gives "A[00]B", or just "A" with
// `toZero`.
std::string Characters(std::span<const uint8_t> bytes, bool toZero) {
  std::string text;
  for (uint8_t b : bytes) {
    if (toZero && b == 0) break;
    if (b >= 32 && b <= 127) {
      text += static_cast<char>(b);
    } else {
      text += '[';
      platform::AppendHex(text, b, 2);
      text += ']';
    }
  }
  return text;
}

// An unknown name falls back to 0, the code of the first name, so the search can start at 1.
int FormatCode(const std::string& name) {
  for (int code = 1; code < static_cast<int>(kVarFormatNames.size()); ++code)
    if (name == kVarFormatNames[static_cast<size_t>(code)]) return code;
  return 0;
}

// Empty fields are dropped, so ",HEX_LE" yields one field, and `ReadFileLines` skips a row line
// with fewer than two.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    const std::string field = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!field.empty()) fields.push_back(field);
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

const char* TrueFalse(bool b) { return b ? "TRUE" : "FALSE"; }

// Every 120-byte piece and the region list are rebuilt from these runs of used bytes.
std::vector<TVarRegion> UsedRuns(const std::vector<bool>& used) {
  std::vector<TVarRegion> runs;
  // Runs are taken from the lowest address up; once `kMaxVarRegions` are found, higher ones get no
  // region.
  for (uint32_t a = 0; a < kDataSpace && runs.size() < kMaxVarRegions;) {
    if (!used[a]) {
      ++a;
      continue;
    }
    uint32_t end = a;
    while (end < kDataSpace && used[end]) ++end;
    runs.push_back({a, end - a});
    a = end;
  }
  return runs;
}

// A gap of fewer than kMergeGap free bytes after a used run is marked used, so that variables
// close together are read as one region.
void MergeSmallGaps(std::vector<bool>& used) {
  for (uint32_t a = 1; a < kDataSpace; ++a) {
    if (used[a] || !used[a - 1]) continue;
    uint32_t next = a;
    while (next < kDataSpace && !used[next]) ++next;
    // With 0x100 and 0x105 used, the four free bytes between are filled; with 0x106 the gap is
    // five and stays. Free space running to the end of the map is never filled.
    if (next < kDataSpace && next - a < kMergeGap) std::fill(used.begin() + a, used.begin() + next, true);
    a = next;
  }
}

}  // namespace

std::string TNameCombo::Name() const {
  if (ItemIndex >= 0 && static_cast<size_t>(ItemIndex) < Items.size()) return Items[static_cast<size_t>(ItemIndex)];
  return Text;
}

void TNameCombo::Select(const std::string& name) {
  const auto it = std::find(Items.begin(), Items.end(), name);
  ItemIndex = it == Items.end() ? -1 : static_cast<int>(it - Items.begin());
  Text = it == Items.end() ? "" : name;
}

std::string FormatVarValue(int format, std::span<const uint8_t> ram, uint32_t address, uint32_t size) {
  if (size == 0) return "";
  // Subtracting avoids the overflow that `address + size` could have, and the first test keeps the
  // subtraction from going below zero. In a copy of 0x1000 bytes, address 0xFFE passes with size 2
  // and fails with size 3.
  if (address >= ram.size() || size > ram.size() - address) return "Not in RAM copy";
  const std::span<const uint8_t> bytes = ram.subspan(address, size);
  switch (format) {
    case HexLE: return HexBytes(bytes, true);
    case DecLE:
    case SDecLE: return Decimal(bytes, false);
    case DecBE:
    case SDecBE: return Decimal(bytes, true);
    case Ascii: return Characters(bytes, false);
    case AsciiZ: return Characters(bytes, true);
    case Bool: return size == 1 ? (bytes[0] != 0 ? "TRUE" : "FALSE") : "Illegal Size";
    default: return HexBytes(bytes, false);
  }
}

// Rows count from 1, so 17 and 18 are the send rows. There is no range check; callers must stay
// within 1 to `kVarRows`.
TNameCombo& ShowVariables::RowCombo(int row) {
  return row <= kWatchRows ? Page.Watch[static_cast<size_t>(row - 1)].Var
                           : Page.Send[static_cast<size_t>(row - kWatchRows - 1)].Var;
}

// The result is always a valid index into the format tables, which `FileLines` relies on; a type
// outside the list, such as -1, becomes `HexBE`.
int ShowVariables::GetRowFormat(int row) const {
  if (row < 1 || row > kWatchRows) return 0;
  const int type = Page.Watch[static_cast<size_t>(row - 1)].Type;
  return type >= 0 && type <= Bool ? type : HexBE;
}

void ShowVariables::RefreshVarNameLists(std::vector<std::string> names) {
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return platform::UpperCase(a) < platform::UpperCase(b);
  });
  FVarNameList = std::move(names);
  for (int row = 1; row <= kVarRows; ++row) {
    TNameCombo& combo = RowCombo(row);
    // Read before `Items` is replaced, since `ItemIndex` refers to the old list and may mean
    // another name in the new one.
    const std::string remembered = combo.Name();
    combo.Items = FVarNameList;
    // The blank item lets a row name no variable, and a remembered empty name selects it.
    combo.Items.emplace_back();
    combo.Select(remembered);
    if (combo.ItemIndex < 0 && row <= kWatchRows) Page.Watch[static_cast<size_t>(row - 1)].Value.clear();
  }
  // A new assembly may have moved the variables, so the old places are dropped; size 0 makes
  // `ShowVarValues` show an empty text.
  for (int row = 1; row <= kWatchRows; ++row) FVarRows[static_cast<size_t>(row)] = TVarRow{};
}

void ShowVariables::ClearAllVarRows() {
  FVarRows.fill(TVarRow{});
  for (TWatchRow& row : Page.Watch) {
    row.Var = TNameCombo{};
    row.Type = 0;
    row.Value.clear();
  }
}

void ShowVariables::ReadFileLines(const std::vector<std::string>& lines) {
  // Line numbers count from 1 and a missing line reads as empty, so a short file leaves the later
  // texts empty and the flags false.
  auto line = [&](size_t n) { return n <= lines.size() ? lines[n - 1] : std::string(); };
  for (int row = 1; row <= kVarRows && static_cast<size_t>(row) <= lines.size(); ++row) {
    const std::vector<std::string> fields = Fields(lines[static_cast<size_t>(row - 1)]);
    if (fields.size() < 2) continue;
    RowCombo(row).Select(fields[0]);
    if (row <= kWatchRows) Page.Watch[static_cast<size_t>(row - 1)].Type = FormatCode(fields[1]);
  }
  Page.Send[0].Text = line(19);
  Page.Send[1].Text = line(20);
  Page.ClipVarLength = line(21) == "TRUE";
  Page.Send[0].LE = line(22) == "TRUE";
  Page.Send[1].LE = line(23) == "TRUE";
  Page.MaxVarLength = line(24);
}

void ShowVariables::LoadVarDefFile(const std::string& fileName) {
  std::vector<std::string> lines;
  // An unchanged, non-empty name keeps the rows as they are. An empty name, or a new one that
  // cannot be read, clears them.
  if (!fileName.empty() && fileName != LastVarDefFN && platform::ReadTextLines(fileName, lines))
    ReadFileLines(lines);
  else if (fileName != LastVarDefFN || fileName.empty())
    ClearAllVarRows();
  LastVarDefFN = fileName;
  BuildVarRegions();
}

// The order of these 24 lines is the file format: `ReadFileLines` finds each setting by its
// position, so both must change together.
std::vector<std::string> ShowVariables::FileLines() const {
  std::vector<std::string> lines;
  for (int row = 1; row <= kWatchRows; ++row)
    lines.push_back(Page.Watch[static_cast<size_t>(row - 1)].Var.Name() + "," +
                    kVarFormatNames[static_cast<size_t>(GetRowFormat(row))]);
  for (const TSendRow& send : Page.Send) lines.push_back(send.Var.Name() + ",HEX_LE");
  lines.push_back(Page.Send[0].Text);
  lines.push_back(Page.Send[1].Text);
  lines.push_back(TrueFalse(Page.ClipVarLength));
  lines.push_back(TrueFalse(Page.Send[0].LE));
  lines.push_back(TrueFalse(Page.Send[1].LE));
  lines.push_back(Page.MaxVarLength);
  return lines;
}

bool ShowVariables::SaveVarDefFile(const std::string& fileName, std::string* error) const {
  if (fileName.empty()) return true;
  return platform::WriteTextLines(fileName, FileLines(), error);
}

std::optional<TVarSymbol> ShowVariables::GetRowSymbol(int row) {
  const std::string name = RowCombo(row).Name();
  std::optional<TVarSymbol> var = FindVariable && !name.empty() ? FindVariable(name) : std::nullopt;
  if (var && Page.ClipVarLength) {
    // The limit only shrinks a variable: with "32", 100 bytes become 32 and 4 stay 4. A negative
    // limit is ignored, and 0 leaves nothing to show or send.
    const int64_t maxLen = Page.MaxVarLength.empty() ? 32 : platform::DecStrToInt64Def(Page.MaxVarLength, 1);
    if (maxLen >= 0 && static_cast<uint64_t>(maxLen) < var->Size) var->Size = static_cast<uint32_t>(maxLen);
  }
  return var;
}

void ShowVariables::BuildVarRegions() {
  std::vector<bool> used(kDataSpace, false);
  for (int row = 1; row <= kWatchRows; ++row) {
    const std::optional<TVarSymbol> var = GetRowSymbol(row);
    TVarRow& r = FVarRows[static_cast<size_t>(row)];
    r = var ? TVarRow{var->Address, var->Size} : TVarRow{};
    // The sum is taken in 64 bits so that it cannot wrap, and bytes beyond the data space are not
    // marked.
    for (uint64_t a = r.Address; a < uint64_t{r.Address} + r.Size && a < kDataSpace; ++a) used[a] = true;
  }
  // Merging must precede `UsedRuns`: two bytes at 0x100 and one at 0x104 then form a single region
  // of base 0x100 and length 5.
  MergeSmallGaps(used);
  FVarRegions = UsedRuns(used);
  if (Link) {
    Link->DBG_RegionListClear();
    for (const TVarRegion& region : FVarRegions)
      Link->DBG_RegionListAdd(static_cast<int32_t>(region.Base), static_cast<int32_t>(region.Length));
    Link->DBG_RegionUseList();
  }
  Page.DbgVar.clear();
  for (const TVarRegion& region : FVarRegions)
    Page.DbgVar.push_back(platform::IntToHex(region.Base, 4) + " " + platform::IntToHex(region.Length, 4));
}

void ShowVariables::ShowVarValues(bool succeeded) {
  // After a failed read the rows keep their previous values.
  if (!succeeded) return;
  const std::span<const uint8_t> ram = Link ? Link->DBG_RAM_DATA() : std::span<const uint8_t>();
  for (int row = 1; row <= kWatchRows; ++row) {
    const TVarRow& r = FVarRows[static_cast<size_t>(row)];
    Page.Watch[static_cast<size_t>(row - 1)].Value =
        r.Size != 0 ? FormatVarValue(GetRowFormat(row), ram, r.Address, r.Size) : "";
  }
}

void ShowVariables::SendVar(int sendRow) {
  const TSendRow& send = Page.Send[static_cast<size_t>(sendRow == 2 ? 1 : 0)];
  std::vector<uint8_t> bytes;
  // Digits are taken in pairs and an odd last one is ignored: "123" sends only 12.
  for (size_t i = 0; i + 1 < send.Text.size() && bytes.size() < kMaxSendBytes; i += 2)
    bytes.push_back(static_cast<uint8_t>(platform::HexStrToInt64Def(send.Text.substr(i, 2), 0)));
  // Reversal comes before the cut to the variable's size: for a two-byte variable, "12345678"
  // writes 78 56 with `LE` and 12 34 without.
  if (send.LE) std::reverse(bytes.begin(), bytes.end());
  if (bytes.empty() || !Link) return;
  const std::optional<TVarSymbol> var = GetRowSymbol(kWatchRows + (sendRow == 2 ? 2 : 1));
  if (!var || var->Size == 0) return;
  const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(bytes.size()), var->Size);
  Link->DBG_WriteRegion(var->Address, count, bytes.data());
}

}  // namespace programmer
