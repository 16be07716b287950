/*
 * Creates Qt controls for a source's options at positions the caller has worked out, either on the
 * page's bevel or in the assemble group. CreateOptionWidget makes the control and, where needed, a
 * caption label, and wraps them in an object that reads the value and deletes the widgets when it
 * is freed. A dynamic property marks these widgets, which lets SetRunning tell them from the
 * group's permanent children. Text measuring and the controls use the same font source, so
 * measured widths fit what is shown.
 */
#include "shell/qt/OptionsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>
#include <vector>

#include "shell/qt/QtText.h"

namespace shell {
namespace {

// Marks the widgets of option controls among the other children of gbAssemble.
constexpr const char* kOptionProperty = "veskOptionControl";

// The Qt widgets of one control; freeing it removes them (unless the window already went).
class QtOptionWidget : public assembler::TOptionWidget {
 public:
  // The order matters: Value() takes the first widget as the control and casts it by kind, so the
  // list must start with the widget type that belongs to that kind.
  QtOptionWidget(assembler::TOptionKind kind, std::vector<QWidget*> widgets) : kind_(kind) {
    for (QWidget* w : widgets) widgets_.emplace_back(w);
  }
  ~QtOptionWidget() override {
    // A QPointer becomes null when Qt deletes the widget along with its parent, so whichever side
    // goes first, nothing is deleted twice.
    for (const QPointer<QWidget>& w : widgets_) delete w.data();
  }
  // A check box gives 1 or 0, a number edit its value and a list the index of its selection, which
  // is -1 for a list without items. If the control is already gone the result is 0.
  long double Value() const override {
    QWidget* main = widgets_.empty() ? nullptr : widgets_.front().data();
    if (main == nullptr) return 0;
    switch (kind_) {
      case assembler::TOptionKind::Bool: return static_cast<QCheckBox*>(main)->isChecked() ? 1 : 0;
      case assembler::TOptionKind::Num:
      case assembler::TOptionKind::Float: return static_cast<QDoubleSpinBox*>(main)->value();
      case assembler::TOptionKind::List: return static_cast<QComboBox*>(main)->currentIndex();
    }
    return 0;
  }

 private:
  assembler::TOptionKind kind_;
  std::vector<QPointer<QWidget>> widgets_;  // the control first, then its caption label
};

QDoubleSpinBox* NumberEdit(QWidget* parent, const assembler::TOptionPlacement& p) {
  auto* edit = new QDoubleSpinBox(parent);
  // ",0" and ",0.##########": thousands grouped, whatever the user's locale.
  QLocale c = QLocale::c();
  // Qt's C locale omits group separators by default; resetting the options lets 65536 appear as
  // 65,536.
  c.setNumberOptions(QLocale::DefaultNumberOptions);
  edit->setLocale(c);
  edit->setGroupSeparatorShown(true);
  const bool isFloat = p.Kind == assembler::TOptionKind::Float;
  edit->setDecimals(isFloat ? 10 : 0);
  // Whole numbers cover the signed 32-bit range, floats the finite range of double.
  const double limit = isFloat ? std::numeric_limits<double>::max() : 2147483647.0;
  edit->setRange(isFloat ? -limit : -2147483648.0, limit);
  // The value comes last because the spin box rounds it to the decimals and clamps it to the range
  // in force at that moment.
  edit->setValue(static_cast<double>(p.Default));
  return edit;
}

}  // namespace

OptionsPage::OptionsPage(QWidget* page, QTabWidget* pcMainApp, QGroupBox* gbAssemble, const QWidget* fontOf)
    : QWidget(page), page_(page), pcMainApp_(pcMainApp), gbAssemble_(gbAssemble), fontOf_(fontOf) {
  setObjectName(QStringLiteral("OptionsPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  bevel_ = new QWidget(this);
  bevel_->setObjectName(QStringLiteral("OptionBevel"));
  layout->addWidget(bevel_, 1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  assemble_ = new QPushButton(QStringLiteral("Assemble"), this);
  assemble_->setObjectName(QStringLiteral("btnOptionAssemble"));
  row->addWidget(assemble_);
  layout->addLayout(row);
  // Taken once, before any growth, as the base for later margins. It stays 0 if the group has no
  // layout.
  if (QLayout* group = gbAssemble->layout()) baseBottomMargin_ = group->contentsMargins().bottom();
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->addWidget(this);
}

void OptionsPage::SetRunning(bool running) {
  running_ = running;
  // Looking at direct children is enough, since CreateOptionWidget gives its widgets one of these
  // two parents. Unmarked widgets such as the group's own buttons keep their state.
  for (QWidget* parent : {static_cast<QWidget*>(bevel_), static_cast<QWidget*>(gbAssemble_)})
    for (QWidget* w : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (w->property(kOptionProperty).toBool()) w->setEnabled(!running);
}

int32_t OptionsPage::TextWidth(const std::string& text) {
  return QFontMetrics(fontOf_->font()).horizontalAdvance(ToQString(text));
}

template <typename W>
W* OptionsPage::Place(W* widget, int32_t left, int32_t top, int32_t width) {
  widget->setProperty(kOptionProperty, true);
  widget->setFont(fontOf_->font());
  // A control made during a run starts disabled, and SetRunning(false) enables it with the others.
  widget->setEnabled(!running_);
  widget->adjustSize();
  // A width of 0 or less means the natural width that adjustSize() has just set; the height is the
  // size hint's in either case.
  widget->setGeometry(left, top, width > 0 ? width : widget->width(), widget->sizeHint().height());
  // A child added to a parent that is already visible stays hidden until it is shown explicitly.
  widget->show();
  return widget;
}

std::unique_ptr<assembler::TOptionWidget> OptionsPage::CreateOptionWidget(const assembler::TOptionPlacement& p) {
  QWidget* parent = p.bInGroupBox ? static_cast<QWidget*>(gbAssemble_) : bevel_;
  const QString caption = ToQString(p.Caption);
  std::vector<QWidget*> widgets;
  switch (p.Kind) {
    case assembler::TOptionKind::Bool: {
      auto* box = new QCheckBox(caption, parent);
      box->setChecked(p.Default != 0);
      widgets.push_back(Place(box, p.Left, p.Top, p.Width));
      // A check box carries its own caption, so this case returns before the label is made.
      return std::make_unique<QtOptionWidget>(p.Kind, widgets);
    }
    case assembler::TOptionKind::Num:
    case assembler::TOptionKind::Float:
      widgets.push_back(Place(NumberEdit(parent, p), p.Left, p.Top, p.Width));
      break;
    case assembler::TOptionKind::List: {
      auto* list = new QComboBox(parent);
      for (const std::string& item : p.Items) list->addItem(ToQString(item));
      list->setCurrentIndex(0);
      widgets.push_back(Place(list, p.Left, p.Top, p.Width));
      break;
    }
  }
  widgets.push_back(Place(new QLabel(caption, parent), p.LabelLeft, p.LabelTop, 0));
  return std::make_unique<QtOptionWidget>(p.Kind, widgets);
}

// The tab index is looked up at each call, so it stays right if tabs are moved or inserted.
void OptionsPage::ShowOptionsPage(bool visible) { pcMainApp_->setTabVisible(pcMainApp_->indexOf(page_), visible); }

// The group grows by what OPTIONSIZE asks beyond its own height; its row of counts and buttons
// stays at the top, and the source page control above gives up the room.
void OptionsPage::SetAssembleGroupHeight(int32_t oldHeight, int32_t height) {
  if (oldHeight == height) return;
  // The margin is worked out from the base and not from oldHeight, so repeated calls don't add up:
  // 40 above kAssembleGroupHeight gives the base margin plus 40, whatever the height was before.
  const int extra = height - assembler::kAssembleGroupHeight;
  if (QLayout* row = gbAssemble_->layout()) {
    QMargins m = row->contentsMargins();
    m.setBottom(baseBottomMargin_ + extra);
    row->setContentsMargins(m);
  }
}

}  // namespace shell
