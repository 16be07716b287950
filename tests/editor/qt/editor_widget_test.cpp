// The editor widget driven offscreen: what it paints, and keys and the wheel reaching the core.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWheelEvent>
#include <filesystem>

#include "editor/qt/EditorWidget.h"
#include "editor/qt/QtCanvas.h"
#include "editor/qt/ScrollBarWidget.h"
#include "tests/editor/EditorFixture.h"

namespace {

using editor::EditorWidget;
using editor::TCVTEditor;

// The application lives from the first test to the end of the run, and goes before the
// process's statics do: destroyed among them, it would outlive the input devices its events used.
QApplication* gApp = nullptr;

class AppEnvironment : public testing::Environment {
 public:
  void TearDown() override {
    delete gApp;
    gApp = nullptr;
  }
};

[[maybe_unused]] testing::Environment* const gAppEnvironment = testing::AddGlobalTestEnvironment(new AppEnvironment);

QApplication& App() {
  static int argc = 1;
  static char name[] = "test_editor_qt";
  static char* argv[] = {name, nullptr};
  if (!gApp) gApp = new QApplication(argc, argv);
  return *gApp;
}

std::string ShotPath(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(VESK_BINARY_DIR) / "test-output" / "editor_qt";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// An AVR source in a shown widget, laid out by its first paints.
struct WidgetRig {
  struct AppFirst {
    AppFirst() { App(); }
  } app;
  editor_test::AvrHost host;
  EditorWidget widget;
  TCVTEditor& e = widget.Core();

  explicit WidgetRig(const std::vector<std::string>& lines, int width = 640, int height = 400) {
    host.Attach(e);
    editor_test::LoadLines(e, lines);
    widget.resize(width, height);
    widget.show();
    Settle();
  }
  void Settle() {
    for (int i = 0; i < 3; ++i) {
      widget.repaint();
      QCoreApplication::processEvents();
    }
  }
  QImage Grab(const std::string& name) {
    Settle();
    QImage image = widget.grab().toImage();
    image.save(QString::fromStdString(ShotPath(name)));
    return image;
  }
  // The pixel rectangle of column c of the visible line at row r (0 the top row).
  QRect Cell(int32_t c, int32_t row) const {
    const int32_t x = e.EditArea.Left + (c - e.FView.Left) * e.FSizeX;
    return QRect(x, row * e.FCombinedSizeY, e.FSizeX, e.FSizeY);
  }
};

int CountColour(const QImage& image, const QRect& area, QColor colour) {
  int n = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) n += image.pixelColor(x, y) == colour ? 1 : 0;
  }
  return n;
}

const std::vector<std::string> kSource = {
    "; blink the LED", "        ldi r16,$1F", "loop:   out PORTB,r16", "        rjmp loop", "        ldi r17,2",
};

TEST(EditorWidget, PaintsMarginsSelectionKeywordsAndTheErrorText) {
  WidgetRig rig(kSource);
  TCVTEditor& e = rig.e;
  e.FTextFont.TokenColor().SetParentColor(false);
  e.FTextFont.TokenColor().SetColor(0x0000C0);  // dark red
  e.FTextFont.ErrorColor().SetParentColor(false);
  e.FTextFont.ErrorColor().SetColor(0x00A000);  // green
  using F = editor::TVisibleField;
  e.SetVisibleFields({F::vfMarkers, F::vfLine, F::vfError, F::vfChars});
  e.SetErrorStr(4, "EUndefined label");
  e.SetSelect(3, 2, 12, 2);  // "ldi r16,$" on line 2 ... columns 3 to 11
  const QImage image = rig.Grab("editor_widget.png");

  const QColor selection = editor::ToQColor(editor::colors::clHighlight);
  EXPECT_GT(CountColour(image, rig.Cell(4, 1), selection), rig.e.FSizeX);  // inside the selection
  EXPECT_EQ(CountColour(image, rig.Cell(14, 1), selection), 0);           // after it

  // The separator after the marker field: shadow then highlight, down to the text's bottom.
  const int32_t sep = e.FieldColumns[editor::mfMarker].Separator;
  ASSERT_GT(sep, 0);
  EXPECT_EQ(image.pixelColor(sep - 1, 5), editor::ToQColor(e.FMarginLine2Color));
  EXPECT_EQ(image.pixelColor(sep, 5), editor::ToQColor(e.FMarginLineColor));

  // "ldi" on line 5 is a keyword: drawn in the token colour.
  EXPECT_GT(CountColour(image, rig.Cell(9, 4).united(rig.Cell(11, 4)), QColor(0xC0, 0, 0)), 3);

  // The error text sits right-aligned in line 4, in the error colour, with its mark in the margin.
  const int32_t y4 = 3 * e.FCombinedSizeY;
  const QRect right(e.EditArea.Right - 100, y4, 100, e.FSizeY - 1);
  EXPECT_GT(CountColour(image, right, QColor(0, 0xA0, 0)), 5);
  const auto& error = e.FieldColumns[editor::mfError];
  EXPECT_GT(CountColour(image, QRect(error.Left, y4, error.Right - error.Left, e.FSizeY - 1), QColor(0, 0xA0, 0)), 2);
}

TEST(EditorWidget, TypedKeysChangeTheCoresText) {
  WidgetRig rig({"abc"});
  rig.widget.setFocus();
  auto send = [&](Qt::Key key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(&rig.widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(&rig.widget, &release);
  };
  send(Qt::Key_End, QString());
  send(Qt::Key_X, "x");
  send(Qt::Key_Y, "Y", Qt::ShiftModifier);
  send(Qt::Key_Return, "\r");
  send(Qt::Key_Z, "z");
  EXPECT_EQ(editor_test::Texts(rig.e), (std::vector<std::string>{"abcxY", "z"}));
  send(Qt::Key_Backspace, "\b");
  send(Qt::Key_Backspace, "\b");
  EXPECT_EQ(editor_test::Texts(rig.e), (std::vector<std::string>{"abcxY"}));
  // A character outside Windows-1252 types "?"; one inside it types its byte.
  send(Qt::Key_unknown, QString(QChar(0x20AC)));
  send(Qt::Key_unknown, QString(QChar(0x4E00)));
  EXPECT_EQ(rig.e.GetLineText(1), "abcxY\x80?");
}

TEST(EditorWidget, WheelNotchesScrollTheText) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 200; ++i) lines.push_back("        nop ; line " + std::to_string(i));
  WidgetRig rig(lines);
  rig.e.WheelScrollLines = 3;
  auto wheel = [&](int delta) {
    const QPointF at(rig.e.EditArea.Left + 40, 40);
    QWheelEvent event(at, rig.widget.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&rig.widget, &event);
  };
  wheel(-120);
  EXPECT_EQ(rig.e.FView.Top, 4);
  wheel(-60);
  EXPECT_EQ(rig.e.FView.Top, 4);  // half a notch waits for the other half
  wheel(-60);
  EXPECT_EQ(rig.e.FView.Top, 7);
  wheel(120);
  EXPECT_EQ(rig.e.FView.Top, 4);
  EXPECT_EQ(rig.e.FView.Row, 1);  // the wheel moves the view, not the cursor
  rig.Settle();
  EXPECT_EQ(rig.e.VScroll.Position(), 4);
  rig.Grab("editor_widget_scrolled.png");
}

TEST(EditorWidget, ScrollBarsFollowTheWidgetsEdges) {
  WidgetRig rig(kSource, 500, 300);
  editor::ScrollBarWidget* v = rig.widget.VerticalBar();
  editor::ScrollBarWidget* h = rig.widget.HorizontalBar();
  EXPECT_EQ(v->geometry(), QRect(500 - 16, 0, 16, 300 - 16));
  EXPECT_EQ(h->geometry(), QRect(0, 300 - 16, 500, 16));
  rig.widget.resize(420, 260);
  rig.Settle();
  EXPECT_EQ(v->geometry(), QRect(420 - 16, 0, 16, 260 - 16));
  EXPECT_EQ(h->geometry(), QRect(0, 260 - 16, 420, 16));
  rig.Grab("editor_widget_small.png");
}

TEST(EditorWidget, AZeroSizedWidgetPaintsWithoutFault) {
  WidgetRig rig(kSource, 0, 0);
  rig.widget.resize(1, 1);
  rig.Settle();
  EXPECT_EQ(rig.e.CountX, 0);
  EXPECT_EQ(rig.e.CountY, 0);
}

}  // namespace

namespace {

void SendMouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QMouseEvent event(type, QPointF(at), w.mapToGlobal(QPointF(at)), button, held, mods);
  QCoreApplication::sendEvent(&w, &event);
}

// As Qt delivers a double-click: press, release, double-click, release.
void DoubleClick(QWidget& w, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  SendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, mods);
  SendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, mods);
  SendMouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, mods);
  SendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, mods);
}

TEST(EditorWidget, MouseGesturesReachTheCore) {
  WidgetRig rig({"alpha beta", "gamma", "", "delta", "epsilon"});
  TCVTEditor& e = rig.e;
  auto corners = [&] { return std::vector<int32_t>{e.FView.SelX1, e.FView.SelY1, e.FView.SelX2, e.FView.SelY2}; };
  const QPoint beta = rig.Cell(8, 0).center();
  DoubleClick(rig.widget, beta);
  EXPECT_EQ(corners(), (std::vector<int32_t>{7, 1, 11, 1}));
  DoubleClick(rig.widget, beta);
  EXPECT_EQ(corners(), (std::vector<int32_t>{1, 1, 65535, 1}));
  DoubleClick(rig.widget, beta, Qt::ControlModifier);
  EXPECT_EQ(corners(), (std::vector<int32_t>{7, 1, 11, 1}));  // backwards from the line

  // A drag down the line numbers selects whole lines.
  const int32_t x = e.FieldColumns[editor::mfLine].Left + 3;
  SendMouse(rig.widget, QEvent::MouseButtonPress, QPoint(x, rig.Cell(1, 1).center().y()), Qt::LeftButton, Qt::LeftButton);
  SendMouse(rig.widget, QEvent::MouseMove, QPoint(x, rig.Cell(1, 3).center().y()), Qt::NoButton, Qt::LeftButton);
  SendMouse(rig.widget, QEvent::MouseButtonRelease, QPoint(x, rig.Cell(1, 3).center().y()), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(corners(), (std::vector<int32_t>{1, 2, 1, 4}));

  // The wheel over the marker field jumps between marked lines.
  e.FLines[4].Mark = 2;
  const QPointF marker(e.FieldColumns[editor::mfMarker].Left + 3, 5);
  QWheelEvent wheel(marker, rig.widget.mapToGlobal(marker), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&rig.widget, &wheel);
  EXPECT_EQ(e.FCurr, 4);
  rig.Grab("editor_widget_mouse.png");
}

TEST(EditorWidget, APaintWithNothingChangedAsksForNoFurtherPaint) {
  WidgetRig rig(kSource);
  int requests = 0;
  const std::function<void()> update = rig.e.OnInvalidate;
  rig.e.OnInvalidate = [&] {
    ++requests;
    update();
  };
  rig.widget.repaint();
  rig.widget.repaint();
  EXPECT_EQ(requests, 0);  // or the widget would repaint for ever
}

}  // namespace
