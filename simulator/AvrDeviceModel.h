#pragma once
// The AVR behind the simulated programmer: what channel 1 reaches. It holds a signature, fuses
// with their masks, calibration bytes and sizes, and a flash and an EEPROM that it really stores
// (flash cells only go from 1 to 0 until the next chip erase, as on the chip) and returns.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace progsim {

struct AvrFaults {
  bool NoAdvance = false;    // write replies repeat the address they were given
  bool ShortBlocks = false;  // flash block replies carry 100 bytes instead of 512
  bool FusesStuck = false;   // a fuse write changes nothing
  bool ShortStatus = false;  // the status message is one byte short
  int SilentAfter = -1;      // answers this many messages, then none (-1: always answers)
};

class AvrDeviceModel {
 public:
  AvrDeviceModel();

  // Sets the memory sizes; the contents are erased.
  void Resize(uint32_t flashBytes, uint32_t eeromBytes);
  // One channel-1 message from the host; the reply's data when the programmer answers it.
  std::optional<std::vector<uint8_t>> Handle(const std::vector<uint8_t>& msg);
  // The 45-byte status as the programmer sends it after a reset or a fuse write.
  std::vector<uint8_t> Status() const;

  bool Present = true;
  std::array<uint8_t, 3> Signature = {0x1E, 0x93, 0x0F};  // ATmega88
  // Low, high, extended, lock.
  std::array<uint8_t, 4> Fuses = {0x62, 0xDF, 0xF9, 0xFF};
  std::array<bool, 4> FuseExists = {true, true, true, true};
  std::array<uint8_t, 4> AndMasks = {0xFF, 0xFF, 0xFF, 0xFF};
  std::array<uint8_t, 4> OrMasks = {0, 0, 0, 0};
  std::array<uint8_t, 4> Cal = {0x9A, 0xFF, 0xFF, 0xFF};
  std::array<bool, 4> CalExists = {true, false, false, false};
  uint32_t SRAMSize = 1024;
  std::vector<uint8_t> Flash;
  std::vector<uint8_t> EEROM;
  AvrFaults faults;

  // What the device has seen.
  std::string Commands;  // the command letter of every message, in order
  std::vector<uint32_t> PagesWritten;
  uint8_t LastSpeed = 0;
  uint32_t Erases = 0;
  uint32_t Answers = 0;

 private:
  std::optional<std::vector<uint8_t>> Answer(const std::vector<uint8_t>& msg);
  std::vector<uint8_t> ReadFlash(uint32_t addr) const;
  std::vector<uint8_t> ReadEEROM(uint32_t addr) const;
  std::vector<uint8_t> WriteFlash(uint32_t addr, const std::vector<uint8_t>& msg);
  std::vector<uint8_t> WriteEEROM(uint32_t addr, const std::vector<uint8_t>& msg);
  std::vector<uint8_t> WriteFuses(const std::vector<uint8_t>& msg);
};

}  // namespace progsim
