// The byte writer and reader of the document formats: little-endian numbers, word-length
// strings and a running 16-bit byte sum. The writer buffers up to 1 MiB and flushes it whole; a
// word patched later (a block's placeholders) is overwritten wherever it is by then.
#include "editor/DocumentStream.h"

#include <algorithm>
#include <cstring>

#include "editor/CVTEditor.h"

namespace editor {
namespace {

constexpr int64_t kBufferSize = 1048576;
constexpr int64_t kNoBlockLimit = 2147483647;

}  // namespace

bool TMemorySink::WriteAt(int64_t Offset, const uint8_t* Data, std::size_t Count, std::string&) {
  const std::size_t at = static_cast<std::size_t>(Offset);
  if (Bytes.size() < at + Count) Bytes.resize(at + Count);
  std::memcpy(Bytes.data() + at, Data, Count);
  return true;
}

bool TFileSink::WriteAt(int64_t Offset, const uint8_t* Data, std::size_t Count, std::string& Error) {
  return File_.WriteAt(static_cast<uint64_t>(Offset), Data, Count, &Error);
}

// ---- Writer ---------------------------------------------------------------------------------

// The buffer grows with the bytes up to its 1 MiB, so a small document takes no more.
void TCVTEditor::BeginSave(TByteSink& Sink) {
  SaveFile = &Sink;
  Buffer.clear();
  BufPtr = BufStart = BufEnd = 0;
  CheckSum = 0;
  SaveStatus = TDocResult{};
}

TDocResult TCVTEditor::EndSave() {
  SaveFlush();
  SaveFile = nullptr;
  std::vector<uint8_t>().swap(Buffer);
  return SaveStatus;
}

void TCVTEditor::SaveFailed(TDocStatus Status, const std::string& Message) {
  if (SaveStatus.Ok()) SaveStatus = TDocResult{Status, Message, -1};
}

void TCVTEditor::SaveByte(uint8_t B) { SaveBlock(&B, 1); }

void TCVTEditor::SaveWord(uint16_t W) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(W & 0xFF), static_cast<uint8_t>(W >> 8)};
  SaveBlock(bytes, 2);
}

void TCVTEditor::SaveLong(uint32_t L) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(L), static_cast<uint8_t>(L >> 8), static_cast<uint8_t>(L >> 16),
                            static_cast<uint8_t>(L >> 24)};
  SaveBlock(bytes, 4);
}

// A string longer than its length word can count cannot be stored: the save fails.
void TCVTEditor::SaveString(std::string_view S) {
  if (S.size() > 65535)
    SaveFailed(TDocStatus::dsTooLarge, "a text of " + std::to_string(S.size()) + " bytes is over the limit of 65535");
  const std::size_t n = std::min<std::size_t>(S.size(), 65535);
  SaveWord(static_cast<uint16_t>(n));
  SaveBlock(S.data(), static_cast<int32_t>(n));
}

// Every byte is summed; while no save runs the bytes are only counted.
void TCVTEditor::SaveBlock(const void* Buf, int32_t Count) {
  const uint8_t* bytes = static_cast<const uint8_t*>(Buf);
  int64_t left = Count < 0 ? 0 : Count;
  uint32_t sum = CheckSum;
  for (int64_t i = 0; i < left; ++i) sum += bytes[i];
  CheckSum = static_cast<uint16_t>(sum);
  if (!SaveFile) {
    BufPtr += left;
    BufEnd = BufPtr;
    return;
  }
  while (left > 0) {
    const int64_t run = std::min(left, kBufferSize - (BufEnd - BufStart));
    Buffer.insert(Buffer.end(), bytes, bytes + run);
    bytes += run;
    left -= run;
    BufPtr += run;
    BufEnd = BufPtr;
    if (BufEnd - BufStart >= kBufferSize) SaveFlush();
  }
}

void TCVTEditor::SaveWordAt(int64_t Pos, uint16_t W) {
  if (Pos < 0 || Pos + 1 >= BufEnd) return;
  const uint8_t bytes[2] = {static_cast<uint8_t>(W & 0xFF), static_cast<uint8_t>(W >> 8)};
  for (int i = 0; i < 2; ++i) {
    const int64_t at = Pos + i;
    CheckSum = static_cast<uint16_t>(CheckSum + bytes[i]);
    if (!SaveFile) continue;
    if (at >= BufStart) {
      Buffer[static_cast<std::size_t>(at - BufStart)] = bytes[i];
    } else {
      std::string error;
      if (!SaveFile->WriteAt(at, &bytes[i], 1, error)) SaveFailed(TDocStatus::dsFileError, error);
    }
  }
}

void TCVTEditor::SaveFlush() {
  if (SaveFile && !Buffer.empty()) {
    std::string error;
    if (!SaveFile->WriteAt(BufStart, Buffer.data(), Buffer.size(), error)) SaveFailed(TDocStatus::dsFileError, error);
  }
  Buffer.clear();
  BufStart = BufEnd;
}

// ---- Reader ---------------------------------------------------------------------------------

void TCVTEditor::BeginLoad(std::string_view Bytes) {
  LoadFile = Bytes;
  BufPtr = BufStart = 0;
  BufLen = static_cast<int64_t>(Bytes.size());
  BufEnd = kNoBlockLimit;
  CheckSum = 0;
}

void TCVTEditor::EndLoad() {
  LoadFile = {};
  BufPtr = BufStart = BufLen = 0;
  BufEnd = kNoBlockLimit;
}

uint32_t TCVTEditor::ReadByte() {
  if (BufPtr >= BufEnd || BufPtr >= BufLen || BufPtr < 0) return 0;
  const uint8_t b = static_cast<uint8_t>(LoadFile[static_cast<std::size_t>(BufPtr)]);
  ++BufPtr;
  CheckSum = static_cast<uint16_t>(CheckSum + b);
  return b;
}

uint32_t TCVTEditor::ReadWord() {
  const uint32_t lo = ReadByte();
  return lo | (ReadByte() << 8);
}

uint32_t TCVTEditor::ReadLong() {
  uint32_t v = 0;
  for (int shift = 0; shift < 32; shift += 8) v |= ReadByte() << shift;
  return v;
}

// Reads past the block or the file give zeros, which add nothing to the sum.
void TCVTEditor::ReadString(std::string& S) {
  const uint32_t n = ReadWord();
  S.assign(n, '\0');
  const int64_t avail = BufPtr < 0 ? 0 : std::max<int64_t>(0, std::min(BufEnd, BufLen) - BufPtr);
  const std::size_t take = static_cast<std::size_t>(std::min<int64_t>(n, avail));
  const char* from = LoadFile.data() + (take ? BufPtr : 0);
  uint32_t sum = CheckSum;
  for (std::size_t i = 0; i < take; ++i) {
    S[i] = from[i];
    sum += static_cast<uint8_t>(from[i]);
  }
  CheckSum = static_cast<uint16_t>(sum);
  BufPtr += static_cast<int64_t>(take);
}

void TCVTEditor::ReadBlock(void* Buf, int32_t Count) {
  uint8_t* bytes = static_cast<uint8_t*>(Buf);
  for (int32_t i = 0; i < Count; ++i) bytes[i] = static_cast<uint8_t>(ReadByte());
}

}  // namespace editor
