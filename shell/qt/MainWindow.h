#pragma once
// The workbench's main window: the page control with its pages, the status bar with its three
// panels. Pages are filled in by the units that own them.
#include <QMainWindow>
#include <memory>
#include <string>

#include "assembler/HashTrie.h"
#include "shell/CVTRegistry.h"
#include "shell/FindAcrossSources.h"
#include "shell/SourceTabs.h"

namespace assembler {
struct AsmContext;
}

class QTabWidget;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QWidget;

namespace shell {

class AssembleCommand;
class Dialogs;
class MemoReport;
class WindowStatus;
class ButtonCaption;
class MemoCodeView;
class SerialDebugPage;
class MirelPage;
class CodeViewPage;
class AboutForm;
class HistoryForm;
class MirelHelpWindow;
class FindDlg;
class ConfigPage;
class EditorSettingsPage;
class SourceTabPages;
class WindowSettings;
class FileCommands;
class THistoryFiles;
class QtHistoryMenu;
class MainMenus;
class PlainFindDialog;
class WindowFileHost;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `dialogs` answers the window's message boxes and file dialogs (none: Qt's own).
  explicit MainWindow(const std::string& mainSource = {}, Dialogs* dialogs = nullptr, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The main page control and its pages, by the names the rest of the system uses.
  QTabWidget* pcMainApp() const { return pcMainApp_; }
  QWidget* Page(const char* name) const;

  // Status panels 0 (caret), 1 (status text) and 2 (clicked report line).
  QLabel* StatusPanel(int index) const { return panels_[index]; }
  void SetStatusText(int panel, const QString& text);

  const std::string& MainSourceArgument() const { return mainSource_; }

  // The assembler behind the Assemble button; its pump keeps the window alive during a run.
  assembler::AsmContext& Assembly() { return *A_; }
  AssembleCommand& Command() { return *command_; }
  Dialogs& Dlg() { return *dialogs_; }
  SerialDebugPage* SerialDebug() const { return serialDebug_; }

  void btnAssembleClick();
  void AssBTNClick();

  // The editor mode, fixed when the window is made from the setting "UseOrtaSysEditor": plain
  // memos (false) or formatted editors with line marks (true).
  bool bUseOrtaSysEditor() const { return bUseOrtaSysEditor_; }
  SourceTabs& Sources() { return *tabs_; }
  SourceTabPages& SourcePages() { return *tabPages_; }
  ConfigPage& Config() const { return *config_; }
  assembler::TStringHashTrie& IdentHashTrieAVR() { return IdentHashTrieAVR_; }
  // Every setting written to the settings file (each close request does it); false when the
  // file can't be written, which is reported.
  bool SaveToRegistry();
  // A click on the report memo at its caret: a location part shows that source line.
  void DebugMemoClick();

  // The disassembler's pages and the small windows, created once with the window.
  MirelPage& Mirel() const { return *mirel_; }
  CodeViewPage& MirelCode() const { return *mirelCode_; }
  AboutForm& About() const { return *about_; }
  HistoryForm& History() const { return *history_; }
  MirelHelpWindow& MirelHelp() const { return *mirelHelp_; }
  FindDlg& FindDialog() const { return *findDlg_; }
  // "Enable Mirel": the tabs of both disassembler pages shown or hidden.
  void cbEnableMirelClick(bool enabled);

  // The File, Edit, Backup and Help menus and what they act on.
  FileCommands& Files() const { return *files_; }
  THistoryFiles& HistoryFiles() const { return *historyFiles_; }
  PlainFindDialog& PlainFind() const { return *plainFind_; }
  QTabWidget* pcVesk() const;
  int ActiveSourceTab() const;
  // The memo the clipboard commands and the plain find act on, or none.
  QPlainTextEdit* ActiveMemo() const;
  void Find1Click();
  void FindFind(const std::string& findText);
  void mnuTidyTextClick();
  void mnuShrinkClick();
  // The font of every source tab, then of the code view, whose font the other text views take.
  void SetEditorFont(const std::string& name, int size);
  void btnSetFontClick();

 protected:
  // The close request: every changed source and the definition are offered for saving first.
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* AddPage(const char* name, const QString& caption);
  QWidget* BuildSourcePage();
  void BuildPages();
  void BuildSourceTabs(QTabWidget* pcVesk);
  void ExtractFromRegistry();
  void LoadMainSource(const std::string& fileName);
  bool eventFilter(QObject* watched, class QEvent* event) override;
  void BuildStatusBar();
  QPlainTextEdit* AddReadOnlyMemo(const char* page, const char* name);
  void BuildAssembleCommand();
  void CopyEditorLines();
  void BuildDisassemblerPagesAndWindows();
  void BuildFileCommandsAndMenus();
  friend class WindowFileHost;

  std::string mainSource_;
  SettingsFile settings_;
  bool bUseOrtaSysEditor_ = false;
  assembler::TStringHashTrie IdentHashTrieAVR_;
  QTabWidget* pcMainApp_ = nullptr;
  QLabel* panels_[3] = {};
  QLabel* counts_[3] = {};
  QSplitter* splitter_ = nullptr;
  QPushButton* btnAssemble_ = nullptr;
  QPlainTextEdit* mDebugMemo_ = nullptr;
  QPlainTextEdit* VeskHexMemo_ = nullptr;
  QPlainTextEdit* mSymbols_ = nullptr;
  bool bProgReportToStatus_ = false;
  SerialDebugPage* serialDebug_ = nullptr;  // the page of tSerialDbg; no link is bound to it yet

  std::unique_ptr<SourceTabPages> tabPages_;
  std::unique_ptr<SourceTabs> tabs_;
  std::unique_ptr<WindowSettings> windowSettings_;
  ConfigPage* config_ = nullptr;
  std::unique_ptr<EditorSettingsPage> editorSettings_;
  std::unique_ptr<Dialogs> ownDialogs_;
  Dialogs* dialogs_ = nullptr;
  std::unique_ptr<assembler::AsmContext> A_;
  std::unique_ptr<MemoReport> report_;
  std::unique_ptr<WindowStatus> status_;
  std::unique_ptr<ButtonCaption> caption_;
  std::unique_ptr<MemoCodeView> codeView_;
  std::unique_ptr<AssembleCommand> command_;

  MirelPage* mirel_ = nullptr;
  CodeViewPage* mirelCode_ = nullptr;
  HistoryForm* history_ = nullptr;
  AboutForm* about_ = nullptr;
  MirelHelpWindow* mirelHelp_ = nullptr;
  FindDlg* findDlg_ = nullptr;

  std::unique_ptr<WindowFileHost> fileHost_;
  std::unique_ptr<THistoryFiles> historyFiles_;
  std::unique_ptr<FileCommands> files_;
  std::unique_ptr<MainMenus> menus_;
  std::unique_ptr<QtHistoryMenu> reopenMenu_;
  PlainFindDialog* plainFind_ = nullptr;
  PlainMemoFind plainFindState_;
};

}  // namespace shell
