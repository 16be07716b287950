/*
 * Stands in for the memos and the tab strip that the source tabs drive, so their logic can be
 * tested without widgets. Calls on the host end up in maps keyed by tab index, and a test reads
 * those maps and the memos' public fields to see the result.
 */
#pragma once
// The window's side of the source tabs, as plain data: memos that keep their lines and a tab host
// that writes down what it was asked to do.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/SourceTabs.h"

namespace shelltest {

class FakeMemo : public shell::PlainMemo {
 public:
  std::vector<std::string> text;
  bool modified = false;
  std::string font = "Courier New";
  int size = 10;
  int32_t shown = 0;
  std::vector<std::string> Lines() override { return text; }
  void SetLines(const std::vector<std::string>& l) override { text = l; }
  bool Modified() override { return modified; }
  void SetModified(bool m) override { modified = m; }
  void SetFont(const std::string& n, int s) override { font = n, size = s; }
  std::string FontName() override { return font; }
  int FontSize() override { return size; }
  void ShowLine(int32_t line) override { shown = line; }
  void Focus() override {}
};

class FakeTabHost : public shell::SourceTabHost {
 public:
  std::map<int, std::string> captions;
  std::map<int, std::unique_ptr<FakeMemo>> memos;
  // The editors belong to the caller; only their addresses are kept here, while the memos are
  // owned by the map above.
  std::map<int, shell::TOurEditor*> editors;
  std::vector<int> activated;
  std::map<int, std::string> status;

  shell::PlainMemo* AddMemoTab(int index, const std::string& caption) override {
    captions[index] = caption;
    // The pointer stays valid until RemoveTab() or a second AddMemoTab() for the same index
    // destroys the memo.
    return (memos[index] = std::make_unique<FakeMemo>()).get();
  }
  void AddEditorTab(int index, const std::string& caption, shell::TOurEditor& editor) override {
    captions[index] = caption;
    editors[index] = &editor;
  }
  void RemoveTab(int index) override {
    captions.erase(index);
    memos.erase(index);
    // A tab is in `memos` or in `editors`; erasing an index that a map lacks does nothing.
    editors.erase(index);
  }
  void SetCaption(int index, const std::string& caption) override { captions[index] = caption; }
  void ActivateTab(int index) override { activated.push_back(index); }
  void SetStatusText(int panel, const std::string& text) override { status[panel] = text; }
};

}  // namespace shelltest
