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
class OptionsPage;
class Workbench;
class WindowWorkbench;
class Dialogs;
class MemoReport;
class WindowStatus;
class ButtonCaption;
class MemoCodeView;
class SerialDebugPage;
class ProgrammerPages;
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
class SourceTabsFindTargets;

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
  assembler::AsmContext& Assembly();
  AssembleCommand& Command();
  // The objects of the window's life cycle: assembler, link, decoders, watch variables, settings.
  Workbench& Bench();
  WindowWorkbench& WindowBench() { return *workbench_; }
  Dialogs& Dlg() { return *dialogs_; }
  SerialDebugPage* SerialDebug() const { return serialDebug_; }
  // The "Programmer" and "Vars" pages with the programmer page's logic.
  ProgrammerPages& ProgPages() const { return *progPages_; }
  // "Enable programming tab" on the Config page.
  void EnableProgTabClick(bool enabled);

  void btnAssembleClick();
  void AssBTNClick();
  // The Options page with the source's option controls; its button assembles from the source page.
  OptionsPage& Options() const { return *options_; }
  void btnOptionAssembleClick();
  // Removes every option control the sources placed (not while a run reads them).
  void btnFlushOptionsClick();
  // Run when the event queue is empty: the caret of the active source into status panel 0.
  void IdleHandler();
  // A window that lies on no screen is moved to the middle of the primary one.
  void CentreIfOffScreen();

  // The editor mode, fixed when the window is made from the setting "UseOrtaSysEditor": plain
  // memos (false) or formatted editors with line marks (true).
  bool bUseOrtaSysEditor() const { return bUseOrtaSysEditor_; }
  SourceTabs& Sources() { return *tabs_; }
  SourceTabPages& SourcePages() { return *tabPages_; }
  ConfigPage& Config() const { return *config_; }
  assembler::TStringHashTrie& IdentHashTrieAVR();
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
  QTabWidget* pcVesk() const { return pcVesk_; }
  int ActiveSourceTab() const;
  // The memo the clipboard commands and the plain find act on, or none.
  QPlainTextEdit* ActiveMemo() const;
  void Find1Click();
  void FindFind(const std::string& findText);
  // Formatted mode: the find dialog for an editor, and the find continuing across the tabs.
  void EditorFindRequest(editor::TCVTEditor& sender);
  void EditorOnFindFound(editor::TCVTEditor& sender);
  CrossTabFind& CrossTab() { return *crossTab_; }
  void mnuTidyTextClick();
  void mnuShrinkClick();
  // The font of every source tab, then of the code view, whose font the other text views take.
  void SetEditorFont(const std::string& name, int size);
  void btnSetFontClick();

 protected:
  // The close request: deferred while an assembly or a programmer command runs; then every
  // changed source and the definition are offered for saving, and only a close that goes ahead
  // removes the source's option controls.
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* AddPage(const char* name, const QString& caption);
  QWidget* BuildSourcePage();
  void BuildPages();
  void BuildSourceTabs(QTabWidget* pcVesk);
  SettingsFile& settings();
  void ExtractFromRegistry();
  void LoadMainSource(const std::string& fileName);
  bool eventFilter(QObject* watched, class QEvent* event) override;
  void BuildStatusBar();
  QPlainTextEdit* AddReadOnlyMemo(const char* page, const char* name);
  void BuildAssembleCommand();
  void BuildOptionsPage();
  void CopyEditorLines();
  void BuildDisassemblerPagesAndWindows();
  void BuildFileCommandsAndMenus();
  void ConnectFindEvents(TOurEditor& editor);
  void BuildProgrammerPages();
  friend class WindowFileHost;

  std::string mainSource_;
  bool bUseOrtaSysEditor_ = false;
  QTabWidget* pcMainApp_ = nullptr;
  QLabel* panels_[3] = {};
  QLabel* counts_[3] = {};
  QSplitter* splitter_ = nullptr;
  QTabWidget* pcVesk_ = nullptr;  // the source tabs
  QPushButton* btnAssemble_ = nullptr;
  QPlainTextEdit* mDebugMemo_ = nullptr;
  QPlainTextEdit* VeskHexMemo_ = nullptr;
  QPlainTextEdit* mSymbols_ = nullptr;
  SerialDebugPage* serialDebug_ = nullptr;  // the page of tSerialDbg, showing the workbench's display

  std::unique_ptr<Dialogs> ownDialogs_;
  Dialogs* dialogs_ = nullptr;
  std::unique_ptr<SourceTabPages> tabPages_;
  // Made first (it holds the settings store) and freed after everything declared below, which
  // refers to it; it owns the source tabs, which outlive no part of tabPages_.
  std::unique_ptr<WindowWorkbench> workbench_;
  SourceTabs* tabs_ = nullptr;  // the workbench's source table
  std::unique_ptr<WindowSettings> windowSettings_;
  ConfigPage* config_ = nullptr;
  std::unique_ptr<EditorSettingsPage> editorSettings_;
  std::unique_ptr<MemoReport> report_;
  std::unique_ptr<WindowStatus> status_;
  std::unique_ptr<ButtonCaption> caption_;
  std::unique_ptr<MemoCodeView> codeView_;
  OptionsPage* options_ = nullptr;
  bool closePending_ = false;  // a close request waits for the run or command under way
  bool shown_ = false;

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
  std::unique_ptr<SourceTabsFindTargets> findTargets_;
  std::unique_ptr<CrossTabFind> crossTab_;
  // Freed before the workbench, whose link and watch rows its pages show.
  std::unique_ptr<ProgrammerPages> progPages_;
};

}  // namespace shell
