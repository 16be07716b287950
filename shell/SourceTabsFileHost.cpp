#include "shell/SourceTabsFileHost.h"

#include <stdexcept>

namespace shell {

std::string SourceTabsFileHost::FileName(int index) {
  return tabs_.HasTab(index) ? tabs_.At(index).FileName : std::string();
}

// The tabs report file errors as exceptions naming the file; the commands want them as answers.
bool SourceTabsFileHost::LoadEditorFile(int index, const std::string& fileName, int kind, std::string& error) {
  try {
    tabs_.LoadEditorFile(index, fileName, kind);
    return true;
  } catch (const std::runtime_error& e) {
    error = e.what();
    return false;
  }
}

bool SourceTabsFileHost::SaveEditorFile(int index, const std::string& fileName, std::string& error) {
  try {
    tabs_.SaveEditorFile(index, fileName);
    return true;
  } catch (const std::runtime_error& e) {
    error = e.what();
    return false;
  }
}

// The main source's text replaced as by typing, so it counts as changed.
void SourceTabsFileHost::SetMainSourceLines(const std::vector<std::string>& lines) {
  if (TOurEditor* editor = tabs_.OurEditor(0)) {
    editor->SetText(lines);
    editor->EditChangedF = true;
  } else if (PlainMemo* memo = tabs_.Memo(0)) {
    memo->SetLines(lines);
    memo->SetModified(true);
  }
}

}  // namespace shell
