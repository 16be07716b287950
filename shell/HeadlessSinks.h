#pragma once
// The Assemble command's sinks where no window shows them: the report kept as lines, no status
// panels, a caption held as text and a code view nobody sees (so its dump is never computed).
#include <string>
#include <vector>

#include "shell/AssembleCommand.h"

namespace shell {

class CollectedReport : public ReportMemo {
 public:
  void Clear() override { Lines.clear(); }
  void Append(const std::string& line) override { Lines.push_back(line); }
  std::vector<std::string> Lines;
};

class NoStatus : public StatusSink {
 public:
  void SetPanelText(int, const std::string&) override {}
  void SetErrorCounts(const std::string&, const std::string&, const std::string&) override {}
};

class PlainCaption : public CommandCaption {
 public:
  std::string Caption() override { return caption_; }
  void SetCaption(const std::string& caption) override { caption_ = caption; }

 private:
  std::string caption_ = kAssembleCaption;
};

class NoCodeView : public CodeView {
 public:
  void SetLines(const std::vector<std::string>&) override {}
  bool Shown() const override { return false; }
};

}  // namespace shell
