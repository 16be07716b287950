#pragma once
// The workbench's source tabs: the table of 33 source records, each shown as a tab of the source
// page control holding a plain memo or, in formatted mode, a TOurEditor. The window makes the
// tabs and their controls (SourceTabHost); everything else is decided here.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/OurEditor.h"
#include "shell/SourceRecords.h"

namespace shell {

// One plain-mode tab's memo.
class PlainMemo {
 public:
  virtual ~PlainMemo() = default;
  virtual std::vector<std::string> Lines() = 0;
  virtual void SetLines(const std::vector<std::string>& lines) = 0;
  virtual bool Modified() = 0;
  virtual void SetModified(bool modified) = 0;
  virtual void SetFont(const std::string& name, int size) = 0;
  virtual std::string FontName() = 0;
  virtual int FontSize() = 0;
  // The caret at the start of 1-based `line`, scrolled into view, the memo focused.
  virtual void ShowLine(int32_t line) = 0;
  virtual void Focus() = 0;
};

// The source page control.
class SourceTabHost {
 public:
  virtual ~SourceTabHost() = default;
  // A tab sheet for record `index` at page index `index`, holding a memo of the window's.
  virtual PlainMemo* AddMemoTab(int index, const std::string& caption) = 0;
  // A tab sheet for record `index` holding the widget of `editor` (which outlives the sheet).
  virtual void AddEditorTab(int index, const std::string& caption, TOurEditor& editor) = 0;
  virtual void RemoveTab(int index) = 0;  // the sheet and its control
  virtual void SetCaption(int index, const std::string& caption) = 0;
  // The assembler page and this record's sheet to the front, its control focused.
  virtual void ActivateTab(int index) = 0;
  virtual void SetStatusText(int panel, const std::string& text) = 0;
};

// How a file is read into a formatted editor.
enum class TLoadAs { Text, Document, OrtaSys };
// A name ending in "CVA" (any case) is a formatted document whatever `kind` says; kinds 1 to 7
// are the older editor's block files of one CPU each (`cpu`), any other kind is text.
TLoadAs LoadAsFor(const std::string& fileName, int kind, std::string& cpu);
bool HasCvaExtension(const std::string& fileName);
// True when a "/" or "\" stands before the name's last character.
bool HasPathSeparator(const std::string& name);

class SourceTabs : public SourceRecords {
 public:
  // `formatted`: every tab holds a TOurEditor, whose key map is read from `keyMapFile`.
  SourceTabs(SourceTabHost& host, bool formatted, std::string keyMapFile = {});
  ~SourceTabs() override;

  const bool bUseOrtaSysEditor;
  bool bInsertMode = true;   // shared by every editor
  bool bZoomedMode = false;  // shared by every editor
  // Set while an assembly runs: the sources it reads are the copies taken when it started.
  bool bRunning = false;

  // What each editor is made with besides its settings: the classifier callbacks and the
  // window's handlers (tool keys, find requests ...).
  std::function<void(TOurEditor&)> OnEditorCreated;
  // Tool codes 1 to 36 of an editor: the Assemble button.
  std::function<void()> OnAssemble;

  // Record 0, the main source, with an empty tab: made once at start-up.
  void InitMainSource(const std::string& fileName = {});
  // Finds or opens the tab of a file: its tab name, or empty when it can't be opened.
  std::string AddSource(const std::string& fileName, std::string* error = nullptr);

  PlainMemo* Memo(int index) const;
  TOurEditor* OurEditor(int index) const;
  bool HasTab(int index) const { return InUse(index); }

  // The text of a record's control becomes the lines the assembler reads (a copy: typing during
  // a run changes nothing the passes read).
  void CopyEditorLines(int index);
  void CopyAllEditorLines();

  int FindEditorsIndex(const editor::TCVTEditor* editor) const;
  int FindPrevEditorsIndex(const editor::TCVTEditor* editor) const;
  int FindNextEditorsIndex(const editor::TCVTEditor* editor) const;
  std::string GetEditorPosition(const editor::TCVTEditor* editor) const;

  bool bEditorModified(int index) const;
  // Explicit loads and saves: a file error throws std::runtime_error naming the file.
  void LoadEditorFile(int index, const std::string& fileName, int kind);
  void SaveEditorFile(int index, const std::string& fileName);
  void ClearEditorText(int index);
  void SetAnEditorFont(int index, const std::string& name, int size);
  std::string GetAnEditorFontName(int index) const;
  int GetAnEditorFontSize(int index) const;

  // Frees records 1 to 32 with their tabs; record 0 stays. Then what belonged to the old sources
  // goes too (OnSourcesCleared: the variable file's name and the option controls).
  void VeskClearSources();
  std::function<void()> OnSourcesCleared;
  // The file name of a record changed (Save As): its tab name and caption follow.
  void UpdateTabName(int index);

  void SetINS_Mode(bool value);
  void actEditINS_ToggleExecute() { SetINS_Mode(!bInsertMode); }
  void actEditINS_SetExecute() { SetINS_Mode(true); }
  void actEditNextTabExecute(const editor::TCVTEditor* sender);
  void actEditPrevTabExecute(const editor::TCVTEditor* sender);
  void EditorToolEvent(const editor::TCVTEditor* sender, int32_t code);

  LineMarker* Editor(int index) override;
  void ShowSourceLine(int index, int32_t line) override;

 protected:
  void Opened(int index) override;
  void Reopened(int index) override;

 private:
  class EditorMarks : public LineMarker {
   public:
    TOurEditor* Editor = nullptr;
    void SetErrorStr(int32_t line, const std::string& mark) override { Editor->SetErrorStr(line, mark); }
    void ClearErrors() override { Editor->ClearErrors(); }
  };
  struct Tab {
    PlainMemo* Memo = nullptr;  // the window's
    std::unique_ptr<TOurEditor> OurEditor;
    EditorMarks Marks;
  };
  void MakeControl(int index);
  void DropControl(int index);
  void ActivateEditor(int index);

  SourceTabHost& host_;
  std::string keyMapFile_;
  std::array<Tab, kSourceTabCount> tabs_;
};

}  // namespace shell
