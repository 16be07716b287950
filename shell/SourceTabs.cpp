/*
 * Ties the table of source records to the tabs that show them, each tab holding a plain memo or,
 * when the mode set at construction asks for it, a formatted editor. Text lives twice, in the
 * control and as lines in the record; typed text reaches the record through CopyEditorLines.
 * Opening a file runs through the base class's AddSourceFile, which calls back into Opened or
 * Reopened here. Loads, saves and font changes on an index with neither control pass without an
 * error.
 */
#include "shell/SourceTabs.h"

#include <stdexcept>

#include "platform/Strings.h"
#include "platform/TextFile.h"

namespace shell {
namespace {

// Indexed by kind less one, so the order is fixed: kind 1 is AVR and kind 4 is Z80.
constexpr const char* kOrtaSysCpus[] = {"AVR", "68K", "COLDFIRE", "Z80", "H8", "PIC", "R3000"};

std::string Decimal(int64_t v) { return std::to_string(v); }

}  // namespace

// No dot is asked for, so "A.cva" and "mycva" both pass. The length test comes first because
// size() - 3 would wrap round on a shorter name.
bool HasCvaExtension(const std::string& fileName) {
  return fileName.size() >= 3 && platform::UpperCase(fileName.substr(fileName.size() - 3)) == "CVA";
}

TLoadAs LoadAsFor(const std::string& fileName, int kind, std::string& cpu) {
  cpu.clear();
  if (HasCvaExtension(fileName)) return TLoadAs::Document;
  if (kind >= 1 && kind <= 7) {
    cpu = kOrtaSysCpus[kind - 1];
    return TLoadAs::OrtaSys;
  }
  return TLoadAs::Text;
}

bool HasPathSeparator(const std::string& name) {
  // Comparing i + 1 with size() leaves out the last character and copes with an empty name, where
  // size() - 1 would wrap: "src/" is false, "src/a" true.
  for (size_t i = 0; i + 1 < name.size(); ++i)
    if (name[i] == '/' || name[i] == '\\') return true;
  return false;
}

SourceTabs::SourceTabs(SourceTabHost& host, bool formatted, std::string keyMapFile)
    : bUseOrtaSysEditor(formatted), host_(host), keyMapFile_(std::move(keyMapFile)) {}

SourceTabs::~SourceTabs() {
  // The window's sheets go before the editors they show.
  for (int i = 0; i < kSourceTabCount; ++i)
    if (InUse(i)) DropControl(i);
}

// SetMainSource doesn't call Opened, so the control is made here, after the record has the short
// name that becomes its caption.
void SourceTabs::InitMainSource(const std::string& fileName) {
  SetMainSource(fileName, {});
  MakeControl(0);
}

std::string SourceTabs::AddSource(const std::string& fileName, std::string* error) {
  std::string reason;
  const int index = AddSourceFile(fileName, reason);
  if (index < 0) {
    if (error) *error = reason;
    return "";
  }
  return At(index).ShortName;
}

void SourceTabs::Opened(int index) {
  MakeControl(index);
  const std::vector<std::string>& lines = At(index).Lines;
  if (PlainMemo* memo = Memo(index)) {
    memo->SetLines(lines);
    memo->SetModified(false);
  } else if (TOurEditor* editor = OurEditor(index)) {
    editor->SetText(lines);
    editor->Lines = lines;
  }
}

// A source asked for again by an include: in formatted mode the copy is refreshed from the
// editor, but not while a run reads the copies taken at its start.
void SourceTabs::Reopened(int index) {
  if (bUseOrtaSysEditor && !bRunning) CopyEditorLines(index);
}

// A new tab takes its font from tab 0, when that has a control. The editor's handlers and
// OnEditorCreated come before AddEditorTab, so the host gets an editor already set up.
void SourceTabs::MakeControl(int index) {
  Tab& tab = tabs_[static_cast<size_t>(index)];
  const std::string& caption = At(index).ShortName;
  if (!bUseOrtaSysEditor) {
    tab.Memo = host_.AddMemoTab(index, caption);
    if (index > 0 && tabs_[0].Memo && tab.Memo) tab.Memo->SetFont(tabs_[0].Memo->FontName(), tabs_[0].Memo->FontSize());
    return;
  }
  tab.OurEditor = std::make_unique<TOurEditor>(&bInsertMode, &bZoomedMode, keyMapFile_);
  if (index > 0 && tabs_[0].OurEditor) tab.OurEditor->SetTextFont(tabs_[0].OurEditor->FTextFont);
  tab.Marks.Editor = tab.OurEditor.get();
  TOurEditor* editor = tab.OurEditor.get();
  editor->FOnToolEvent = [this, editor](editor::TObject*, int32_t code) { EditorToolEvent(editor, code); };
  if (OnEditorCreated) OnEditorCreated(*editor);
  host_.AddEditorTab(index, caption, *editor);
}

void SourceTabs::DropControl(int index) {
  Tab& tab = tabs_[static_cast<size_t>(index)];
  // The sheet goes first since it holds the editor's widget; then the marks let go of the editor
  // before it is destroyed.
  host_.RemoveTab(index);
  tab.Memo = nullptr;
  tab.Marks.Editor = nullptr;
  tab.OurEditor.reset();
}

PlainMemo* SourceTabs::Memo(int index) const { return Valid(index) ? tabs_[static_cast<size_t>(index)].Memo : nullptr; }

TOurEditor* SourceTabs::OurEditor(int index) const {
  return Valid(index) ? tabs_[static_cast<size_t>(index)].OurEditor.get() : nullptr;
}

LineMarker* SourceTabs::Editor(int index) {
  // Marks are handed out only while an editor exists, because EditorMarks uses its pointer without
  // a test.
  return OurEditor(index) ? &tabs_[static_cast<size_t>(index)].Marks : nullptr;
}

void SourceTabs::CopyEditorLines(int index) {
  if (TOurEditor* editor = OurEditor(index)) {
    editor->Lines = editor->Text();
    SetLines(index, editor->Lines);
  } else if (PlainMemo* memo = Memo(index)) {
    SetLines(index, memo->Lines());
  }
}

void SourceTabs::CopyAllEditorLines() {
  for (int i = 0; i < kSourceTabCount; ++i)
    if (InUse(i)) CopyEditorLines(i);
}

// The null test matters: a tab without an editor also yields null, so a null argument would
// otherwise match the first such tab.
int SourceTabs::FindEditorsIndex(const editor::TCVTEditor* editor) const {
  for (int i = 0; i < kSourceTabCount; ++i)
    if (editor && OurEditor(i) == editor) return i;
  return -1;
}

int SourceTabs::FindPrevEditorsIndex(const editor::TCVTEditor* editor) const {
  for (int i = FindEditorsIndex(editor) - 1; i >= 0; --i)
    if (OurEditor(i)) return i;
  return -1;
}

int SourceTabs::FindNextEditorsIndex(const editor::TCVTEditor* editor) const {
  // An unknown editor gives -1 + 1 = 0 and so the first editor's index; actEditNextTabExecute
  // rules that out beforehand.
  for (int i = FindEditorsIndex(editor) + 1; i < kSourceTabCount; ++i)
    if (OurEditor(i)) return i;
  return -1;
}

std::string SourceTabs::GetEditorPosition(const editor::TCVTEditor* editor) const {
  if (!editor) return "";
  return Decimal(editor->FView.Row) + ":" + Decimal(editor->FView.Column);
}

bool SourceTabs::bEditorModified(int index) const {
  if (TOurEditor* editor = OurEditor(index)) return editor->EditChangedF;
  if (PlainMemo* memo = Memo(index)) return memo->Modified();
  return false;
}

// A failed read throws before the modified flag is cleared and before the record's lines are
// replaced. The record's file name is left alone, and a memo takes no account of kind.
void SourceTabs::LoadEditorFile(int index, const std::string& fileName, int kind) {
  if (TOurEditor* editor = OurEditor(index)) {
    std::string cpu;
    const TLoadAs as = LoadAsFor(fileName, kind, cpu);
    const editor::TDocResult r = as == TLoadAs::Document  ? editor->LoadDocument(fileName)
                                 : as == TLoadAs::OrtaSys ? editor->LoadOrtaSysDocument(fileName, cpu)
                                                          : editor->LoadTextDocument(fileName);
    if (!r.Ok()) throw std::runtime_error(r.Message.empty() ? "Can't read \"" + fileName + "\"" : r.Message);
    editor->EditChangedF = false;
  } else if (PlainMemo* memo = Memo(index)) {
    std::vector<std::string> lines;
    std::string error;
    if (!platform::ReadTextLines(fileName, lines, &error))
      throw std::runtime_error("Can't read \"" + fileName + "\": " + error);
    memo->SetLines(lines);
    memo->SetModified(false);
  }
  CopyEditorLines(index);
}

// The extension alone picks an editor's format: a block file loaded with kind 4 is saved as text
// unless the name ends in "CVA". The modified flag is cleared only once the write has succeeded.
void SourceTabs::SaveEditorFile(int index, const std::string& fileName) {
  if (TOurEditor* editor = OurEditor(index)) {
    const editor::TDocResult r =
        HasCvaExtension(fileName) ? editor->SaveDocument(fileName, true) : editor->SaveTextDocument(fileName, true);
    if (!r.Ok()) throw std::runtime_error(r.Message.empty() ? "Can't write \"" + fileName + "\"" : r.Message);
    editor->EditChangedF = false;
  } else if (PlainMemo* memo = Memo(index)) {
    std::string error;
    if (!platform::WriteTextLines(fileName, memo->Lines(), &error))
      throw std::runtime_error("Can't write \"" + fileName + "\": " + error);
    memo->SetModified(false);
  }
}

// Empties the control only; the record keeps its lines until CopyEditorLines is called.
void SourceTabs::ClearEditorText(int index) {
  if (TOurEditor* editor = OurEditor(index)) {
    editor->SelectAll();
    editor->UpdateView();
    editor->DeleteBlock();
    editor->EditChangedF = false;
  } else if (PlainMemo* memo = Memo(index)) {
    memo->SetLines({});
  }
}

void SourceTabs::SetAnEditorFont(int index, const std::string& name, int size) {
  if (TOurEditor* editor = OurEditor(index)) {
    editor->FTextFont.SetName(name);
    editor->FTextFont.SetSize(size);
  } else if (PlainMemo* memo = Memo(index)) {
    memo->SetFont(name, size);
  }
}

std::string SourceTabs::GetAnEditorFontName(int index) const {
  if (TOurEditor* editor = OurEditor(index)) return editor->FTextFont.Name();
  if (PlainMemo* memo = Memo(index)) return memo->FontName();
  return "couriernew";
}

int SourceTabs::GetAnEditorFontSize(int index) const {
  if (TOurEditor* editor = OurEditor(index)) return editor->FTextFont.Size();
  if (PlainMemo* memo = Memo(index)) return memo->FontSize();
  return 10;
}

void SourceTabs::VeskClearSources() {
  for (int i = 1; i < kSourceTabCount; ++i) {
    if (!InUse(i)) continue;
    // The tab goes while the record is still in use; Free then clears that flag, so the destructor
    // won't drop the tab again.
    DropControl(i);
    Free(i);
  }
  if (OnSourcesCleared) OnSourcesCleared();
}

void SourceTabs::UpdateTabName(int index) {
  if (!InUse(index)) return;
  // Passing the record's own name back recomputes ShortName and, for record 0, the folder relative
  // names start from; the new FileName must already be stored.
  SetFileName(index, At(index).FileName);
  host_.SetCaption(index, At(index).ShortName);
}

void SourceTabs::SetINS_Mode(bool value) {
  bInsertMode = value;
  host_.SetStatusText(1, value ? "ins" : "over");
}

void SourceTabs::ActivateEditor(int index) {
  // The searches answer -1 past the first or last editor, so the tab keys stop there and don't
  // wrap round.
  if (index >= 0) host_.ActivateTab(index);
}

void SourceTabs::actEditNextTabExecute(const editor::TCVTEditor* sender) {
  if (FindEditorsIndex(sender) >= 0) ActivateEditor(FindNextEditorsIndex(sender));
}

void SourceTabs::actEditPrevTabExecute(const editor::TCVTEditor* sender) {
  if (FindEditorsIndex(sender) >= 0) ActivateEditor(FindPrevEditorsIndex(sender));
}

void SourceTabs::EditorToolEvent(const editor::TCVTEditor* sender, int32_t code) {
  // Codes outside those tested, such as 40 or 50, are ignored.
  if (code >= 1 && code <= 36) {
    if (OnAssemble) OnAssemble();
  } else if (code == 46) {
    actEditINS_ToggleExecute();
  } else if (code == 47) {
    actEditINS_SetExecute();
  } else if (code == 48) {
    actEditPrevTabExecute(sender);
  } else if (code == 49) {
    actEditNextTabExecute(sender);
  }
}

void SourceTabs::ShowSourceLine(int index, int32_t line) {
  if (TOurEditor* editor = OurEditor(index)) {
    editor->FView.Row = line;
    editor->FView.Column = 1;
    editor->UpdateView();
    host_.ActivateTab(index);
  } else if (PlainMemo* memo = Memo(index)) {
    if (line > static_cast<int32_t>(memo->Lines().size())) return;
    host_.ActivateTab(index);
    memo->ShowLine(line);
  }
}

}  // namespace shell
