#pragma once
// The host of one drawn scroll bar: paints the bar's model, forwards the mouse in the bar's own
// coordinates and runs its repeat timer.
#include <QTimer>
#include <QWidget>

#include "editor/CVTScrollBar.h"

namespace editor {

class ScrollBarWidget : public QWidget {
  Q_OBJECT
 public:
  ScrollBarWidget(TCVTScrollBar& Bar, QWidget* Parent);
  ~ScrollBarWidget() override;
  TCVTScrollBar& Bar() { return bar_; }
  // Moves the widget to the bar's bounds.
  void FollowBounds();

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

 private:
  TCVTScrollBar& bar_;
  QTimer timer_;
};

}  // namespace editor
