// The formatted document: a header text, then checksummed blocks, one for the document (its
// view, selection, tabs and the host's data) and one per line (its text and metadata). A block
// is its check word (the complement of the sum of the bytes after it), its length word and
// that many bytes.
#include <algorithm>

#include "editor/CVTEditor.h"
#include "platform/TextFile.h"

namespace editor {
namespace {

// ReadFormatted compares this text whole, so changing one character would make documents already
// saved load as plain text.
constexpr std::string_view kHeaderText = "WinOrta File - Open only with QTS Certified Editor\r\n\x1A";
constexpr uint16_t kFormatNumber = 512;
// BufEnd takes this value between blocks, so that the next check and length words can be read past
// the block just finished.
constexpr int64_t kNoBlockLimit = 2147483647;
constexpr uint32_t kBlockMax = 65535;
// A check word is the complement of the sum, and a number plus its complement is 65535 in 16 bits:
// for a sum of 1000 the word is 64535. Loading starts CheckSum at the check word and lets the
// reads add to it, so an undamaged block ends on exactly this value.
constexpr uint16_t kSumAccepted = 65535;
// A tab width beyond any screen; a file claiming more would make every tab a huge run of blanks.
constexpr int32_t kTabWidthMax = 1024;

// The flags word: one bit per save option, in an order of the format's own.
constexpr uint16_t kDocumentStatus = 0x0001, kDocumentSelection = 0x0002, kDocumentTabs = 0x0004,
                   kDocumentUser = 0x0008, kLineTimeDate = 0x0100, kLineFlags = 0x0200, kLineMarks = 0x0400,
                   kLineUser = 0x0800, kLineErrors = 0x1000, kLineSession = 0x2000, kLineAuthor = 0x4000;

struct OptionBit {
  TSaveOption Option;
  uint16_t Bit;
};
constexpr OptionBit kOptionBits[] = {
    {TSaveOption::DocumentStatus, kDocumentStatus}, {TSaveOption::DocumentSelection, kDocumentSelection},
    {TSaveOption::DocumentTabs, kDocumentTabs},     {TSaveOption::DocumentUser, kDocumentUser},
    {TSaveOption::LineTimeDate, kLineTimeDate},     {TSaveOption::LineFlags, kLineFlags},
    {TSaveOption::LineMarks, kLineMarks},           {TSaveOption::LineUser, kLineUser},
    {TSaveOption::LineErrors, kLineErrors},         {TSaveOption::LineSession, kLineSession},
    {TSaveOption::LineAuthor, kLineAuthor},
};

// The word is stored in the document block and steers both directions: an optional field is
// written and read back only when its bit is set. DocumentStatus with LineTimeDate gives 0x0101.
uint16_t FlagsWord(const TSaveOptions& options) {
  uint16_t flags = 0;
  for (const OptionBit& b : kOptionBits) {
    if (options.Contains(b.Option)) flags |= b.Bit;
  }
  return flags;
}

TDocResult Damaged(int32_t block) {
  return TDocResult{TDocStatus::dsDamaged,
                    block == 0 ? std::string("The document block is damaged: no line was loaded")
                               : "Line " + std::to_string(block) + " is damaged: the document ends there",
                    block};
}

}  // namespace

// ---- Saving ---------------------------------------------------------------------------------

TDocResult TCVTEditor::SaveDocument(const std::string& FileName, bool Overwrite) {
  std::string name = FileName;
  if (!Overwrite && !AskOverwrite(name)) return TDocResult{TDocStatus::dsAborted, "", -1};
  const TDocResult r = SaveThroughFile(name, [this](TByteSink& sink) { return WriteDocument(sink); });
  if (r.Ok()) FDocChanged = false;
  return r;
}

// The check and length words are placeholders until the block is complete.
int64_t TCVTEditor::BeginBlock() {
  CheckSum = 0;
  const int64_t start = BufPtr;
  SaveWord(0);
  SaveWord(0);
  return start;
}

void TCVTEditor::EndBlock(int64_t Start, int32_t Block) {
  // The 4 bytes are the two words themselves: with Start at 100 and BufPtr at 150 the length is
  // 46.
  const int64_t length = BufPtr - Start - 4;
  if (length > kBlockMax) {
    const std::string what = Block == 0 ? std::string("the document block") : "line " + std::to_string(Block);
    SaveFailed(TDocStatus::dsTooLarge, what + " needs " + std::to_string(length) + " bytes, over the limit of 65535");
  }
  // The length goes in before the check word because the sum covers it too, as it does on loading.
  SaveWordAt(Start + 2, static_cast<uint16_t>(length));
  SaveWordAt(Start, static_cast<uint16_t>(~CheckSum));
}

// A word counting the bytes the host's handler writes after it.
void TCVTEditor::SaveUserBlock(const std::function<void()>& Handler) {
  const int64_t at = BufPtr;
  SaveWord(0);
  if (Handler) Handler();
  // The count leaves out its own 2 bytes, and the user block also counts toward the limit on the
  // block around it. Without a handler the count stays 0.
  const int64_t count = BufPtr - at - 2;
  if (count > kBlockMax)
    SaveFailed(TDocStatus::dsTooLarge,
               "a user block of " + std::to_string(count) + " bytes is over the limit of 65535");
  SaveWordAt(at, static_cast<uint16_t>(count));
}

// The length is one byte, so Max must not exceed 255. A 300-byte message with Max at 255 is cut to
// its first 255 bytes, not refused.
void TCVTEditor::SaveShortString(std::string_view S, std::size_t Max) {
  const std::size_t n = std::min(S.size(), Max);
  SaveByte(static_cast<uint8_t>(n));
  SaveBlock(S.data(), static_cast<int32_t>(n));
}

// The field order here and in SaveLineBlock must match LoadDocumentBlock and LoadLineBlock
// exactly, as nothing in the file marks where a field begins; a new field goes in on both sides at
// the same place.
TDocResult TCVTEditor::WriteDocument(TByteSink& Sink) {
  BeginSave(Sink);
  const uint16_t flags = FlagsWord(FSaveOptions);
  SaveString(kHeaderText);

  const int64_t start = BeginBlock();
  SaveWord(kFormatNumber);
  SaveWord(flags);
  SaveLong(static_cast<uint32_t>(FStamp));
  SaveLong(static_cast<uint32_t>(FSession));
  SaveString("");
  SaveString(FComment);
  if (flags & kDocumentStatus) {
    for (int32_t v : {FView.Row, FView.Column, FNestLvl}) SaveLong(static_cast<uint32_t>(v));
    SaveLong(FUserFlags);
    SaveByte(FReadOnly ? 1 : 0);
  }
  if (flags & kDocumentSelection) {
    for (int32_t v : {FView.SelX1, FView.SelY1, FView.SelX2, FView.SelY2}) SaveLong(static_cast<uint32_t>(v));
  }
  if (flags & kDocumentTabs) {
    SaveByte(static_cast<uint8_t>(FTabMode));
    SaveLong(static_cast<uint32_t>(TabWidth()));
    SaveString(FTabLine);
  }
  if (flags & kDocumentUser) {
    SaveUserBlock([this] {
      if (FSaveDocEvent) FSaveDocEvent(this);
    });
  }
  EndBlock(start, 0);

  // Lines count from 1. Once a block has failed, the loop stops before the next line.
  for (int32_t L = 1; L <= FnLines && SaveStatus.Ok(); ++L) SaveLineBlock(L, flags);
  return EndSave();
}

void TCVTEditor::SaveLineBlock(int32_t L, uint16_t Flags) {
  const int64_t start = BeginBlock();
  const TLine& line = FLines[static_cast<std::size_t>(L)];
  // This test is on the text alone; EndBlock then measures it together with the flags byte and the
  // metadata.
  if (line.Text.size() > kBlockMax)
    SaveFailed(TDocStatus::dsTooLarge, "line " + std::to_string(L) + " holds " + std::to_string(line.Text.size()) +
                                           " bytes, over the limit of 65535");
  SaveString(line.Text);
  SaveByte(line.Flags);
  if (Flags & kLineTimeDate) SaveLong(static_cast<uint32_t>(line.Stamp));
  if (Flags & kLineSession) SaveLong(static_cast<uint32_t>(line.Session));
  if (Flags & kLineFlags) SaveWord(line.UserFlags);
  if (Flags & kLineErrors) {
    SaveShortString(line.ErrorMsg, 255);
    SaveShortString(line.ErrorMsgIgnore, 255);
  }
  if (Flags & kLineMarks) SaveByte(line.Mark);
  if (Flags & kLineUser) {
    SaveUserBlock([this, L] {
      if (FSaveLineEvent) FSaveLineEvent(this, L);
    });
  }
  if (Flags & kLineAuthor) SaveShortString(line.Author, kAuthorMax);
  EndBlock(start, L);
}

// ---- Loading --------------------------------------------------------------------------------

TDocResult TCVTEditor::LoadDocument(const std::string& FileName) {
  if (!StartLoad()) return LoadStatus;
  FFileName = FileName;
  std::string bytes, error;
  if (!platform::ReadFileBytes(FileName, bytes, &error)) {
    // StartLoad succeeded, so FinishLoad is due on this path too; the status is set after it.
    FinishLoad();
    LoadStatus = TDocResult{TDocStatus::dsFileError, "Cannot open " + FileName + ": " + error, -1};
    return LoadStatus;
  }
  return ReadFormatted(bytes);
}

TDocResult TCVTEditor::LoadDocumentBytes(const std::string& FileName, std::string_view Bytes) {
  if (!StartLoad()) return LoadStatus;
  FFileName = FileName;
  return ReadFormatted(Bytes);
}

// The document has been unloaded; a file that does not begin with the header text is plain text.
TDocResult TCVTEditor::ReadFormatted(std::string_view Bytes) {
  BeginLoad(Bytes);
  std::string header;
  ReadString(header);
  TDocResult r;
  if (header != kHeaderText) {
    EndLoad();
    // The header read may already have taken some bytes, so the lines are split from the whole of
    // Bytes again. An empty file takes this way too.
    InsertLines(platform::SplitLines(std::string(Bytes)));
    FView.Row = FView.Column = 1;
  } else {
    uint16_t flags = 0;
    int64_t end = 0;
    if (!LoadDocumentBlock(flags, end)) r = Damaged(0);
    // L is the last line loaded, and 0 before the first, so each block's line goes in after the
    // one before it.
    for (int32_t L = 0; r.Ok();) {
      BufPtr = end;
      BufEnd = kNoBlockLimit;
      const uint32_t check = ReadWord();
      CheckSum = static_cast<uint16_t>(check);
      const uint32_t length = ReadWord();
      // A line block holds at least its flags byte, so a zero length is never a line and ends the
      // document.
      if (length == 0) break;
      end = BufEnd = BufPtr + length;
      L = LoadLineBlock(L, flags);
      if (L == 0) break;
      // The sum is complete only after the block is read, so the line is already inserted when
      // damage is found, and L names it. A block that claims to run past the end of the bytes is
      // damaged whatever its sum.
      if (CheckSum != kSumAccepted || end > BufLen) r = Damaged(L);
    }
    EndLoad();
  }
  FinishLoad();
  LoadStatus = r;
  return r;
}

bool TCVTEditor::LoadDocumentBlock(uint16_t& Flags, int64_t& End) {
  const uint32_t check = ReadWord();
  // Setting CheckSum here, after the check word is read, drops whatever that read added and leaves
  // the length word as the first to count.
  CheckSum = static_cast<uint16_t>(check);
  const uint32_t length = ReadWord();
  End = BufEnd = BufPtr + length;
  ReadWord();  // the format number
  Flags = static_cast<uint16_t>(ReadWord());
  FStamp = static_cast<int32_t>(ReadLong());
  FSession = static_cast<int32_t>(ReadLong());
  std::string reserved;
  ReadString(reserved);
  ReadString(FComment);
  if (Flags & kDocumentStatus) {
    for (int32_t* v : {&FView.Row, &FView.Column, &FNestLvl}) *v = static_cast<int32_t>(ReadLong());
    FUserFlags = ReadLong();
    FReadOnly = ReadByte() != 0;
  }
  if (Flags & kDocumentSelection) {
    for (int32_t* v : {&FView.SelX1, &FView.SelY1, &FView.SelX2, &FView.SelY2}) *v = static_cast<int32_t>(ReadLong());
  }
  if (Flags & kDocumentTabs) {
    const uint32_t mode = ReadByte();
    FTabMode = mode <= static_cast<uint32_t>(TTabMode::Auto) ? static_cast<TTabMode>(mode) : TTabMode::Fixed;
    SetTabWidth(std::min(static_cast<int32_t>(ReadLong()), kTabWidthMax));
    ReadString(FTabLine);
  }
  if (Flags & kDocumentUser) {
    ReadUserBlock([this](int32_t N) {
      if (FLoadDocEvent) FLoadDocEvent(this, N);
    });
  }
  return CheckSum == kSumAccepted && End <= BufLen;
}

// The line is created after `After`; 0 when it could not be.
int32_t TCVTEditor::LoadLineBlock(int32_t After, uint16_t Flags) {
  std::string text;
  ReadString(text);
  const uint8_t lineFlags = static_cast<uint8_t>(ReadByte());
  // The line must exist before the remaining fields are read, since they are stored straight into
  // it.
  const int32_t L = InsertLoadedLine(After, text);
  if (L == 0) return 0;
  TLine& line = FLines[static_cast<std::size_t>(L)];
  line.Flags = lineFlags;
  if (Flags & kLineTimeDate) line.Stamp = static_cast<int32_t>(ReadLong());
  if (Flags & kLineSession) line.Session = static_cast<int32_t>(ReadLong());
  if (Flags & kLineFlags) line.UserFlags = static_cast<uint16_t>(ReadWord());
  if (Flags & kLineErrors) {
    ReadShortString(line.ErrorMsg, 255);
    ReadShortString(line.ErrorMsgIgnore, 255);
  }
  if (Flags & kLineMarks) line.Mark = static_cast<uint8_t>(ReadByte());
  if (Flags & kLineUser) {
    ReadUserBlock([this, L](int32_t N) {
      if (FLoadLineEvent) FLoadLineEvent(this, L, N);
    });
  }
  line.Author.clear();
  if (Flags & kLineAuthor) ReadShortString(line.Author, kAuthorMax);
  return L;
}

// A byte length and that many bytes, of which the first Max are kept.
void TCVTEditor::ReadShortString(std::string& S, std::size_t Max) {
  const uint32_t n = ReadByte();
  S.clear();
  // Bytes past Max are still read, or the next field would begin in the middle of this string and
  // the sum would miss them.
  for (uint32_t i = 0; i < n; ++i) {
    const char c = static_cast<char>(ReadByte());
    if (i < Max) S += c;
  }
}

// The handler reads at most the block's N bytes (zeros past them); what it leaves is read and
// dropped, so the block's sum still covers every byte.
void TCVTEditor::ReadUserBlock(const std::function<void(int32_t)>& Handler) {
  const uint32_t n = ReadWord();
  const int64_t blockEnd = BufEnd;
  // A count larger than what is left of the enclosing block is held to that block's end: with 20
  // bytes left and a count of 50, userEnd lies 20 bytes on.
  const int64_t userEnd = std::min(BufPtr + static_cast<int64_t>(n), blockEnd);
  BufEnd = userEnd;
  Handler(static_cast<int32_t>(n));
  while (BufPtr < userEnd && BufPtr < BufLen) ReadByte();
  // Later fields of the line, such as the author, need the outer limit back.
  BufEnd = blockEnd;
}

}  // namespace editor
