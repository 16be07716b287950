#pragma once
// The watch variables of the "Vars" page: sixteen watch rows that show variables of the assembled
// program read from the target's RAM, two send rows that write typed bytes into a variable, and
// the project's variable-definition file that keeps the rows. Window-free: the page mirrors
// `Page`; the assembler's symbols arrive as names and a lookup; the debug channel is reached
// through WatchRamLink.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace programmer {

inline constexpr int kWatchRows = 16;
inline constexpr int kVarRows = 18;  // the watch rows, then the two send rows
inline constexpr size_t kMaxVarRegions = 32;
inline constexpr size_t kMaxSendBytes = 256;

// The items of a row's format list; an item's index is its format code.
extern const std::array<const char*, 9> kVarFormatItems;
// The same formats as the variable-definition file names them.
extern const std::array<const char*, 9> kVarFormatNames;

// A variable's place in the target's RAM.
struct TVarSymbol {
  uint32_t Address = 0;
  uint32_t Size = 0;
};

struct TVarRow {
  uint32_t Address = 0;
  uint32_t Size = 0;  // 0: nothing to show
};

struct TVarRegion {
  uint32_t Base = 0;
  uint32_t Length = 0;
};

// A drop-down list of variable names: the selected item, or a text when none is selected.
struct TNameCombo {
  std::vector<std::string> Items;
  int ItemIndex = -1;
  std::string Text;
  std::string Name() const;
  void Select(const std::string& name);  // the first equal item, else nothing selected and no text
};

struct TWatchRow {
  TNameCombo Var;
  int Type = 0;  // the format list's item index; -1 for none
  std::string Value;
};

struct TSendRow {
  TNameCombo Var;
  bool LE = false;
  std::string Text;  // hex digits to send
};

// The controls of the page as the logic reads and sets them.
struct TVarsPage {
  std::array<TWatchRow, kWatchRows> Watch;
  std::array<TSendRow, 2> Send;
  bool ClipVarLength = false;
  std::string MaxVarLength = "32";
  std::vector<std::string> DbgVar;  // the region table, a line a region
};

// What the watch rows need of the debug channel.
class WatchRamLink {
 public:
  virtual ~WatchRamLink() = default;
  virtual void DBG_RegionListClear() = 0;
  virtual void DBG_RegionListAdd(int32_t base, int32_t length) = 0;
  virtual void DBG_RegionUseList() = 0;
  virtual void DBG_WriteRegion(uint32_t base, uint32_t length, const uint8_t* data) = 0;
  virtual std::span<const uint8_t> DBG_RAM_DATA() const = 0;  // the host copy of the target's RAM
};

// The text of `size` bytes of `ram` at `address` in format `format`. A variable that does not lie
// wholly inside the copy shows "Not in RAM copy".
std::string FormatVarValue(int format, std::span<const uint8_t> ram, uint32_t address, uint32_t size);

class ShowVariables {
 public:
  TVarsPage Page;
  // The variable of that name, counting a reference, or none when it names no variable.
  std::function<std::optional<TVarSymbol>(const std::string& name)> FindVariable;
  WatchRamLink* Link = nullptr;  // not owned; none: nothing is read or sent

  // After every clean assembly: the names of all variables, in the symbol table's order.
  void RefreshVarNameLists(std::vector<std::string> names);
  // Reads the file when its name changed since the last load; a missing file clears the rows.
  void LoadVarDefFile(const std::string& fileName);
  // False with a reason when the file could not be written; an empty name writes nothing.
  bool SaveVarDefFile(const std::string& fileName, std::string* error = nullptr) const;
  void ShowVarValues(bool succeeded);
  void BuildVarRegions();
  void SendVar(int sendRow);  // 1 or 2

  int GetRowFormat(int row) const;  // rows 1..18
  const std::vector<std::string>& VarNameList() const { return FVarNameList; }
  const std::array<TVarRow, kVarRows + 1>& VarRows() const { return FVarRows; }  // 1-based
  const std::vector<TVarRegion>& VarRegions() const { return FVarRegions; }

 private:
  TNameCombo& RowCombo(int row);
  void ClearAllVarRows();
  std::optional<TVarSymbol> GetRowSymbol(int row);
  std::vector<std::string> FileLines() const;
  void ReadFileLines(const std::vector<std::string>& lines);

  std::vector<std::string> FVarNameList;
  std::array<TVarRow, kVarRows + 1> FVarRows{};
  std::vector<TVarRegion> FVarRegions;
  std::string LastVarDefFN;
};

}  // namespace programmer
