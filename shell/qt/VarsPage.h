#pragma once
// The "Vars" page: sixteen watch rows (a variable list, a format list and the value), two send
// rows, the length clip and the region table. The rows' logic is programmer::ShowVariables; the
// page mirrors its TVarsPage, taking the controls' state before each call into the logic and
// showing the logic's state after it. The layout gives the value displays and send texts the
// page's spare width.
#include <QWidget>
#include <array>

#include "programmer/ShowVariables.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace shell {

class VarsPage : public QWidget {
  Q_OBJECT

 public:
  explicit VarsPage(programmer::ShowVariables& logic, QWidget* parent = nullptr);

  programmer::ShowVariables& Logic() { return logic_; }

  // The link read the regions (its RAM-read event): the values are shown again.
  void ShowRegionRead(bool succeeded);
  // The logic changed the rows (an assembly's variables, a loaded file): all controls follow.
  void ShowPage();
  // The controls' state into the logic's page (before a save, for instance).
  void TakePage();

  QComboBox* cobVar(int row) const { return watch_[static_cast<size_t>(row - 1)].var; }
  QComboBox* cobType(int row) const { return watch_[static_cast<size_t>(row - 1)].type; }
  QLineEdit* eVar(int row) const { return watch_[static_cast<size_t>(row - 1)].value; }
  QComboBox* cobSend(int n) const { return send_[static_cast<size_t>(n - 1)].var; }
  QCheckBox* cbSendLE(int n) const { return send_[static_cast<size_t>(n - 1)].le; }
  QLineEdit* eSend(int n) const { return send_[static_cast<size_t>(n - 1)].text; }
  QPushButton* btnSend(int n) const { return send_[static_cast<size_t>(n - 1)].button; }
  QCheckBox* cbClipVarLength() const { return clip_; }
  QLineEdit* eMaxVarLength() const { return maxLength_; }
  QPlainTextEdit* mDbgVar() const { return regions_; }

 private:
  struct WatchControls {
    QComboBox* var = nullptr;
    QComboBox* type = nullptr;
    QLineEdit* value = nullptr;
  };
  struct SendControls {
    QPushButton* button = nullptr;
    QComboBox* var = nullptr;
    QCheckBox* le = nullptr;
    QLineEdit* text = nullptr;
  };

  void Build();
  void BuildVarRegions();
  void SendVar(int n);
  void ShowValues();
  void ShowRegions();

  programmer::ShowVariables& logic_;
  std::array<WatchControls, programmer::kWatchRows> watch_{};
  std::array<SendControls, 2> send_{};
  QCheckBox* clip_ = nullptr;
  QLineEdit* maxLength_ = nullptr;
  QPlainTextEdit* regions_ = nullptr;
  QPlainTextEdit* mDbg2_ = nullptr;
  bool showing_ = false;  // the controls are being set from the logic: their events do nothing
};

}  // namespace shell
