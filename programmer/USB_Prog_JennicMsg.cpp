/*
 * Builds bootloader requests byte by byte and turns finished ones into the frame data for the
 * programmer; it also names flash chips and describes an image header. A request function starts a
 * fresh message with its type and appends its fields, and JennicFrameData then adds the leading
 * 'W' and the check byte. Byte 0 of the message is both write position and length, so InitMsg has
 * to come before any Add call. Addresses and counts go out low byte first, but MACs, like the
 * longs of the image header, are high byte first.
 */
#include "programmer/USB_Prog_JennicMsg.h"

#include <algorithm>

#include "platform/Strings.h"

namespace programmer {

namespace {

// The length byte is byte 0 of the message, so the message can grow to index 255.
constexpr uint32_t kMsgLimit = 255;

struct FlashChip {
  uint8_t Manufacturer;
  uint8_t Device;
  const char* Name;
  uint8_t Type;
};

// The digit in brackets in a name repeats the Type field, so the two must be changed together.
constexpr FlashChip kFlashChips[] = {
    {0x05, 0x05, "ST M25P05-A (4)", 4},  {0x10, 0x10, "ST M25P10-A (0)", 0},
    {0x11, 0x11, "ST M25P20-A (5)", 5},  {0x12, 0x12, "ST M25P40 (3)", 3},
    {0xBF, 0x49, "SST 25VF010A (1)", 1}, {0x1F, 0x60, "Atmel 25F512 (2)", 2},
    {0xCC, 0xEE, "Jennic JN516x (8)", 8},
};

const FlashChip* FindChip(uint8_t manufacturer, uint8_t device) {
  for (const FlashChip& chip : kFlashChips) {
    if (chip.Manufacturer == manufacturer && chip.Device == device) return &chip;
  }
  return nullptr;
}

void StartRequest(TMess& M, uint8_t type) {
  InitMsg(M);
  AddByte(M, type);
}

void AddBlock(TMess& M, const uint8_t* data, uint32_t count) {
  // The cap also keeps a block clear of the message limit: type, address and 128 bytes bring byte
  // 0 to 1 + 1 + 4 + 128 = 134.
  count = std::min(count, kJenMaxBlock);
  for (uint32_t i = 0; i < count; ++i) AddByte(M, data[i]);
}

uint32_t BigEndianLong(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

// The other bytes keep their old content, which does no harm because only bytes below M[0] are
// ever sent.
void InitMsg(TMess& M) { M[0] = 1; }

void AddByte(TMess& M, uint8_t B) {
  // A 0 here means InitMsg was not called, and the byte would land on the length itself. At 255
  // the increment would wrap the length to 0.
  if (M[0] == 0 || M[0] >= kMsgLimit) return;
  M[M[0]] = B;
  ++M[0];
}

void AddWord(TMess& M, uint16_t W) {
  AddByte(M, static_cast<uint8_t>(W & 0xFF));
  AddByte(M, static_cast<uint8_t>(W >> 8));
}

// Low byte first: 0x04000524 goes out as 24 05 00 04.
void AddLong(TMess& M, uint32_t L) {
  for (int shift = 0; shift < 32; shift += 8) AddByte(M, static_cast<uint8_t>(L >> shift));
}

void AddMAC(TMess& M, uint64_t Value) {
  for (int shift = 56; shift >= 0; shift -= 8) AddByte(M, static_cast<uint8_t>(Value >> shift));
}

std::vector<uint8_t> JennicFrameData(const TMess& M) {
  const uint32_t n = M[0];
  std::vector<uint8_t> data;
  data.reserve(n + 2);
  data.push_back('W');
  // The check covers the length byte but not the 'W'. An erase request has M[0] = 2 and type 07,
  // so the data is 'W' 02 07 05.
  uint8_t check = 0;
  for (uint32_t i = 0; i < n; ++i) {
    data.push_back(M[i]);
    check ^= M[i];
  }
  data.push_back(check);
  return data;
}

void MsgEraseFlash(TMess& M) { StartRequest(M, kJenEraseFlash); }

void MsgWriteFlash(TMess& M, uint32_t Addr, const uint8_t* Data, uint32_t Count) {
  StartRequest(M, kJenWriteFlash);
  AddLong(M, Addr);
  AddBlock(M, Data, Count);
}

void MsgReadFlash(TMess& M, uint32_t Addr, uint16_t Count) {
  StartRequest(M, kJenReadFlash);
  AddLong(M, Addr);
  AddWord(M, std::min<uint16_t>(Count, kJenMaxBlock));
}

void MsgSetStatusReg(TMess& M, uint8_t Value) {
  StartRequest(M, kJenSetStatusReg);
  AddByte(M, Value);
}

void MsgWriteRAM(TMess& M, uint32_t Addr, const uint8_t* Data, uint32_t Count) {
  StartRequest(M, kJenWriteRAM);
  AddLong(M, Addr);
  AddBlock(M, Data, Count);
}

void MsgReadRAM(TMess& M, uint32_t Addr, uint16_t Count) {
  StartRequest(M, kJenReadRAM);
  AddLong(M, Addr);
  AddWord(M, std::min<uint16_t>(Count, kJenMaxBlock));
}

void MsgExecute(TMess& M, uint32_t Addr) {
  StartRequest(M, kJenExecute);
  AddLong(M, Addr);
}

void MsgReadFlashID(TMess& M) { StartRequest(M, kJenReadFlashID); }

void MsgChangeBaud(TMess& M) {
  StartRequest(M, kJenChangeBaud);
  AddByte(M, 0x09);
}

void MsgSelectFlashType(TMess& M, uint8_t FlashType) {
  StartRequest(M, kJenSelectFlashType);
  AddByte(M, FlashType);
  AddLong(M, 0);
}

void MsgWriteMAC(TMess& M, uint64_t MAC) {
  StartRequest(M, kJenWriteMAC);
  AddByte(M, 5);
  AddByte(M, 7);
  AddMAC(M, MAC);
  for (int i = 0; i < 8; ++i) AddByte(M, 0xFF);
}

std::string FlashChipName(uint8_t Manufacturer, uint8_t Device) {
  if (const FlashChip* chip = FindChip(Manufacturer, Device)) return chip->Name;
  return "unknown (Manu = " + platform::IntToHex(Manufacturer, 2) +
         ", Device = " + platform::IntToHex(Device, 2) + ")";
}

// An unknown chip gives 0, which is also the type of the ST M25P10-A, so only FlashChipName tells
// the two apart.
uint8_t FlashChipType(uint8_t Manufacturer, uint8_t Device) {
  const FlashChip* chip = FindChip(Manufacturer, Device);
  return chip ? chip->Type : 0;
}

std::vector<std::string> DecodeHeaderLines(const uint8_t* image) {
  static constexpr const char* kSizes[4] = {
      "Flash size is reported as 16K", "Flash size is reported as 32K",
      "Flash size is reported as 64K", "Flash size is reported as 128K"};
  static constexpr const char* kValueNames[8] = {
      "Start of .text in RAM is   ", "Length of .text (bytes) is ", "Start of .data in RAM is   ",
      "Length of .data (bytes) is ", "Start of .bss in RAM is    ", "Length of .bss (bytes) is  ",
      "Wake up entry is           ", "Reset entry is             "};
  std::vector<std::string> lines;
  const uint8_t config = image[0];
  // Tested before the comparison, because an erased image has two equal bytes and would otherwise
  // be decoded as a real configuration.
  if (config == 0xFF) {
    lines.push_back("Device appears ERASED");
  } else if (config != image[1]) {
    lines.push_back("Copies of config bytes don't match");
  } else {
    // Bits 7-6 select the size, bit 5 the address width and bits 4-0 the divider: 0xE8 reads as
    // 128K, 24-bit and divider 8.
    lines.push_back(kSizes[config >> 6]);
    lines.push_back((config & 0x20) ? "Flash address is reported as 24-bit"
                                    : "Flash address is reported as 16-bit");
    lines.push_back("SPI divider is reported as " + std::to_string(config & 0x1F));
  }
  // The eight longs start at offset 4 and are listed whatever the config bytes say. A blank line
  // precedes each pair.
  for (int i = 0; i < 8; ++i) {
    if (i % 2 == 0) lines.emplace_back();
    lines.push_back(kValueNames[i] + platform::IntToHex(BigEndianLong(image + 4 + 4 * i), 8));
  }
  return lines;
}

}  // namespace programmer
