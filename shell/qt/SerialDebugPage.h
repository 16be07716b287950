#pragma once
// The "Serial Debug" page: the memo mDbgRx with every shown line of the debug ports, and the group
// gbProtocolDebug with the mode list and each port's settings. What to show is decided by
// DebugPortDisplay; the page shows and forwards.
//
// A port at full rate gives thousands of lines a second, so lines are appended in batches from
// the event loop (ten a second), and the memo keeps at most kMaxLines of them (older ones are
// dropped).
#include <QSignalBlocker>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "shell/DebugPortDisplay.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QSpinBox;

namespace shell {

class SerialDebugPage : public QWidget, public DebugDisplayView {
  Q_OBJECT

 public:
  static constexpr int kMaxLines = 20000;
  static constexpr int kFlushMs = 100;

  // `programmer` may be null until the window has a link.
  explicit SerialDebugPage(programmer::TUSB_ProgDBG* programmer, platform::TickSource clock = {},
                           QWidget* parent = nullptr);
  // Shows the workbench's display, whose lines reach this page through `relay` while it lives.
  SerialDebugPage(DebugPortDisplay& display, DebugViewRelay& relay, QWidget* parent = nullptr);
  ~SerialDebugPage() override;

  DebugPortDisplay& Display() { return *display_; }
  // The window's link, once it has one.
  void SetProgrammer(programmer::TUSB_ProgDBG* programmer) { display_->SetProgrammer(programmer); }
  QPlainTextEdit* mDbgRx() const { return memo_; }
  QGroupBox* gbProtocolDebug() const { return group_; }

  // Appends the lines still waiting for the next batch (when the page is shown).
  void FlushLines();
  // The programmer's connection changed: the group follows it, and each connection gets the
  // chosen mode and the ports' settings again.
  void OnProgConnectChange(bool bConnected);
  void mDbgRxDblClick();

  // --- DebugDisplayView ---
  void AppendLine(const std::string& line) override;
  void PortControlsChanged(int port) override;
  void ProgReport(const std::string& line) override;

  // Lines for the programmer's report; without it they are dropped.
  std::function<void(const std::string&)> OnProgReport;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct PortControls {
    QSpinBox* Baud = nullptr;
    QSpinBox* Stop = nullptr;
    QRadioButton* Odd = nullptr;
    QRadioButton* Even = nullptr;
    QRadioButton* None = nullptr;
    QLineEdit* SOM = nullptr;
    QCheckBox* SOMIsStart = nullptr;
  };

  void Build();
  QGroupBox* BuildGroup();
  QGroupBox* BuildPortGroup(int port, PortControls& controls);
  void ReadControls(int port);
  void ShowControls(int port);
  TDebugPortControls& Model(int port);

  std::unique_ptr<DebugPortDisplay> ownDisplay_;
  DebugPortDisplay* display_ = nullptr;
  DebugViewRelay* relay_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QGroupBox* group_ = nullptr;
  QComboBox* combDebugProtocolSelect_ = nullptr;
  QCheckBox* cbShowCtrlChars_ = nullptr;
  PortControls ports_[2];
  QStringList pending_;
  QTimer flushTimer_;
};

}  // namespace shell
