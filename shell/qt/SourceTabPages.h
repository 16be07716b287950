#pragma once
// The source page control `pcVesk` behind SourceTabs: a tab sheet per source record, holding a
// plain memo ("SourceMemo" + index) or the editor widget of its TOurEditor.
#include <QObject>
#include <array>
#include <functional>
#include <memory>

#include "shell/SourceTabs.h"

class QPlainTextEdit;
class QTabWidget;
class QWidget;

namespace shell {

class QtPlainMemo : public PlainMemo {
 public:
  explicit QtPlainMemo(QPlainTextEdit* memo) : memo_(memo) {}
  std::vector<std::string> Lines() override;
  void SetLines(const std::vector<std::string>& lines) override;
  bool Modified() override;
  void SetModified(bool modified) override;
  void SetFont(const std::string& name, int size) override;
  std::string FontName() override;
  int FontSize() override;
  void ShowLine(int32_t line) override;
  void Focus() override;
  QPlainTextEdit* Widget() const { return memo_; }

 private:
  QPlainTextEdit* memo_;
};

class SourceTabPages : public SourceTabHost {
 public:
  // The widget that shows an editor; none: a plain placeholder.
  using EditorWidgetFactory = std::function<QWidget*(QWidget* parent, TOurEditor& editor)>;

  // `activate` brings the assembler page to the front.
  SourceTabPages(QTabWidget* pcVesk, std::function<void()> activatePage,
                 std::function<void(int, const std::string&)> setStatus);
  ~SourceTabPages() override;

  EditorWidgetFactory MakeEditorWidget;

  PlainMemo* AddMemoTab(int index, const std::string& caption) override;
  void AddEditorTab(int index, const std::string& caption, TOurEditor& editor) override;
  void RemoveTab(int index) override;
  void SetCaption(int index, const std::string& caption) override;
  void ActivateTab(int index) override;
  void SetStatusText(int panel, const std::string& text) override;

  QWidget* Sheet(int index) const { return sheets_[static_cast<size_t>(index)]; }
  QWidget* EditorWidget(int index) const { return editorWidgets_[static_cast<size_t>(index)]; }
  // The memo of record `index` (plain mode), or none.
  QPlainTextEdit* MemoWidget(int index) const;
  // The record whose sheet `sheet` is, or -1.
  int IndexOfSheet(const QWidget* sheet) const;

 private:
  QWidget* AddSheet(int index, const std::string& caption);

  QTabWidget* pcVesk_;
  std::function<void()> activatePage_;
  std::function<void(int, const std::string&)> setStatus_;
  std::array<QWidget*, kSourceTabCount> sheets_{};
  std::array<QWidget*, kSourceTabCount> editorWidgets_{};
  std::array<std::unique_ptr<QtPlainMemo>, kSourceTabCount> memos_;
};

}  // namespace shell
