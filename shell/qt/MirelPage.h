#pragma once
// The disassembler page "Mirel (disassembler)": the definition memo, the output memo, the check
// boxes and the Disassemble and CopyToVesk buttons. What a run does is DisassemblerPage's; the page
// shows its memos and forwards its clicks.
#include <QWidget>
#include <functional>
#include <memory>

#include "shell/DisassemblerPage.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace shell {

class MirelPage : public QWidget, public MirelView {
  Q_OBJECT

 public:
  // Fills `page` (the tab sheet tsMirel). `showDump` receives the image dump for the code page.
  MirelPage(QWidget* page, disassembler::AssemblerLink assembler,
            std::function<void(const std::vector<std::string>&)> showDump);
  ~MirelPage() override;

  std::vector<std::string> DefinitionLines() override;
  disassembler::DisassemblerOptions Options() override;
  void ShowOutput(const std::vector<std::string>& lines) override;
  void ShowMirelHexDump(const std::vector<std::string>& lines) override;

  DisassemblerPage& Logic() { return *logic_; }
  QPlainTextEdit* mDefn() const { return mDefn_; }
  QPlainTextEdit* mOutput() const { return mOutput_; }
  QPushButton* btnCopyToVesk() const { return btnCopyToVesk_; }

  void btnDisassembleClick();

 private:
  QCheckBox* AddCheckBox(QWidget* group, const char* name, const char* caption, const char* hint, bool checked);

  QPlainTextEdit* mDefn_ = nullptr;
  QPlainTextEdit* mOutput_ = nullptr;
  QCheckBox* cbCommentAddr_ = nullptr;
  QCheckBox* cbPlantOffsets_ = nullptr;
  QCheckBox* cbUseRegisterNames_ = nullptr;
  QCheckBox* cbOpenRisc_ = nullptr;
  QPushButton* btnDisassemble_ = nullptr;
  QPushButton* btnCopyToVesk_ = nullptr;
  std::function<void(const std::vector<std::string>&)> showDump_;
  std::unique_ptr<DisassemblerPage> logic_;
};

}  // namespace shell
