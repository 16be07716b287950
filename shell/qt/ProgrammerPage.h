#pragma once
// The "Programmer" page: the report memo mProgRpt, the command buttons with their base, length and
// file edits, and the progress bar pb1 that the window places in its status bar. What the buttons
// do is DeviceProgrammer's; the page shows, forwards and keeps its buttons disabled while one of
// its commands runs.
#include <QWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "programmer/USB_Prog_Common.h"
#include "shell/DeviceProgrammer.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace shell {

class ProgrammerPage : public QWidget {
  Q_OBJECT

 public:
  // The page takes the logic's report, busy and code-view events (`onShowCode` redraws the
  // window's code view) and becomes the link's progress bar.
  ProgrammerPage(DeviceProgrammer& logic, programmer::TUSB_Prog& link, std::function<void()> onShowCode,
                 QWidget* parent = nullptr);
  ~ProgrammerPage() override;

  DeviceProgrammer& Logic() { return logic_; }
  QPlainTextEdit* mProgRpt() const { return memo_; }
  QProgressBar* pb1() const { return pb1_; }
  QPushButton* Button(const char* name) const;
  QLineEdit* Edit(const char* name) const;

  // The link's connection changed: Write AVR is enabled exactly while connected.
  void OnProgConnectChange(bool connected);
  bool Busy() const { return busy_; }
  // A file command failed: shown by the window.
  std::function<void(const std::string&)> OnError;

 private:
  class Progress : public programmer::ProgressView {
   public:
    int Min() const override { return 0; }
    int Max() const override { return 100; }
    void SetPosition(int position) override;
    QProgressBar* Bar = nullptr;
  };

  void Build();
  QPushButton* AddButton(QWidget* parent, const char* name, const char* caption, void (DeviceProgrammer::*handler)());
  QLineEdit* AddEdit(QWidget* parent, const char* name, std::string TProgrammerEdits::*field);
  void Run(void (DeviceProgrammer::*handler)());
  void SetBusy(bool busy);
  bool eventFilter(QObject* watched, class QEvent* event) override;

  DeviceProgrammer& logic_;
  programmer::TUSB_Prog& link_;
  Progress progress_;
  QPlainTextEdit* memo_ = nullptr;
  QProgressBar* pb1_ = nullptr;
  QCheckBox* cbProgrammerUpdates_ = nullptr;
  std::vector<std::pair<QLineEdit*, std::string TProgrammerEdits::*>> edits_;
  bool busy_ = false;
};

}  // namespace shell
