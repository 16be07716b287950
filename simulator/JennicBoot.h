#pragma once
// The Jennic on the simulated target board: its UART as the programmer reaches it on channel 3.
// Reset into programming mode it runs its serial bootloader, which answers the requests the host
// uses (flash identity and type, status register, erase, flash and RAM blocks, execute), and the
// RAM bootloader's MAC write once that has been loaded and started. Otherwise it runs an
// application that echoes what it is sent.
//
// It decodes the bootloader messages with code of its own (not the link's), and its flash
// behaves like NOR flash: a write can only clear bits, an erase sets them all.
#include <cstdint>
#include <cstddef>
#include <map>
#include <vector>

namespace progsim {

// A fault applied to replies of one type: after `Skip` good ones, the next `Count` replies
// (0 = all of them) are spoilt.
struct JennicReplyFault {
  enum class Kind { BadXor, BadStatus, Silent };
  uint8_t Type = 0;
  Kind What = Kind::Silent;
  uint32_t Count = 1;
  uint32_t Skip = 0;
};

class JennicBoot {
 public:
  static constexpr uint32_t kFlashBytes = 0x20000;
  static constexpr uint32_t kUserMACAddr = 0x01001570;
  static constexpr uint32_t kFactoryMACAddr = 0x01001580;
  static constexpr uint32_t kLoaderBase = 0x04000400;
  static constexpr uint32_t kLoaderEntry = 0x04000524;
  static constexpr uint32_t kLoaderSize = 2426;

  JennicBoot();

  // The programmer's channel-3 commands.
  void ResetIntoBootloader();  // 'p'
  void Reset();                // 'r'
  void ProgrammerFast();       // 'F'

  // Bytes the host wrote to the UART; the bytes the chip sends back, if any.
  std::vector<uint8_t> FromHost(const std::vector<uint8_t>& bytes);

  bool InBootloader() const { return bootloader_; }
  bool LoaderRunning() const { return loaderRunning_; }

  // The chip's contents and identity.
  std::vector<uint8_t> Flash;
  uint8_t FlashManufacturer = 0xCC;
  uint8_t FlashDevice = 0xEE;
  uint64_t UserMAC = ~0ULL;
  uint64_t FactoryMAC = 0x00158D0000A1B2C3ULL;
  std::vector<JennicReplyFault> Faults;
  bool IgnoreErase = false;  // the erase is acknowledged but leaves the flash as it was

  // What the chip has seen.
  std::vector<uint8_t> Requests;  // the type of every whole, well-checked request
  uint32_t BadRequests = 0;       // requests whose check byte was wrong
  uint32_t GarbledBytes = 0;      // bytes lost while the two ends' baud rates differed
  uint32_t Erases = 0;
  uint32_t FlashWrites = 0;
  int FlashTypeSelected = -1;       // the type of the last flash-type request
  std::vector<uint8_t> LoaderSeen;  // the RAM at the loader's place when it was started

 private:
  void Handle(uint8_t type, const std::vector<uint8_t>& data, std::vector<uint8_t>& out);
  void Answer(uint8_t type, std::vector<uint8_t> data, std::vector<uint8_t>& out);
  uint8_t ReadRAM(uint32_t addr) const;
  void MirrorMACs();
  static uint32_t Long(const std::vector<uint8_t>& data, size_t at);

  bool bootloader_ = false;
  bool loaderRunning_ = false;
  bool chipFast_ = false;
  bool programmerFast_ = false;
  bool flashTypeSet_ = false;
  std::vector<uint8_t> message_;  // the request being received, its length byte first
  std::map<uint32_t, uint8_t> ram_;
  std::map<uint8_t, uint32_t> repliesOfType_;
};

}  // namespace progsim
