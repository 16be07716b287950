#pragma once
// The About window (version, credits, two pictures, History and Close) and the History window
// (a picture and the version history). Both are created once at start-up and only shown and
// hidden afterwards.
#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace shell {

class HistoryForm : public QWidget {
  Q_OBJECT

 public:
  explicit HistoryForm(QWidget* parent = nullptr);
  void btnCloseClick() { hide(); }
};

class AboutForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kShortHeight = 292;
  static constexpr int kTallHeight = 470;

  AboutForm(HistoryForm* history, QWidget* parent = nullptr);

  // Shows the window centred on its parent (not modal).
  void ShowCentred();
  void btnCloseClick() { hide(); }
  void btnHistoryClick();
  void Image1DblClick();
  QLabel* Image1() const { return image1_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  HistoryForm* history_;
  QLabel* image1_ = nullptr;
};

}  // namespace shell
