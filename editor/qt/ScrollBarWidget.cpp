/*
 * Connects a scroll bar model to a Qt widget. Mouse events go into the model, which asks for
 * repaints and switches its timer through two callbacks set here, and each timer tick goes back
 * into the model. The model must outlive the widget, whose destructor still writes to it.
 */
#include "editor/qt/ScrollBarWidget.h"

#include <QMouseEvent>
#include <QPainter>

#include "editor/qt/QtCanvas.h"

namespace editor {
namespace {

int ButtonOf(Qt::MouseButton button) { return button == Qt::LeftButton ? 0 : button == Qt::RightButton ? 1 : 2; }

}  // namespace

ScrollBarWidget::ScrollBarWidget(TCVTScrollBar& bar, QWidget* parent) : QWidget(parent), bar_(bar) {
  // Qt no longer clears the background before a paint, so bar_.Paint has to cover the whole
  // widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  bar_.OnInvalidate = [this] { update(); };
  bar_.Timer.OnChange = [this] {
    if (bar_.Timer.Enabled) {
      // Starting a running QTimer restarts it, so a changed interval takes effect at once.
      timer_.start(bar_.Timer.Interval);
    } else {
      timer_.stop();
    }
  };
  connect(&timer_, &QTimer::timeout, this, [this] { bar_.ScrollTimerTick(); });
  FollowBounds();
}

ScrollBarWidget::~ScrollBarWidget() {
  // Both callbacks capture this, so they must be cleared before the widget is gone.
  bar_.OnInvalidate = nullptr;
  bar_.Timer.OnChange = nullptr;
}

void ScrollBarWidget::FollowBounds() {
  const QRect bounds(bar_.Left, bar_.Top, std::max(0, bar_.Width), std::max(0, bar_.Height));
  if (geometry() != bounds) setGeometry(bounds);
}

void ScrollBarWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  TQtCanvas canvas(painter);
  bar_.Paint(canvas);
}

void ScrollBarWidget::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  bar_.MouseDown(ButtonOf(event->button()), p.x(), p.y());
}

void ScrollBarWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  bar_.MouseMove(p.x(), p.y());
}

void ScrollBarWidget::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  bar_.MouseUp(ButtonOf(event->button()), p.x(), p.y());
}

}  // namespace editor
