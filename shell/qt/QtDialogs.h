#pragma once
// The workbench's message boxes and file dialogs: Qt's, modal over the main window.
#include "shell/Dialogs.h"

class QWidget;

namespace shell {

class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent) : parent_(parent) {}

  TMsgDlgBtn MessageDlg(const std::string& text, TMsgDlgType type,
                        const std::vector<TMsgDlgBtn>& buttons) override;
  bool OpenDialog(const std::string& title, const std::string& filter, std::string& fileName) override;
  bool SaveDialog(const std::string& title, const std::string& filter, std::string& fileName) override;

 private:
  QWidget* parent_;
};

}  // namespace shell
