#pragma once
// The "Config" page: the option check boxes the settings keep (assembler options, the
// disassembler, debugging, editor and programmer options) and the backup count.
#include <QObject>
#include <string>
#include <vector>

class QCheckBox;
class QPlainTextEdit;
class QSpinBox;
class QWidget;

namespace shell {

class ConfigPage : public QObject {
  Q_OBJECT

 public:
  explicit ConfigPage(QWidget* page);

  QCheckBox* Box(const char* name) const;
  QSpinBox* jceBackupCount() const { return backupCount_; }

 signals:
  void EnableMirelClicked(bool checked);
  void EnableProgTabClicked(bool checked);

 private:
  QWidget* page_;
  QSpinBox* backupCount_ = nullptr;
};

// The never-shown "tsEditorSettings" page: the memo `mEditorFiles` with the built-in support files.
class EditorSettingsPage {
 public:
  explicit EditorSettingsPage(QWidget* page);
  std::vector<std::string> EditorFiles() const;

 private:
  QPlainTextEdit* memo_;
};

}  // namespace shell
