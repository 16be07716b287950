#pragma once
// The editor's clipboard on the system clipboard, as Windows-1252 bytes.
#include "editor/Clipboard.h"

namespace editor {

class TQtClipboard : public TClipboard {
 public:
  bool HasText() override;
  std::string GetText() override;
  void SetText(const std::string& Text) override;
};

}  // namespace editor
