// Plain-text documents and lists of strings: loading with tabs expanded, inserting at the
// cursor, and saving with CR LF line ends, where a leading "{{TAB}}" stands for a tab.
#include "editor/CVTEditor.h"
#include "editor/EditorUtils.h"
#include "platform/Path.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"

namespace editor {
namespace {

// Replaced by a tab only at the start of a line; further on in the text it is saved as it stands.
constexpr std::string_view kTabMark = "{{TAB}}";

}  // namespace

TDocResult TCVTEditor::LoadTextDocument(const std::string& FileName) {
  if (!StartLoad()) return LoadStatus;
  FFileName = FileName;
  const TDocResult r = InsertTextDocument(FileName);
  FView.Row = FView.Column = 1;
  FinishLoad();
  // Set after FinishLoad so that the result of the read is what remains in LoadStatus. A failed
  // read still passes through FinishLoad, which closes what StartLoad began.
  LoadStatus = r;
  return r;
}

TDocResult TCVTEditor::InsertTextDocument(const std::string& FileName) {
  std::vector<std::string> lines;
  std::string error;
  // The whole file is read before any line is inserted, so a read error leaves the document's
  // lines as they were.
  if (!platform::ReadTextLines(FileName, lines, &error))
    return TDocResult{TDocStatus::dsFileError, "Cannot open " + FileName + ": " + error, -1};
  InsertLines(lines);
  UpdateView();
  return {};
}

TDocResult TCVTEditor::LoadTextStrings(const std::vector<std::string>& Strings) {
  if (!StartLoad()) return LoadStatus;
  FFileName.clear();
  InsertTextStrings(Strings);
  FinishLoad();
  return {};
}

void TCVTEditor::InsertTextStrings(const std::vector<std::string>& Strings) {
  InsertLines(Strings);
  UpdateView();
}

// The lines go in before the cursor line, in their order.
void TCVTEditor::InsertLines(const std::vector<std::string>& Lines) {
  int32_t after = GetPrevLine(FCurr);
  const int32_t width = TabWidth();
  for (const std::string& text : Lines) {
    // Each insertion returns the place for the next one, which keeps the lines in order. A return
    // of 0 ends the loop and leaves out the remaining strings.
    after = InsertLoadedLine(after, ExpandTabs(text, width));
    if (after == 0) break;
  }
}

TDocResult TCVTEditor::SaveTextDocument(const std::string& FileName, bool Overwrite) {
  if (FileName.empty()) return TDocResult{TDocStatus::dsAborted, "No file name given", -1};
  std::string name = FileName;
  platform::ForceFileDir(name);
  if (!Overwrite && !AskOverwrite(name)) return TDocResult{TDocStatus::dsAborted, "", -1};
  const TDocResult r = SaveThroughFile(name, [this](TByteSink& sink) {
    BeginSave(sink);
    for (int32_t L = 1; L <= FnLines; ++L) {
      std::string_view text = FLines[static_cast<std::size_t>(L)].Text;
      // A line "{{TAB}}NOP" is written as a tab byte followed by "NOP".
      if (platform::StartsWith(text, kTabMark)) {
        SaveByte('\t');
        text.remove_prefix(kTabMark.size());
      }
      SaveBlock(text.data(), static_cast<int32_t>(text.size()));
      SaveByte('\r');
      SaveByte('\n');
    }
    return EndSave();
  });
  // The name and the changed flag move only on success, so after a failed or refused save the
  // document still counts as changed under its old name.
  if (r.Ok()) {
    FFileName = name;
    FDocChanged = false;
  }
  return r;
}

}  // namespace editor
