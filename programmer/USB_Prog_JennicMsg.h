#pragma once
// The Jennic serial bootloader's messages: a length byte (the count of bytes that follow), a type,
// the data and a check byte that makes the XOR of the whole message 0. Requests are built in a
// TMess; the reply of a request has the request's type + 1 and carries its status in data byte 0.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace programmer {

// A message under construction: byte 0 is the index of the next free byte (1 when empty), bytes
// 1 onward the type and data. Because byte 0 doubles as the length byte on the wire, a message
// holds at most 254 bytes after it.
using TMess = std::array<uint8_t, 4096>;

enum JennicMsgType : uint8_t {
  kJenEraseFlash = 0x07,
  kJenWriteFlash = 0x09,
  kJenReadFlash = 0x0B,
  kJenSetStatusReg = 0x0F,
  kJenWriteRAM = 0x1D,
  kJenReadRAM = 0x1F,
  kJenExecute = 0x21,
  kJenReadFlashID = 0x25,
  kJenChangeBaud = 0x27,
  kJenSelectFlashType = 0x2C,
  kJenWriteMAC = 0x38,
};

inline constexpr uint32_t kJenMaxBlock = 128;
inline constexpr uint32_t kJenUserMACAddr = 0x01001570;
inline constexpr uint32_t kJenFixedMACAddr = 0x01001580;
// The RAM bootloader (JennicRAMLoader.h) is loaded here and started at the entry.
inline constexpr uint32_t kJenRAMLoaderBase = 0x04000400;
inline constexpr uint32_t kJenRAMLoaderEntry = 0x04000524;

void InitMsg(TMess& M);
// Bytes beyond the message's limit are not added.
void AddByte(TMess& M, uint8_t B);
void AddWord(TMess& M, uint16_t W);
void AddLong(TMess& M, uint32_t L);
// Most significant byte first.
void AddMAC(TMess& M, uint64_t Value);

// The frame data that carries M on channel 3: 'W', M[0] .. M[n - 1] (n = M[0]), then their XOR.
std::vector<uint8_t> JennicFrameData(const TMess& M);

// Requests, each into a fresh message. Block data beyond 128 bytes is cut.
void MsgEraseFlash(TMess& M);
void MsgWriteFlash(TMess& M, uint32_t Addr, const uint8_t* Data, uint32_t Count);
void MsgReadFlash(TMess& M, uint32_t Addr, uint16_t Count);
void MsgSetStatusReg(TMess& M, uint8_t Value);
void MsgWriteRAM(TMess& M, uint32_t Addr, const uint8_t* Data, uint32_t Count);
void MsgReadRAM(TMess& M, uint32_t Addr, uint16_t Count);
void MsgExecute(TMess& M, uint32_t Addr);
void MsgReadFlashID(TMess& M);
void MsgChangeBaud(TMess& M);
void MsgSelectFlashType(TMess& M, uint8_t FlashType);
void MsgWriteMAC(TMess& M, uint64_t MAC);

// The external flash chip, by the manufacturer and device bytes of the identity reply.
std::string FlashChipName(uint8_t Manufacturer, uint8_t Device);
uint8_t FlashChipType(uint8_t Manufacturer, uint8_t Device);

// The report lines that describe the header of a flash image (`image` holds at least 36 bytes).
std::vector<std::string> DecodeHeaderLines(const uint8_t* image);

}  // namespace programmer
