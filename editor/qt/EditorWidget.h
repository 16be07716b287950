#pragma once
// The Qt widget that hosts one editor core: it paints the core through a painter canvas, hosts
// the two drawn scroll bars, draws and blinks the caret where the core says, runs the core's
// timer, bridges the clipboard, and turns Qt keys, mouse and wheel events into the core's calls.
#include <QTimer>
#include <QWidget>
#include <memory>

#include "editor/CVTEditor.h"
#include "editor/qt/QtCanvas.h"
#include "editor/qt/QtClipboard.h"

namespace editor {

class ScrollBarWidget;

class EditorWidget : public QWidget {
  Q_OBJECT
 public:
  explicit EditorWidget(QWidget* Parent = nullptr, TLocalClock Clock = {});
  // Hosts a core that its owner keeps (and that outlives the widget), such as a source tab's.
  EditorWidget(QWidget* Parent, TCVTEditor& Core);
  ~EditorWidget() override;

  TCVTEditor& Core() { return *core_; }
  ScrollBarWidget* VerticalBar() { return vbar_; }
  ScrollBarWidget* HorizontalBar() { return hbar_; }
  // Whether the blinking caret is drawn at the moment.
  bool CaretShown() const { return caretOn_ && hasFocus(); }

 protected:
  bool event(QEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

 private:
  void FollowScrollBars();
  void RestartBlink();

  void Attach();

  std::unique_ptr<TCVTEditor> owned_;  // the core, unless the host keeps it
  TCVTEditor* core_ = nullptr;
  TQtTextMetrics metrics_;
  TQtClipboard clipboard_;
  ScrollBarWidget* vbar_ = nullptr;
  ScrollBarWidget* hbar_ = nullptr;
  QTimer timer_;
  QTimer blink_;
  bool caretOn_ = true;
};

}  // namespace editor
