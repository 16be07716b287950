#pragma once
// The "Options" page: the area OptionBevel where a source's option controls stand, and the button
// btnOptionAssemble. The page is also the assembler's OptionHost for both places a control can
// stand: this area, or the group gbAssemble beside the Assemble button after OPTIONSIZE. Controls
// take the font of the code view, and are disabled while a run reads them.
#include <QWidget>
#include <memory>

#include "assembler/OptionComponents.h"

class QGroupBox;
class QPushButton;
class QTabWidget;

namespace shell {

class OptionsPage : public QWidget, public assembler::OptionHost {
  Q_OBJECT

 public:
  // `page` is tsOptions of `pcMainApp`; each control takes the font `fontOf` has when it is made
  // (the code view).
  OptionsPage(QWidget* page, QTabWidget* pcMainApp, QGroupBox* gbAssemble, const QWidget* fontOf);

  QWidget* OptionBevel() const { return bevel_; }
  QPushButton* btnOptionAssemble() const { return assemble_; }
  // While a run reads the controls the user can't change them.
  void SetRunning(bool running);

  // --- OptionHost ---
  int32_t TextWidth(const std::string& text) override;
  std::unique_ptr<assembler::TOptionWidget> CreateOptionWidget(const assembler::TOptionPlacement& p) override;
  void ShowOptionsPage(bool visible) override;
  void SetAssembleGroupHeight(int32_t oldHeight, int32_t height) override;

 private:
  template <typename W>
  W* Place(W* widget, int32_t left, int32_t top, int32_t width);

  QWidget* page_;
  QTabWidget* pcMainApp_;
  QGroupBox* gbAssemble_;
  const QWidget* fontOf_;
  QWidget* bevel_ = nullptr;
  QPushButton* assemble_ = nullptr;
  int baseBottomMargin_ = 0;  // gbAssemble's row as laid out at its own height
  bool running_ = false;
};

}  // namespace shell
