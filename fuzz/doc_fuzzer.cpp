// libFuzzer target: the editor's document readers. The first byte picks the reader (a block
// file of one of the seven CPU families, or a formatted document, which falls back to plain
// text); the rest is the file. Besides crashes, hangs and reads past the input it fails when the
// document read, saved as a formatted document and read again, is not the same document, or
// when saving the copy does not give the same bytes again.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "editor/CVTEditor.h"

namespace {

constexpr const char* kFamilies[] = {"AVR", "68K", "Z80", "COLDFIRE", "H8", "PIC", "R3000"};

std::tm FixedTime() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 2;
  t.tm_mday = 14;
  return t;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "vesk doc fuzz: %s\n", what);
  std::abort();
}

bool SameLines(const editor::TCVTEditor& a, const editor::TCVTEditor& b) {
  if (a.FnLines != b.FnLines) return false;
  for (int32_t L = 1; L <= a.FnLines; ++L) {
    const editor::TLine &x = a.FLines[static_cast<std::size_t>(L)], &y = b.FLines[static_cast<std::size_t>(L)];
    if (x.Text != y.Text || x.Mark != y.Mark || x.Flags != y.Flags || x.ErrorMsg != y.ErrorMsg ||
        x.ErrorMsgIgnore != y.ErrorMsgIgnore || x.Author != y.Author || x.Stamp != y.Stamp ||
        x.Session != y.Session || x.UserFlags != y.UserFlags)
      return false;
  }
  return true;
}

// Building an editor (its name tables and key map) costs far more than a load, so the target
// keeps two and puts back, before each input, every field a load reads or leaves in place, so
// that an input gives what it gives in a fresh process.
struct Editors {
  editor::TCVTEditor Pristine{FixedTime}, First{FixedTime}, Second{FixedTime};

  void Reset(editor::TCVTEditor& e) const {
    e.FDocChanged = false;
    e.FView = Pristine.FView;
    e.FTabWidth = Pristine.FTabWidth;
    e.FTabMode = Pristine.FTabMode;
    e.FTabLine = Pristine.FTabLine;
    e.FComment = Pristine.FComment;
    e.FNestLvl = Pristine.FNestLvl;
    e.FUserFlags = Pristine.FUserFlags;
    e.FReadOnly = Pristine.FReadOnly;
    e.FStamp = Pristine.FStamp;
    e.FSession = Pristine.FSession;
    e.FCurr = Pristine.FCurr;
    e.FPage = Pristine.FPage;
  }
};

Editors& TheEditors() {
  static Editors editors;
  return editors;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t reader = data[0] % 8;
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);

  Editors& editors = TheEditors();
  editors.Reset(editors.First);
  editors.Reset(editors.Second);
  editor::TCVTEditor& first = editors.First;
  editor::TCVTEditor& second = editors.Second;
  if (reader < 7) {
    first.LoadOrtaSysBytes("fuzz.blk", file, kFamilies[reader]);
  } else {
    first.LoadDocumentBytes("fuzz.cva", file);
  }
  if (!first.UndoEnabled) Fail("a load left undo recording off");

  editor::TMemorySink saved;
  const editor::TDocResult r = first.WriteDocument(saved);
  if (r.Status == editor::TDocStatus::dsTooLarge) return 0;  // a text the format cannot hold
  if (!r.Ok()) Fail("saving to memory failed");

  if (!second.LoadDocumentBytes("copy.cva", saved.Bytes).Ok()) Fail("the saved copy did not load cleanly");
  if (!SameLines(first, second)) Fail("the saved copy holds other lines");

  editor::TMemorySink again;
  if (!second.WriteDocument(again).Ok() || again.Bytes != saved.Bytes) Fail("saving the copy gave other bytes");
  return 0;
}
