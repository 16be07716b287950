#pragma once
// The clipboard the editor copies to and pastes from, as 8-bit text. The Qt host converts to and
// from the system clipboard; tests use the memory clipboard.
#include <string>

namespace editor {

class TClipboard {
 public:
  virtual ~TClipboard() = default;
  virtual bool HasText() = 0;
  virtual std::string GetText() = 0;
  virtual void SetText(const std::string& Text) = 0;
};

class TMemoryClipboard : public TClipboard {
 public:
  bool HasText() override { return Holding; }
  std::string GetText() override { return Text; }
  void SetText(const std::string& text) override {
    Text = text;
    Holding = true;
  }

  std::string Text;
  bool Holding = false;
};

}  // namespace editor
