#include "shell/qt/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDialog>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QTextCursor>
#include <QTimer>
#include <QScreen>
#include <QGuiApplication>
#include <exception>

#include "assembler/AsmContext.h"
#include "assembler/OptionComponents.h"
#include "editor/qt/EditorWidget.h"
#include "platform/Path.h"
#include "shell/AssembleCommand.h"
#include "shell/Dialogs.h"
#include "shell/Settings.h"
#include "shell/SupportFiles.h"
#include "shell/CVTRegistry.h"
#include "shell/EditorFindTargets.h"
#include "shell/FileCommands.h"
#include "shell/HistoryFiles.h"
#include "shell/Workbench.h"
#include "shell/TextTidy.h"
#include "shell/qt/AboutForm.h"
#include "shell/qt/AssembleSinks.h"
#include "shell/qt/CodeViewPage.h"
#include "shell/qt/ConfigPage.h"
#include "shell/qt/FindDlg.h"
#include "shell/qt/MainMenus.h"
#include "shell/qt/MemoTidy.h"
#include "shell/qt/MirelHelpWindow.h"
#include "shell/qt/MirelPage.h"
#include "shell/qt/OptionsPage.h"
#include "shell/qt/PlainFindDialog.h"
#include "shell/qt/QtHistoryMenu.h"
#include "shell/qt/WindowFileHost.h"
#include "shell/qt/QtDialogs.h"
#include "shell/qt/QtText.h"
#include "shell/qt/SourceTabPages.h"
#include "shell/qt/WindowSettings.h"
#include "shell/qt/ProgrammerPages.h"
#include "shell/qt/SerialDebugPage.h"
#include "shell/qt/WindowWorkbench.h"

namespace shell {
namespace {

struct PageSpec {
  const char* name;
  const char* caption;
};

// In tab order.
constexpr PageSpec kPages[] = {
    {"tsSource", "Vesk (assembler)"},
    {"tsOptions", "Options"},
    {"tsVeskCode", "Vesk Code"},
    {"tsProgrammer", "Programmer"},
    {"tsVeskSyms", "Vesk Symbols"},
    {"tsMirel", "Mirel (disassembler)"},
    {"tsMirelCode", "MirelCode"},
    {"tsConfiguration", "Config"},
    {"tsEditorSettings", "tsEditorSettings"},
    {"tSerialDbg", "Serial Debug"},
    {"tsShowVars", "Vars"},
};

// Pages whose tabs stay hidden at start: the built-in support files are never shown, the
// disassembler pages until enabled on the Config page, the programmer page until the settings say
// whether "Enable programming tab" is checked.
constexpr const char* kHiddenAtStart[] = {"tsEditorSettings", "tsMirel", "tsMirelCode", "tsProgrammer"};

constexpr int kPanelWidths[3] = {60, 350, 50};
constexpr int kCloseRetryMs = 100;
// Qt has no idle event: a short timer stands in for it.
constexpr int kIdleMs = 50;

QPushButton* AddButton(QWidget* parent, QLayout* layout, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  layout->addWidget(button);
  return button;
}

QLabel* AddCount(QWidget* parent, QHBoxLayout* layout, const char* caption, const char* name) {
  layout->addWidget(new QLabel(QString::fromLatin1(caption), parent));
  auto* count = new QLabel(QStringLiteral("0"), parent);
  count->setObjectName(QString::fromLatin1(name));
  count->setMinimumWidth(40);
  layout->addWidget(count);
  return count;
}

QFont FixedPitchFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  return font;
}

}  // namespace

MainWindow::MainWindow(const std::string& mainSource, Dialogs* dialogs, QWidget* parent)
    : QMainWindow(parent), mainSource_(mainSource) {
  if (!dialogs) ownDialogs_ = std::make_unique<QtDialogs>(this);
  dialogs_ = dialogs ? dialogs : ownDialogs_.get();
  workbench_ = std::make_unique<WindowWorkbench>();
  // The editor mode is read before anything else and holds until the next start.
  settings().Load();
  bUseOrtaSysEditor_ = RegReadBool(settings(), kRegKey, kRegVersion, "UseOrtaSysEditor", false, kRegUser);
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Vesk AVR Assembler / Mirel AVR disassembler"));
  pcMainApp_ = new QTabWidget(this);
  pcMainApp_->setObjectName(QStringLiteral("pcMainApp"));
  setCentralWidget(pcMainApp_);

  for (const auto& spec : kPages) AddPage(spec.name, QString::fromLatin1(spec.caption));
  BuildPages();
  for (const char* name : kHiddenAtStart) pcMainApp_->setTabVisible(pcMainApp_->indexOf(Page(name)), false);
  pcMainApp_->setCurrentWidget(Page("tsSource"));

  BuildStatusBar();
  VeskHexMemo_ = AddReadOnlyMemo("tsVeskCode", "VeskHexMemo");
  mSymbols_ = AddReadOnlyMemo("tsVeskSyms", "mSymbols");
  BuildAssembleCommand();
  BuildDisassemblerPagesAndWindows();
  BuildFileCommandsAndMenus();
  serialDebug_ = new SerialDebugPage(Bench().Debug, Bench().DebugView, Page("tSerialDbg"));
  Bench().AddConnectionListener([this](bool connected) { serialDebug_->OnProgConnectChange(connected); });
  (new QVBoxLayout(Page("tSerialDbg")))->addWidget(serialDebug_);
  BuildProgrammerPages();
  resize(1000, 700);
  auto* idle = new QTimer(this);
  connect(idle, &QTimer::timeout, this, &MainWindow::IdleHandler);
  idle->start(kIdleMs);
  ExtractFromRegistry();
  EnableProgTabClick(findChild<QCheckBox*>(QStringLiteral("cbEnableProgTab"))->isChecked());
}

// Every page that is a class of its own is made here, once, in tab order.
void MainWindow::BuildPages() {
  BuildSourcePage();
  config_ = new ConfigPage(Page("tsConfiguration"));
  connect(config_, &ConfigPage::EnableMirelClicked, this, &MainWindow::cbEnableMirelClick);
  editorSettings_ = std::make_unique<EditorSettingsPage>(Page("tsEditorSettings"));
  // Formatted mode: the support files must exist before the first editor reads its key map.
  if (bUseOrtaSysEditor_) WriteSupportFiles(editorSettings_->EditorFiles(), Bench().IdentHashTrieAVR);
  tabs_->InitMainSource();
}

void MainWindow::BuildSourceTabs(QTabWidget* pcVesk) {
  tabPages_ = std::make_unique<SourceTabPages>(
      pcVesk, [this] { pcMainApp_->setCurrentWidget(Page("tsSource")); },
      [this](int panel, const std::string& text) { SetStatusText(panel, ToQString(text)); });
  tabPages_->MakeEditorWidget = [](QWidget* parent, TOurEditor& editor) -> QWidget* {
    return new editor::EditorWidget(parent, editor);
  };
  auto tabs = std::make_unique<SourceTabs>(*tabPages_, bUseOrtaSysEditor_, SupportFilePath("keymap.dat"));
  tabs_ = tabs.get();
  tabs_->OnSourcesCleared = [this] { Bench().SourcesCleared(); };
  Bench().UseSources(std::move(tabs));
  tabs_->OnAssemble = [this] { AssBTNClick(); };
  tabs_->OnEditorCreated = [this](TOurEditor& editor) {
    editor.FSymbolSearch = EditorSymbolSearch;
    editor.FIdentSearch = [this](const std::string& s, int32_t posn, int32_t length, int32_t& size, uint32_t& code) {
      EditorIdentSearch(Bench().IdentHashTrieAVR, s, posn, length, size, code);
    };
    ConnectFindEvents(editor);
  };
}

void MainWindow::ExtractFromRegistry() {
  windowSettings_ = std::make_unique<WindowSettings>(*this, *splitter_, *tabs_);
  windowSettings_->CommandLineSource = mainSource_;
  windowSettings_->ProgPort = &Bench().Port;
  windowSettings_->OnLoadMainSource = [this](const std::string& name) { LoadMainSource(name); };
  windowSettings_->DefinitionFileName = [this] { return files_->MirelFileName(); };
  windowSettings_->OnRestoreDefinitionFile = [this](const std::string& name) { files_->RestoreDefinitionFile(name); };
  SettingsStore(settings()).ExtractFromRegistry(*windowSettings_);
  SetEditorFont(tabs_->GetAnEditorFontName(0), tabs_->GetAnEditorFontSize(0));
}

// The main source named by the settings or the command line. One named on the command line that
// can't be read is reported (its name stays, so a save creates it); a stored one is dropped silently.
void MainWindow::LoadMainSource(const std::string& fileName) {
  const std::string full = platform::AbsolutePath(fileName);
  try {
    tabs_->LoadEditorFile(0, full, 0);
    tabs_->SetFileName(0, full);
    tabs_->UpdateTabName(0);
  } catch (const std::exception& e) {
    if (fileName != mainSource_) return;
    tabs_->SetFileName(0, full);
    tabs_->UpdateTabName(0);
    dialogs_->ShowError(e.what());
  }
}

bool MainWindow::SaveToRegistry() {
  SettingsStore(settings()).SaveToRegistry(*windowSettings_);
  std::string error;
  if (settings().Save(&error)) return true;
  dialogs_->ShowError("The settings could not be saved to " + settings().Path() + ": " + error);
  return false;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mDebugMemo_->viewport() &&
      (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick))
    QMetaObject::invokeMethod(this, &MainWindow::DebugMemoClick, Qt::QueuedConnection);
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::DebugMemoClick() {
  if (crossTab_) crossTab_->Unlock();  // a report click may bring a tab forward again
  const QTextCursor c = mDebugMemo_->textCursor();
  Command().Services().DebugMemoClick(MemoLines(mDebugMemo_), c.blockNumber(), c.positionInBlock());
}

MainWindow::~MainWindow() {
  // The page shows the workbench's display, and the option controls stand on the window's
  // pages: both go before the workbench.
  progPages_.reset();
  delete serialDebug_;
  Assembly().OptionControls.Host = nullptr;
  Assembly().OptionControls.OptionComponentList.clear();
}

Workbench& MainWindow::Bench() { return workbench_->Bench(); }
SettingsFile& MainWindow::settings() { return Bench().Settings; }
assembler::TStringHashTrie& MainWindow::IdentHashTrieAVR() { return Bench().IdentHashTrieAVR; }
assembler::AsmContext& MainWindow::Assembly() { return Bench().A(); }
AssembleCommand& MainWindow::Command() { return Bench().Command(); }

QPlainTextEdit* MainWindow::AddReadOnlyMemo(const char* page, const char* name) {
  QWidget* host = Page(page);
  auto* layout = new QVBoxLayout(host);
  auto* memo = new QPlainTextEdit(host);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setFont(FixedPitchFont());
  layout->addWidget(memo);
  return memo;
}

// The small windows come in the order the program creates its windows: About, History, the
// definition help and the find dialog.
void MainWindow::BuildDisassemblerPagesAndWindows() {
  mirelCode_ = new CodeViewPage(Page("tsMirelCode"), "MirelHexMemo");
  mirel_ = new MirelPage(Page("tsMirel"), Bench().AssemblerLink(),
                         [this](const std::vector<std::string>& lines) { mirelCode_->SetLines(lines); });
  mirel_->Logic().ShowMirelHexDump();
  history_ = new HistoryForm(this);
  about_ = new AboutForm(history_, this);
  mirelHelp_ = new MirelHelpWindow(this);
  findDlg_ = new FindDlg(this);
}

// The recent-files list lives in the config folder (read from beside the program until it exists
// there); entries in the program's own folder are listed by their names alone.
void MainWindow::BuildFileCommandsAndMenus() {
  fileHost_ = std::make_unique<WindowFileHost>(*this);
  historyFiles_ = std::make_unique<THistoryFiles>();
  const std::string program = QCoreApplication::applicationFilePath().toStdString();
  historyFiles_->SetMaxItems(20);
  historyFiles_->IniKey = "History Files";
  historyFiles_->IniFile = platform::JoinPath(SettingsFile::ConfigDir(), platform::BaseName(platform::ChangeExtension(program, ".ini")));
  historyFiles_->FallbackIniFile = platform::ChangeExtension(program, ".ini");
  historyFiles_->LocalPath = platform::DirName(program);
  historyFiles_->OnErrorBox = [this](const std::string& text) { dialogs_->ShowError(text); };
  files_ = std::make_unique<FileCommands>(*fileHost_, *dialogs_, historyFiles_.get());
  historyFiles_->OnClickHistoryItem = [this](const std::string& f) { files_->HistoryFilesClickHistoryItem(f); };

  MainMenuHandlers h;
  h.New1Click = [this] { files_->New1Click(); };
  h.Open1Click = [this] { files_->Open1Click(); };
  h.SaveClick = [this] { files_->SaveClick(); };
  h.SaveAsClick = [this] { files_->SaveAsClick(); };
  h.SaveAllClick = [this] { files_->SaveAllClick(); };
  h.Exit1Click = [this] { close(); };
  h.OpenOrtaClick = [this](int kind) { files_->OpenOrtaSysClick(kind); };
  h.Cut1Click = [this] { if (QPlainTextEdit* m = ActiveMemo()) m->cut(); };
  h.Copy1Click = [this] { if (QPlainTextEdit* m = ActiveMemo()) m->copy(); };
  h.Paste1Click = [this] { if (QPlainTextEdit* m = ActiveMemo()) m->paste(); };
  h.Find1Click = [this] { Find1Click(); };
  h.mnuTidyTextClick = [this] { mnuTidyTextClick(); };
  h.mnuCleanClick = [this] { files_->mnuCleanClick(); };
  h.mnuMirelHelpClick = [this] { mirelHelp_->show(); mirelHelp_->raise(); };
  h.About1Click = [this] { about_->ShowCentred(); };
  h.mnuShrinkClick = [this] { mnuShrinkClick(); };
  menus_ = std::make_unique<MainMenus>(menuBar(), h);
  reopenMenu_ = std::make_unique<QtHistoryMenu>(menus_->Reopen(), *historyFiles_);
  historyFiles_->SetParentMenu(reopenMenu_.get());
  historyFiles_->UpdateParentMenu();

  // "Set Editor Font" on the Config page.
  if (auto* button = findChild<QPushButton*>(QStringLiteral("btnSetFont")))
    connect(button, &QPushButton::clicked, this, &MainWindow::btnSetFontClick);

  findTargets_ = std::make_unique<SourceTabsFindTargets>(Sources());
  crossTab_ = std::make_unique<CrossTabFind>(*findTargets_, findDlg_->Settings());
  plainFind_ = new PlainFindDialog(this);
  plainFind_->OnFind = [this](const std::string& text) { FindFind(text); };
  connect(mirel_->btnCopyToVesk(), &QPushButton::clicked, this, [this] { files_->btnCopyToVeskClick(); });
}

QPlainTextEdit* MainWindow::ActiveMemo() const {
  const QString page = pcMainApp_->currentWidget() ? pcMainApp_->currentWidget()->objectName() : QString();
  if (page == QLatin1String("tsVeskCode")) return VeskHexMemo_;
  if (page == QLatin1String("tsVeskSyms")) return mSymbols_;
  if (page == QLatin1String("tsMirel")) return mirel_->mDefn();
  if (page == QLatin1String("tsMirelCode")) return mirelCode_->Memo();
  return tabPages_->MemoWidget(std::max(ActiveSourceTab(), 0));
}

// The record whose sheet is the active one of pcVesk, or -1.
int MainWindow::ActiveSourceTab() const { return tabPages_->IndexOfSheet(pcVesk()->currentWidget()); }

// Formatted mode asks the find dialog for the active editor; plain mode shows the standard find,
// which searches the active memo.
void MainWindow::Find1Click() {
  if (bUseOrtaSysEditor_) {
    if (TOurEditor* editor = Sources().OurEditor(std::max(ActiveSourceTab(), 0))) EditorFindRequest(*editor);
    return;
  }
  plainFind_->show();
  plainFind_->raise();
}

// Every editor's find requests and its runs off either end of its document come to the window.
void MainWindow::ConnectFindEvents(TOurEditor& editor) {
  editor.FOnFindReq = [this](editor::TCVTEditor& sender) { EditorFindRequest(sender); };
  auto findNext = [](editor::TCVTEditor& sender, editor::TFindDirection direction) {
    sender.FFindOptions.fd = direction;
    sender.MoveFindToCursor();
    sender.FindNext();
  };
  editor.FOnFindNextUpReq = [findNext](editor::TCVTEditor& s) { findNext(s, editor::TFindDirection::FindReverse); };
  editor.FOnFindNextDownReq = [findNext](editor::TCVTEditor& s) { findNext(s, editor::TFindDirection::FindForward); };
  editor.FOnFindNextDoc = [this](editor::TObject* sender, editor::TFindNextReason reason) {
    if (crossTab_) crossTab_->EditorFindNextDoc(Sources().FindEditorsIndex(dynamic_cast<editor::TCVTEditor*>(sender)), reason);
  };
  editor.FOnFindPrevDoc = [this](editor::TObject* sender, editor::TFindNextReason reason) {
    if (crossTab_) crossTab_->EditorFindPrevDoc(Sources().FindEditorsIndex(dynamic_cast<editor::TCVTEditor*>(sender)), reason);
  };
  editor.FOnFindFound = [this](editor::TObject* sender) {
    if (auto* ed = dynamic_cast<editor::TCVTEditor*>(sender)) EditorOnFindFound(*ed);
  };
}

// The dialog's text and options go to every editor, so they all search alike.
void MainWindow::EditorFindRequest(editor::TCVTEditor& sender) {
  if (findDlg_->Execute()) {
    for (int i = 0; i < kSourceTabCount; ++i)
      if (TOurEditor* editor = Sources().OurEditor(i)) ApplyFindOptions(findDlg_->Settings(), *editor);
    sender.FindFirst();
  }
  if (QWidget* widget = tabPages_->EditorWidget(Sources().FindEditorsIndex(&sender))) widget->setFocus();
}

// A find that lands in an editor brings its tab forward, unless a cross-tab step has locked the
// page or an assembly runs. The editor reports this from inside its view updates, also while it
// paints, so the switch is queued to run once the current event is done, instead of processing
// events in the middle of a paint.
void MainWindow::EditorOnFindFound(editor::TCVTEditor& sender) {
  const bool assembling = btnAssemble_->text() != QLatin1String("Assemble");
  const int index = Sources().FindEditorsIndex(&sender);
  if (index < 0 || !crossTab_ || !crossTab_->MayBringForward(assembling)) return;
  QWidget* sheet = tabPages_->Sheet(index);
  if (sheet == nullptr || (pcMainApp_->currentWidget() == Page("tsSource") && pcVesk()->currentWidget() == sheet))
    return;
  QMetaObject::invokeMethod(this, [this, index] {
    QWidget* sheet = tabPages_->Sheet(index);
    TOurEditor* editor = Sources().OurEditor(index);
    if (sheet == nullptr || editor == nullptr) return;
    pcMainApp_->setCurrentWidget(Page("tsSource"));
    pcVesk()->setCurrentWidget(sheet);
    if (editor->HadPaintMessageF)
      if (QWidget* widget = tabPages_->EditorWidget(index)) widget->setFocus();
  }, Qt::QueuedConnection);
}

void MainWindow::FindFind(const std::string& findText) {
  QPlainTextEdit* memo = ActiveMemo();
  if (memo == nullptr) return;
  const PlainMemoFind::Result r = plainFindState_.FindFind(FromQString(memo->toPlainText()), findText, true);
  if (!r.Found) {
    dialogs_->MessageDlg(r.Message, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return;
  }
  QTextCursor cursor(memo->document());
  cursor.setPosition(r.SelStart);
  cursor.setPosition(r.SelStart + r.SelLength, QTextCursor::KeepAnchor);
  memo->setTextCursor(cursor);
  memo->setFocus();
}

void MainWindow::mnuTidyTextClick() {
  const int index = ActiveSourceTab();
  if (TOurEditor* editor = Sources().OurEditor(index)) TidyEditor(*editor);
  else if (QPlainTextEdit* memo = tabPages_->MemoWidget(index)) TidyMemo(memo);
}

void MainWindow::mnuShrinkClick() {
  const int room = splitter_->height() - splitter_->handleWidth();  // what the two panes share
  const int sources = height() * 3 / 4;
  splitter_->setSizes({sources, std::max(room - sources, 0)});
}

void MainWindow::SetEditorFont(const std::string& name, int size) {
  for (int i = 0; i < kSourceTabCount; ++i) Sources().SetAnEditorFont(i, name, size);
  QFont view = VeskHexMemo_->font();
  view.setFamily(ToQString(name));
  view.setPointSize(size);
  VeskHexMemo_->setFont(view);
  const char* views[] = {"mSymbols", "mDbgRx", "mDefn", "mOutput", "mDebugMemo"};
  for (const char* viewName : views)
    if (auto* memo = findChild<QPlainTextEdit*>(QString::fromLatin1(viewName))) memo->setFont(view);
}

// The font dialog starts with the source's font; only its name and size are taken.
void MainWindow::btnSetFontClick() {
  bool ok = false;
  QFont current(ToQString(Sources().GetAnEditorFontName(0)), Sources().GetAnEditorFontSize(0));
  const QFont chosen = QFontDialog::getFont(&ok, current, this);
  if (ok) SetEditorFont(FromQString(chosen.family()), chosen.pointSize());
}

// Every close request writes the settings after the save prompts (so a name chosen in one is
// the one remembered), also when a prompt cancels the close.
void MainWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (Bench().Busy()) {
    // What the run or the command uses must not be freed under it: ask again once it has ended.
    if (!closePending_) {
      closePending_ = true;
      QTimer::singleShot(kCloseRetryMs, this, [this] {
        closePending_ = false;
        close();
      });
    }
    return;
  }
  const bool cancelled =
      files_->VeskCheckSave() == TMsgDlgBtn::mbCancel || files_->MirelCheckSave() == TMsgDlgBtn::mbCancel;
  SaveToRegistry();
  if (cancelled) return;  // the option controls stay with their values
  assembler::FreeOptionComponents(Assembly().OptionControls);
  event->accept();
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  CentreIfOffScreen();
}

void MainWindow::CentreIfOffScreen() {
  const QRect frame = frameGeometry();
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->geometry().intersects(frame)) return;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary == nullptr) return;
  const QRect area = primary->geometry();
  move(area.left() + (area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2);
}

void MainWindow::IdleHandler() {
  const int index = ActiveSourceTab();
  if (index < 0 || !tabs_->HasTab(index)) return;
  if (TOurEditor* editor = tabs_->OurEditor(index)) {
    SetStatusText(0, ToQString(tabs_->GetEditorPosition(editor)));
    return;
  }
  const QPlainTextEdit* memo = tabPages_->MemoWidget(index);
  if (memo == nullptr) return;
  const QTextCursor c = memo->textCursor();
  SetStatusText(0, QStringLiteral("%1:%2").arg(c.blockNumber() + 1).arg(c.positionInBlock() + 1));
}

void MainWindow::BuildOptionsPage() {
  auto* group = findChild<QGroupBox*>(QStringLiteral("gbAssemble"));
  options_ = new OptionsPage(Page("tsOptions"), pcMainApp_, group, VeskHexMemo_);
  Assembly().OptionControls.Host = options_;
  auto* flush = group->findChild<QPushButton*>(QStringLiteral("btnFlushOptions"));
  Command().OnRunning = [this, flush](bool running) {
    options_->SetRunning(running);
    flush->setEnabled(!running);
  };
  connect(options_->btnOptionAssemble(), &QPushButton::clicked, this, &MainWindow::btnOptionAssembleClick);
  // The group's popup menu assembles too (without the button's reset of the report target).
  auto* popup = new QAction(QStringLiteral("&Assemble"), group);
  popup->setObjectName(QStringLiteral("AssemblePopup"));
  group->addAction(popup);
  group->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(popup, &QAction::triggered, this, &MainWindow::AssBTNClick);
  connect(flush, &QPushButton::clicked, this, &MainWindow::btnFlushOptionsClick);
}

void MainWindow::btnOptionAssembleClick() {
  pcMainApp_->setCurrentWidget(Page("tsSource"));
  btnAssemble_->click();
}

void MainWindow::btnFlushOptionsClick() {
  if (!Command().Running()) assembler::FreeOptionComponents(Assembly().OptionControls);
}

void MainWindow::cbEnableMirelClick(bool enabled) {
  for (const char* name : {"tsMirel", "tsMirelCode"}) pcMainApp_->setTabVisible(pcMainApp_->indexOf(Page(name)), enabled);
}

void MainWindow::BuildAssembleCommand() {
  Assembly().Outputs.OnShowSymbols = [this](const std::vector<std::string>& lines) { SetMemoLines(mSymbols_, lines); };
  report_ = std::make_unique<MemoReport>(mDebugMemo_);
  status_ = std::make_unique<WindowStatus>(panels_, counts_);
  caption_ = std::make_unique<ButtonCaption>(btnAssemble_);
  codeView_ = std::make_unique<MemoCodeView>(VeskHexMemo_);
  AssembleCommand& command = Bench().MakeAssembleCommand(*report_, *status_, *caption_, *codeView_);
  command.OnCopyEditorLines = [this] { CopyEditorLines(); };
  command.Services().bUseOrtaSysEditor = bUseOrtaSysEditor_;
  connect(btnAssemble_, &QPushButton::clicked, this, &MainWindow::btnAssembleClick);
  BuildOptionsPage();
}

// Before a run: the text of every tab becomes the copy the run reads (in formatted mode after the
// token file has dropped the label names of the last run from the highlight trie).
void MainWindow::CopyEditorLines() {
  if (bUseOrtaSysEditor_) LoadTokenFile(Bench().IdentHashTrieAVR);
  tabs_->CopyAllEditorLines();
  tabs_->bRunning = true;
}

void MainWindow::btnAssembleClick() {
  progPages_->AssembleClicked();
  AssBTNClick();
}

// The "Programmer" and "Vars" pages on the workbench: the link's reports and RAM reads, the
// source page's WriteAVR button, pb1 in the status bar, the variable file saved with the sources.
void MainWindow::BuildProgrammerPages() {
  ProgrammerPages::WindowHooks hooks;
  hooks.ShowCodeHexDump = [this] { Command().ShowCodeHexDump(); };
  hooks.SetStatusText = [this](const std::string& text) { SetStatusText(1, ToQString(text)); };
  hooks.ShowError = [this](const std::string& text) { dialogs_->ShowError(text); };
  progPages_ = std::make_unique<ProgrammerPages>(Bench(), Page("tsProgrammer"), Page("tsShowVars"), statusBar(),
                                                 std::move(hooks));
  connect(findChild<QPushButton*>(QStringLiteral("btnWriteAVR2")), &QPushButton::clicked, this,
          [this] { progPages_->WriteAVR2Clicked(); });
  connect(config_, &ConfigPage::EnableProgTabClicked, this, &MainWindow::EnableProgTabClick);
  fileHost_->OnSaveVarDefFile = [this] { return progPages_->SaveVarDefFile(); };
}

// The programmer page and the debug page are shown exactly while the box is checked.
void MainWindow::EnableProgTabClick(bool enabled) {
  Bench().Port.bEnableProgTab = enabled;
  for (const char* name : {"tsProgrammer", "tSerialDbg"})
    pcMainApp_->setTabVisible(pcMainApp_->indexOf(Page(name)), enabled);
}

void MainWindow::AssBTNClick() {
  try {
    Command().AssBTNClick();
  } catch (const std::exception& e) {
    // The run itself reports what ends it; this is a save before it that failed.
    dialogs_->ShowError(e.what());
  }
  tabs_->bRunning = Command().Running();
}

QWidget* MainWindow::AddPage(const char* name, const QString& caption) {
  auto* page = new QWidget(pcMainApp_);
  page->setObjectName(QString::fromLatin1(name));
  pcMainApp_->addTab(page, caption);
  return page;
}

QWidget* MainWindow::Page(const char* name) const {
  return pcMainApp_->findChild<QWidget*>(QString::fromLatin1(name));
}

QWidget* MainWindow::BuildSourcePage() {
  QWidget* page = Page("tsSource");
  auto* layout = new QVBoxLayout(page);

  auto* splitter = splitter_ = new QSplitter(Qt::Vertical, page);
  splitter->setObjectName(QStringLiteral("Splitter1"));
  auto* sources = pcVesk_ = new QTabWidget(splitter);
  sources->setObjectName(QStringLiteral("pcVesk"));
  auto* report = mDebugMemo_ = new QPlainTextEdit(splitter);
  report->setObjectName(QStringLiteral("mDebugMemo"));
  report->setReadOnly(true);
  report->setLineWrapMode(QPlainTextEdit::NoWrap);
  report->viewport()->installEventFilter(this);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({450, 150});
  BuildSourceTabs(sources);
  layout->addWidget(splitter, 1);

  auto* group = new QGroupBox(page);
  group->setObjectName(QStringLiteral("gbAssemble"));
  auto* row = new QHBoxLayout(group);
  counts_[0] = AddCount(group, row, "Errors :", "L_Errors");
  counts_[1] = AddCount(group, row, "Undefined:", "L_Undef");
  counts_[2] = AddCount(group, row, "Redefined:", "L_Redef");
  row->addStretch(1);
  btnAssemble_ = AddButton(group, row, "btnAssemble", "Assemble");
  AddButton(group, row, "btnWriteAVR2", "WriteAVR");
  AddButton(group, row, "btnFlushOptions", "FlushOptions");
  layout->addWidget(group);
  return page;
}

void MainWindow::BuildStatusBar() {
  auto* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar1"));
  for (int i = 0; i < 3; ++i) {
    panels_[i] = new QLabel(bar);
    panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panels_[i]->setFixedWidth(kPanelWidths[i]);
    panels_[i]->setFrameShape(QFrame::Panel);
    panels_[i]->setFrameShadow(QFrame::Sunken);
    bar->addWidget(panels_[i], i == 1 ? 1 : 0);
  }
}

void MainWindow::SetStatusText(int panel, const QString& text) {
  if (panel >= 0 && panel < 3) panels_[panel]->setText(text);
}

}  // namespace shell
