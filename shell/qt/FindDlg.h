#pragma once
// "Find Dialog": the find text with its history, the options and the origin and scope groups.
// Modal; its settings and history live as long as the dialog (the whole run).
#include <QDialog>

#include "shell/FindAcrossSources.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;

namespace shell {

class FindDlg : public QDialog {
  Q_OBJECT

 public:
  explicit FindDlg(QWidget* parent = nullptr);

  // Shows the dialog modally; true when it was closed with OK (the settings are then taken from
  // it and a new text goes into the history).
  bool Execute();
  const FindDialogSettings& Settings() const { return settings_; }
  FindDialogSettings& Settings() { return settings_; }

  QComboBox* cbFindStr() const { return cbFindStr_; }

 private:
  void ShowSettings();
  void TakeSettings();

  FindDialogSettings settings_;
  QComboBox* cbFindStr_ = nullptr;
  QCheckBox* checks_[4] = {};
  QButtonGroup* origin_ = nullptr;
  QButtonGroup* scope_ = nullptr;
};

}  // namespace shell
