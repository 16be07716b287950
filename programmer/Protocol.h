#pragma once
// Decoders of the messages on the target board's serial lines, fed one byte at a time by a debug
// port: five variants of the board's own AVR<->Jennic format and the Jennic serial bootloader.
// Each turns the bytes of a port into one text line per complete message, given to OnReport.
//
// The board-format variants share their framing and differ only in the layouts of two messages,
// so each variant is a table of fields read by one framing class.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace programmer {

using TNotifyReport = std::function<void(const std::string& S)>;

inline constexpr int32_t kProtocolDataSize = 4096;

class TProtocol {
 public:
  // Nothing happens in the base: each decoder has its own.
  void NewByte(uint8_t) {}
  void Reset() {}

  uint8_t FRxCS = 0;
  uint8_t FRxMsgNo = 0;
  uint8_t FRxCMD = 0;
  uint8_t FRxLen = 0;
  int32_t FRxpData = 0;
  std::array<uint8_t, kProtocolDataSize> FRxData{};
  TNotifyReport OnReport;

 protected:
  // Little-endian readers of FRxData; bytes beyond the buffer read as 0.
  uint32_t LE16(int32_t i) const;
  uint32_t LE24(int32_t i) const;
  uint32_t LE32(int32_t i) const;
  uint8_t DataAt(int32_t i) const;
  // Stores B as the next data byte; false (nothing stored) when the buffer is full.
  bool StoreByte(uint8_t B);
  void DoReport(const std::string& S);
};

// How a field's value is shown: a byte, LE16 or LE32 in upper-case hex; a byte or LE16 in
// decimal; an LE24 as an ID code; the retry byte in words.
enum class TFieldForm : uint8_t { H2, H4, H8, D, ID, R };

struct TFieldSpec {
  uint8_t Offset = 0;
  uint8_t Width = 1;
  TFieldForm Form = TFieldForm::D;
  std::string Label;
};

// The two messages whose data differ between the board-format variants.
struct TBoardLayouts {
  std::vector<TFieldSpec> SetValues;
  std::vector<TFieldSpec> Success;
};

enum class TRxState_K1 : uint8_t { sIdle, sExpMsgNo, sExpCMD, sExpData, sExpCS };

class TProtocolBoard : public TProtocol {
 public:
  void NewByte(uint8_t B);

  TRxState_K1 FRxState = TRxState_K1::sIdle;
  bool FStuffedF = false;

  // The data length of a command, or -1 for a command the format does not have.
  int32_t CommandLength(uint8_t Cmd) const;
  // The report line of the message held now.
  std::string MessageText() const;

 protected:
  explicit TProtocolBoard(const TBoardLayouts& layouts) : layouts_(layouts) {}

 private:
  void AppendFields(std::string& S, const std::vector<TFieldSpec>& fields) const;
  void AppendValue(std::string& S, const TFieldSpec& field) const;

  const TBoardLayouts& layouts_;
};

class TProtocol_K1 : public TProtocolBoard {
 public:
  TProtocol_K1();
};

class TProtocol_K1_5148 : public TProtocolBoard {
 public:
  TProtocol_K1_5148();
};

class TProtocol_L1 : public TProtocolBoard {
 public:
  TProtocol_L1();
};

class TProtocol_L1_5148 : public TProtocolBoard {
 public:
  TProtocol_L1_5148();
};

class TProtocol_L8_5148 : public TProtocolBoard {
 public:
  TProtocol_L8_5148();
};

enum class TRxState_JennicBoot : uint8_t { sExpLen, sExpData, sExpCS };

class TProtocol_JennicBoot : public TProtocol {
 public:
  void NewByte(uint8_t B);
  void Reset();

  TRxState_JennicBoot FRxState = TRxState_JennicBoot::sExpLen;

  // The report line of the message held now.
  std::string MessageText() const;
};

}  // namespace programmer
