/*
 * Translates setting names into reads and writes of live window state. Names with a special
 * meaning are matched first, and the rest are looked up as child widgets and cast to a kind that
 * fits the value. A getter that finds no match returns false and leaves its output untouched; a
 * setter ignores the name. Order matters for the font: the name is held in fontName_ until the
 * size arrives and applies both.
 */
#include "shell/qt/WindowSettings.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QSpinBox>
#include <QSplitter>
#include <cmath>

#include "programmer/ProgrammerPort.h"
#include "shell/SourceTabs.h"
#include "shell/qt/QtText.h"

namespace shell {

WindowSettings::WindowSettings(QMainWindow& window, QSplitter& splitter, SourceTabs& tabs)
    : window_(window), splitter_(splitter), tabs_(tabs) {}

// Gives null for an unknown name. qobject_cast passes null through, so a missing control and one
// of the wrong kind take the same path in the callers.
QWidget* WindowSettings::Control(const std::string& name) const {
  return window_.findChild<QWidget*>(ToQString(name));
}

bool WindowSettings::GetBool(const std::string& control, bool& value) {
  auto* button = qobject_cast<QAbstractButton*>(Control(control));
  if (!button) return false;
  value = button->isChecked();
  return true;
}

void WindowSettings::SetBool(const std::string& control, bool value) {
  if (auto* button = qobject_cast<QAbstractButton*>(Control(control))) button->setChecked(value);
}

bool WindowSettings::GetInt(const std::string& control, int64_t& value) {
  const QRect g = window_.geometry();
  // Both splitter names read the first pane's size, or 0 if there is no pane. A real spin box is
  // rounded to the nearest integer, and a list gives its index, -1 when nothing is selected.
  if (control == "FormLeft") value = g.left();
  else if (control == "FormTop") value = g.top();
  else if (control == "FormWidth") value = g.width();
  else if (control == "FormHeight") value = g.height();
  else if (control == "Splitter1Top" || control == "pcVeskHeight") value = splitter_.sizes().value(0);
  else if (control == "EditorFontSize") value = tabs_.GetAnEditorFontSize(0);
  else if (control == "cProgPort" && ProgPort) value = ProgPort->cProgPort;
  else if (auto* spin = qobject_cast<QSpinBox*>(Control(control))) value = spin->value();
  else if (auto* real = qobject_cast<QDoubleSpinBox*>(Control(control))) value = std::llround(real->value());
  else if (auto* combo = qobject_cast<QComboBox*>(Control(control))) value = combo->currentIndex();
  else return false;
  return true;
}

void WindowSettings::SetInt(const std::string& control, int64_t value) {
  // Keeps the narrowing to int in range: 5000000000 becomes 1073741823.
  const int v = static_cast<int>(std::clamp<int64_t>(value, INT32_MIN / 2, INT32_MAX / 2));
  QRect g = window_.geometry();
  // Each geometry name changes one number and keeps its partner from the current geometry. Sizes
  // have a floor, so a stored width of 0 gives 200.
  if (control == "FormLeft") window_.move(v, g.top());
  else if (control == "FormTop") window_.move(g.left(), v);
  else if (control == "FormWidth") window_.resize(std::max(v, 200), g.height());
  else if (control == "FormHeight") window_.resize(g.width(), std::max(v, 150));
  else if (control == "Splitter1Top" || control == "pcVeskHeight") {
    QList<int> sizes = splitter_.sizes();
    // The current height (nothing stored) leaves the splitter as the window laid it out.
    if (sizes.size() == 2 && v > 0 && v != sizes[0]) {
      // The second pane gets the rest, but at least 50. With panes of 300 and 200, v = 400 asks
      // for 400 and 100, and v = 480 asks for 480 and 50, which QSplitter fits to its real extent.
      const int total = sizes[0] + sizes[1];
      splitter_.setSizes({v, std::max(total - v, 50)});
    }
  } else if (control == "EditorFontSize") {
    // Uses the name SetText stored last; if the size came first, the font would be set with an
    // empty or earlier name.
    tabs_.SetAnEditorFont(0, fontName_, v);
  } else if (control == "cProgPort" && ProgPort) {
    ProgPort->cProgPort = v;
    // Zero or a negative number is remembered as the port, but no opening is tried.
    if (v > 0) ProgPort->ProgTryToOpenSerialPort(static_cast<uint32_t>(v));
  } else if (auto* spin = qobject_cast<QSpinBox*>(Control(control))) {
    spin->setValue(v);
  } else if (auto* real = qobject_cast<QDoubleSpinBox*>(Control(control))) {
    real->setValue(v);
  } else if (auto* combo = qobject_cast<QComboBox*>(Control(control))) {
    combo->setCurrentIndex(v);
  }
}

bool WindowSettings::GetText(const std::string& control, std::string& value) {
  if (control == "InitialFile") {
    // NEWFILE.ASM stands for a source without a name; SetText recognises it and loads nothing.
    value = tabs_.At(0).FileName.empty() ? "NEWFILE.ASM" : tabs_.At(0).FileName;
  } else if (control == "EditorFontName") {
    value = tabs_.GetAnEditorFontName(0);
  } else if (control == "InitialMirelFile" && DefinitionFileName) {
    value = DefinitionFileName();
  } else if (auto* edit = qobject_cast<QLineEdit*>(Control(control))) {
    value = FromQString(edit->text());
  } else {
    return false;
  }
  return true;
}

void WindowSettings::SetText(const std::string& control, const std::string& value) {
  if (control == "EditorFontName") {
    fontName_ = value;
  } else if (control == "InitialFile") {
    const std::string name = CommandLineSource.empty() ? value : CommandLineSource;
    // A stored name also becomes record 0's file name before the load. With a command-line source
    // the stored name is ignored, and the argument goes straight to the load callback.
    if (CommandLineSource.empty() && !value.empty() && value != "NEWFILE.ASM") tabs_.SetFileName(0, value);
    if (!name.empty() && name != "NEWFILE.ASM" && OnLoadMainSource) OnLoadMainSource(name);
  } else if (control == "InitialMirelFile" && OnRestoreDefinitionFile) {
    OnRestoreDefinitionFile(value);
  } else if (auto* edit = qobject_cast<QLineEdit*>(Control(control))) {
    edit->setText(ToQString(value));
  }
}

}  // namespace shell
