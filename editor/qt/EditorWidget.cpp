/*
 * Connects the editor core to Qt. Input, focus and size events are translated into calls on the
 * core, which in turn reaches the widget through the metrics, clipboard and callbacks installed at
 * construction. Drawing is indirect: the core asks for an update, Qt later sends a paint event,
 * and the core then draws itself before the caret goes on top. The core may be owned or lent, so
 * the destructor takes back what was installed.
 */
#include "editor/qt/EditorWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include "editor/qt/KeyTranslate.h"
#include "editor/qt/ScrollBarWidget.h"

namespace editor {

// core_ is read from owned_, so owned_ has to be declared before it in the class.
EditorWidget::EditorWidget(QWidget* parent, TLocalClock clock)
    : QWidget(parent), owned_(std::make_unique<TCVTEditor>(std::move(clock))), core_(owned_.get()) {
  Attach();
}

// The lent core must outlive this widget, whose destructor still writes to it.
EditorWidget::EditorWidget(QWidget* parent, TCVTEditor& core) : QWidget(parent), core_(&core) { Attach(); }

void EditorWidget::Attach() {
  // Qt no longer clears the background, so the core's Paint has to cover the whole area.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setMouseTracking(true);  // hover follows the pointer
  TCVTEditor& e = *core_;
  e.Metrics = &metrics_;
  e.Clipboard = &clipboard_;
  e.OnInvalidate = [this] { update(); };
  e.OnTakeFocus = [this] { setFocus(Qt::OtherFocusReason); };
  e.WheelScrollLines = QApplication::wheelScrollLines();
  // The core's timer is only a description; this callback mirrors it in a QTimer, whose timeouts
  // go back to TimerEvent. Each change while enabled starts the interval afresh.
  e.Timer.OnChange = [this] {
    if (core_->Timer.Enabled) {
      timer_.start(core_->Timer.Interval);
    } else {
      timer_.stop();
    }
  };
  connect(&timer_, &QTimer::timeout, this, [this] { core_->TimerEvent(); });

  for (auto [bar, name] : {std::pair{&e.VScroll, "VSCROLLTHUMB"}, std::pair{&e.HScroll, "HSCROLLTHUMB"}}) {
    const QSize size = NamedBitmapSize(name);
    if (!size.isEmpty()) bar->SetThumbGlyph({name, size.width(), size.height()});
  }
  vbar_ = new ScrollBarWidget(e.VScroll, this);
  hbar_ = new ScrollBarWidget(e.HScroll, this);
  // Only the caret's rectangle is repainted on a blink, not the whole text.
  connect(&blink_, &QTimer::timeout, this, [this] {
    caretOn_ = !caretOn_;
    update(QRect(core_->CaretPlace.X, core_->CaretPlace.Y, core_->CaretX, core_->CaretY));
  });
}

EditorWidget::~EditorWidget() {
  // The bars' widgets and timers go before the core whose bars they show.
  delete vbar_;
  delete hbar_;
  // These callbacks capture this widget and would dangle in a core that lives on.
  core_->OnInvalidate = nullptr;
  core_->Timer.OnChange = nullptr;
  // A core its owner keeps lives on without this widget's metrics, clipboard and focus.
  core_->OnTakeFocus = nullptr;
  // Pointers that have been set to something else in the meantime are left alone.
  if (core_->Metrics == &metrics_) core_->Metrics = nullptr;
  if (core_->Clipboard == &clipboard_) core_->Clipboard = nullptr;
}

bool EditorWidget::event(QEvent* event) {
  // Tab and Backtab are the editor's keys, not a move to the next widget.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QWidget::event(event);
}

void EditorWidget::FollowScrollBars() {
  vbar_->FollowBounds();
  hbar_->FollowBounds();
}

// The caret is filled in after the core has painted, or the text would cover it. The bars follow
// in a queued call, so that no child widget is moved in the middle of a paint; with this widget as
// its context, the call is dropped if the widget is gone by then.
void EditorWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  TQtCanvas canvas(painter);
  core_->Paint(canvas, width(), height());
  if (CaretShown()) {
    const TCVTEditor& e = *core_;
    painter.fillRect(QRect(e.CaretPlace.X, e.CaretPlace.Y, std::max(1, e.CaretX), e.CaretY),
                     ToQColor(core_->CurrentFont().Color()));
  }
  // The paint may have moved the bars (a new size, a new bar thickness).
  QMetaObject::invokeMethod(this, [this] { FollowScrollBars(); }, Qt::QueuedConnection);
}

void EditorWidget::resizeEvent(QResizeEvent*) {
  // The core decides where the bars go; their widgets only copy the result, so the order matters.
  core_->PlaceScrollBars(width(), height());
  FollowScrollBars();
}

void EditorWidget::keyPressEvent(QKeyEvent* event) {
  uint16_t key = VirtualKey(*event);
  const TShiftState shift = ShiftStateOf(event->modifiers());
  // A key without a virtual code, 0, skips KeyDown but can still type its text below.
  if (key != 0) core_->KeyDown(key, shift);
  // A typed character follows its key, as the platform delivers it; control characters and
  // Ctrl or Alt chords are commands only.
  if (!event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier)) {
    // Decoding to UTF-32 delivers a character outside the basic plane as one KeyPress instead of
    // two surrogate halves.
    for (char32_t c : event->text().toUcs4()) {
      char32_t typed = c;
      core_->KeyPress(typed);
    }
  }
  RestartBlink();
}

void EditorWidget::keyReleaseEvent(QKeyEvent* event) {
  uint16_t key = VirtualKey(*event);
  if (key != 0) core_->KeyUp(key, ShiftStateOf(event->modifiers()));
}

namespace {

// Left is 0, right is 1, and any other button, including the side buttons, counts as 2.
int ButtonOf(Qt::MouseButton button) { return button == Qt::LeftButton ? 0 : button == Qt::RightButton ? 1 : 2; }

}  // namespace

void EditorWidget::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  const QPoint p = event->position().toPoint();
  core_->MouseDown(ButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
  RestartBlink();
}

void EditorWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  core_->MouseMove(ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

void EditorWidget::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  core_->MouseUp(ButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
  // Click follows each release, after MouseUp has finished, whichever button it was.
  core_->Click();
}

// The platform's order: the double-click first, then the press that comes with it.
void EditorWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  TShiftState shift = ShiftStateOf(event->modifiers(), event->buttons());
  // DblClick takes no arguments, so the position and shift state are stored in the core first.
  core_->MouseX = p.x();
  core_->MouseY = p.y();
  core_->KeyShift = shift;
  core_->DblClick();
  // Qt sends the double-click event in place of the second press, so MouseDown is called from
  // here, with ssDouble to tell it from a plain press.
  shift.Include(TShiftKey::ssDouble);
  core_->MouseDown(ButtonOf(event->button()), shift, p.x(), p.y());
}

void EditorWidget::wheelEvent(QWheelEvent* event) {
  const QPoint p = event->position().toPoint();
  // Qt gives the wheel angle in eighths of a degree, so one notch of a common mouse arrives as
  // 120.
  core_->DoMouseWheel(ShiftStateOf(event->modifiers(), event->buttons()), event->angleDelta().y(), TPoint{p.x(), p.y()});
  event->accept();
}

void EditorWidget::focusInEvent(QFocusEvent*) {
  core_->FocusGained();
  RestartBlink();
}

void EditorWidget::focusOutEvent(QFocusEvent*) {
  core_->FocusLost();
  blink_.stop();
  update();
}

void EditorWidget::RestartBlink() {
  // The caret shows at once and for a full interval after each key or press, so it does not vanish
  // while typing. A blink time of 0 or less starts no timer.
  caretOn_ = true;
  if (core_->FBlinkTime > 0) blink_.start(core_->FBlinkTime);
  update();
}

}  // namespace editor
