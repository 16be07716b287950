#pragma once
// The workbench's main window: the page control with its pages, the status bar with its three
// panels. Pages are filled in by the units that own them.
#include <QMainWindow>
#include <string>

class QTabWidget;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace shell {

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(const std::string& mainSource = {}, QWidget* parent = nullptr);

  // The main page control and its pages, by the names the rest of the system uses.
  QTabWidget* pcMainApp() const { return pcMainApp_; }
  QWidget* Page(const char* name) const;

  // Status panels 0 (caret), 1 (status text) and 2 (clicked report line).
  QLabel* StatusPanel(int index) const { return panels_[index]; }
  void SetStatusText(int panel, const QString& text);

  const std::string& MainSourceArgument() const { return mainSource_; }

 private:
  QWidget* AddPage(const char* name, const QString& caption);
  QWidget* BuildSourcePage();
  void AddMainSourceTab(QTabWidget* sources);
  void BuildStatusBar();

  std::string mainSource_;
  QTabWidget* pcMainApp_ = nullptr;
  QLabel* panels_[3] = {};
};

}  // namespace shell
