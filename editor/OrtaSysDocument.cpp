// Reading the older editor's block files into the editor, and writing a document as one.
#include "editor/OrtaSysDocument.h"

#include <algorithm>
#include <cstring>

#include "editor/CVTEditor.h"
#include "editor/OrtaKeywords.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"

namespace editor {
namespace {

constexpr uint8_t kCommentMask = 0xE0;

bool IsCommentRecord(uint8_t flags) {
  const uint8_t kind = flags & kCommentMask;
  return kind == 0x20 || kind == 0xA0;
}

}  // namespace

std::string DecodeOrtaLine(std::string_view Coded, std::string_view CPU) {
  std::string out;
  const std::size_t n = Coded.size();
  // The byte after a two-byte code, 0 when the text ends first.
  const auto next = [&](std::size_t i) { return i + 1 < n ? static_cast<uint8_t>(Coded[i + 1]) : 0; };
  for (std::size_t i = 0; i < n; ++i) {
    const uint8_t b = static_cast<uint8_t>(Coded[i]);
    if (b >= 1 && b <= 8) {
      out.append(b + 1u, ' ');
    } else if (b == 9) {
      out.append(8 - out.size() % 8, ' ');
    } else if (b == 10) {
      out.append(next(i), ' ');
      ++i;
    } else if (b >= 128 && b <= 253) {
      out += '[';
      platform::AppendHex(out, b, 2);
      out += ']';
    } else if (b >= 254) {
      out += OrtaKeyword(b, next(i), CPU);
      ++i;
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

std::string OrtaSysHeader() {
  std::string h;
  h += '\r';
  h += "This is a Orta-Sys block file, DO NOT edit other than with the Orta-Sys editor\r\n\r\n";
  h += "** YOU MUST QUIT NOW WITHOUT SAVING THIS FILE ! **\r\n\r\n";
  h += "File created :- Saturday  11:24:42 pm 02/08/14\r\n\r\n";
  h += "Last edited  :- Tuesday   01:56:05 pm 05/08/14\r\n\r\n";
  h += "Token Set 0\r\n\r\n";
  h += "Cursor Y:-      1\r\n";
  h += "Cursor X:-   1\r\n";
  h += "Level :- 0\r\n\r\n";
  h += "Search strings\r\n\r\n";
  for (int i = 0; i < 21; ++i) h += " " + std::string(29, '\r');
  h += " " + std::string(13, '\r');
  for (int i = 0; i < 2; ++i) h += std::string(17, ' ') + std::string(13, '\r');
  h += std::string(16, ' ') + "\r\n";
  h += '\x1A';
  h += "\xEE\x3E\xAA";
  const std::size_t length = h.size() + 2;
  return std::string{static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)} + h;
}

TDocResult TCVTEditor::LoadOrtaSysDocument(const std::string& FileName, const std::string& CPU) {
  if (!StartLoad()) return LoadStatus;
  FFileName = FileName;
  const TDocResult r = InsertOrtasysDocument(FileName, CPU);
  FinishLoad();
  LoadStatus = r;
  return r;
}

TDocResult TCVTEditor::LoadOrtaSysBytes(const std::string& FileName, std::string_view Bytes, const std::string& CPU) {
  if (!StartLoad()) return LoadStatus;
  FFileName = FileName;
  InsertOrtasysBytes(Bytes, CPU);
  UpdateView();
  FinishLoad();
  return LoadStatus;
}

TDocResult TCVTEditor::InsertOrtasysDocument(const std::string& FileName, const std::string& CPU) {
  std::string bytes;
  std::string error;
  if (!platform::ReadFileBytes(FileName, bytes, &error))
    return TDocResult{TDocStatus::dsFileError, "Cannot open " + FileName + ": " + error, -1};
  InsertOrtasysBytes(bytes, CPU);
  UpdateView();
  return {};
}

void TCVTEditor::InsertOrtasysBytes(std::string_view Bytes, const std::string& CPU) {
  const std::size_t n = Bytes.size();
  const auto byte = [&](std::size_t at) { return at < n ? static_cast<uint8_t>(Bytes[at]) : 0u; };
  // A header length below 2 would point back into its own length word.
  const std::size_t header = std::max<std::size_t>(byte(0) | (byte(1) << 8), 2);
  int32_t after = GetPrevLine(FCurr);
  for (std::size_t pos = header; pos + 4 <= n;) {
    const uint8_t marker = byte(pos), error = byte(pos + 1), flags = byte(pos + 2);
    pos += 4;
    if (marker != 0) continue;
    const char* start = Bytes.data() + pos;
    const void* zero = std::memchr(start, 0, n - pos);
    const std::size_t length = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - start) : n - pos;
    std::string coded = IsCommentRecord(flags) ? "; " : "";
    coded.append(start, length);
    pos += length + 1;
    if (platform::StartsWith(coded, ";;")) coded.erase(0, 2);
    const int32_t L = InsertLoadedLine(after, DecodeOrtaLine(coded, CPU));
    if (L == 0) break;
    TLine& line = FLines[static_cast<std::size_t>(L)];
    if (error != 0) line.ErrorMsg = "EError " + std::to_string(error);
    line.Mark = flags & 0x0F;
    after = L;
  }
}

TDocResult TCVTEditor::ExportDocumentToOldOrtaSys(const std::string& FileName, bool Overwrite) {
  std::string name = FileName;
  if (!Overwrite && !AskOverwrite(name)) return TDocResult{TDocStatus::dsAborted, "", -1};
  return SaveThroughFile(name, [this](TByteSink& sink) { return WriteOldOrtaSys(sink); });
}

// Texts are written as they are, without codes: read back, bytes 1 to 10 and 128 and above
// are taken as codes.
TDocResult TCVTEditor::WriteOldOrtaSys(TByteSink& Sink) {
  BeginSave(Sink);
  const std::string header = OrtaSysHeader();
  SaveBlock(header.data(), static_cast<int32_t>(header.size()));
  for (int32_t L = 1; L <= FnLines; ++L) {
    const std::string& text = FLines[static_cast<std::size_t>(L)].Text;
    static constexpr uint8_t kRecord[4] = {0, 0, 128, 0};
    SaveBlock(kRecord, 4);
    SaveBlock(text.data(), static_cast<int32_t>(text.size()));
    SaveByte(0);
  }
  SaveByte(255);
  return EndSave();
}

}  // namespace editor
