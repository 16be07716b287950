/*
 * Plays a programmer and its chip at message level: Handle passes a request to Answer, which
 * chooses the action by the first byte and returns the reply, or nothing for silence. The actions
 * work on the Flash, EEROM and Fuses arrays, while counters and logs record what was requested.
 * The fault settings shorten, falsify or suppress replies. Numbers of several bytes travel low
 * byte first.
 */
#include "AvrDeviceModel.h"

#include <algorithm>

namespace progsim {

namespace {
constexpr uint32_t kPage = 256;
constexpr uint32_t kReadBlock = 512;
constexpr uint32_t kEEBlock = 128;

// Needs at least 5 bytes, which Answer checks beforehand. Bytes 2 to 4 of 00 12 01 give 0x011200.
uint32_t Addr24(const std::vector<uint8_t>& msg) {
  return uint32_t(msg[2]) | uint32_t(msg[3]) << 8 | uint32_t(msg[4]) << 16;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

std::vector<uint8_t> AddressReply(uint8_t letter, uint32_t addr) {
  return {letter, static_cast<uint8_t>(addr), static_cast<uint8_t>(addr >> 8), static_cast<uint8_t>(addr >> 16)};
}
}  // namespace

AvrDeviceModel::AvrDeviceModel() { Resize(8192, 512); }

// Discards the old contents; 0xFF is the erased state.
void AvrDeviceModel::Resize(uint32_t flashBytes, uint32_t eeromBytes) {
  Flash.assign(flashBytes, 0xFF);
  EEROM.assign(eeromBytes, 0xFF);
}

std::vector<uint8_t> AvrDeviceModel::Status() const {
  // The length is the same without a chip; everything after the presence byte then stays zero.
  std::vector<uint8_t> s(45, 0);
  s[0] = 'S';
  s[1] = Present ? 1 : 0;
  if (Present) {
    for (int i = 0; i < 3; ++i) s[2 + i] = Signature[i];
    for (int i = 0; i < 4; ++i) {
      s[5 + i] = Fuses[i];
      s[9 + i] = Cal[i];
      s[19 + i] = FuseExists[i] ? 1 : 0;
      s[23 + i] = CalExists[i] ? 1 : 0;
      s[27 + i] = AndMasks[i];
      s[31 + i] = OrMasks[i];
    }
    // Flash is reported in 256-byte units, EEPROM in bytes: 8192 is sent as 32, 0 and 512 as 0, 2.
    const uint32_t units = static_cast<uint32_t>(Flash.size() / 256);
    s[13] = static_cast<uint8_t>(units), s[14] = static_cast<uint8_t>(units >> 8);
    s[15] = static_cast<uint8_t>(EEROM.size()), s[16] = static_cast<uint8_t>(EEROM.size() >> 8);
    s[17] = static_cast<uint8_t>(SRAMSize), s[18] = static_cast<uint8_t>(SRAMSize >> 8);
  }
  if (faults.ShortStatus) s.pop_back();
  return s;
}

std::optional<std::vector<uint8_t>> AvrDeviceModel::Handle(const std::vector<uint8_t>& msg) {
  std::optional<std::vector<uint8_t>> reply = Answer(msg);
  if (!reply) return reply;
  // The request has already been carried out here, so memory may have changed although no reply
  // goes out. A limit of 3 lets three answers through, 0 none, and a negative one turns this off.
  if (faults.SilentAfter >= 0 && Answers >= static_cast<uint32_t>(faults.SilentAfter)) return std::nullopt;
  ++Answers;
  return reply;
}

std::optional<std::vector<uint8_t>> AvrDeviceModel::Answer(const std::vector<uint8_t>& msg) {
  if (msg.empty()) return std::nullopt;
  const char letter = static_cast<char>(msg[0]);
  // Logged before the length checks, so malformed and unknown requests appear too.
  Commands += letter;
  const bool addressed = msg.size() >= 5;
  if (msg.size() >= 2) LastSpeed = msg[1];
  switch (letter) {
    case 'r':
      return Status();
    case 'e':
      ++Erases;
      std::fill(Flash.begin(), Flash.end(), 0xFF);
      return std::vector<uint8_t>{'E'};
    case 'F':
      if (addressed) return ReadFlash(Addr24(msg));
      break;
    case 'G':
      if (addressed) return ReadEEROM(Addr24(msg));
      break;
    case 'W':
      // A wrong length gets silence, not an error reply.
      if (msg.size() == 5 + kPage) return WriteFlash(Addr24(msg), msg);
      break;
    case 'X':
      if (msg.size() == 5 + kEEBlock) return WriteEEROM(Addr24(msg), msg);
      break;
    case 'Y':
      if (msg.size() == 10) return WriteFuses(msg);
      break;
    default:  // 'f', 'd', 'i', 'u' and anything else: no answer
      break;
  }
  return std::nullopt;
}

std::vector<uint8_t> AvrDeviceModel::ReadFlash(uint32_t addr) const {
  // The address is rounded down to its block: 0x1234 reads from 0x1200 and the reply names block
  // 0x12. Bytes past the end read as 0xFF.
  const uint32_t block = addr / 256;
  std::vector<uint8_t> reply = {'F'};
  Put16(reply, block);
  const uint32_t count = faults.ShortBlocks ? 100 : kReadBlock;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t a = uint64_t(block) * 256 + i;
    reply.push_back(a < Flash.size() ? Flash[a] : 0xFF);
  }
  return reply;
}

std::vector<uint8_t> AvrDeviceModel::ReadEEROM(uint32_t addr) const {
  // The count is cut at the end of memory: with 512 bytes, address 448 gives 64. From 512 on it is
  // 0 and the reply is just the header.
  const uint32_t count = addr < EEROM.size() ? std::min<uint32_t>(kEEBlock, static_cast<uint32_t>(EEROM.size()) - addr) : 0;
  std::vector<uint8_t> reply = {'G'};
  Put16(reply, addr);
  Put16(reply, count);
  if (count != 0) reply.insert(reply.end(), EEROM.begin() + addr, EEROM.begin() + addr + count);
  return reply;
}

std::vector<uint8_t> AvrDeviceModel::WriteFlash(uint32_t addr, const std::vector<uint8_t>& msg) {
  PagesWritten.push_back(addr);
  for (uint32_t i = 0; i < kPage; ++i) {
    const uint64_t a = uint64_t(addr) + i;
    // 0xF0 programmed with 0x3C leaves 0x30; bits return to 1 through an erase.
    if (a < Flash.size()) Flash[a] &= msg[5 + i];  // programming only clears bits
  }
  // The reply carries the address after the page, so 0x100 is answered with 0x200.
  return AddressReply('W', faults.NoAdvance ? addr : addr + kPage);
}

std::vector<uint8_t> AvrDeviceModel::WriteEEROM(uint32_t addr, const std::vector<uint8_t>& msg) {
  for (uint32_t i = 0; i < kEEBlock; ++i) {
    const uint64_t a = uint64_t(addr) + i;
    // Unlike flash, the byte is simply replaced, with no erase beforehand.
    if (a < EEROM.size()) EEROM[a] = msg[5 + i];
  }
  return AddressReply('X', faults.NoAdvance ? addr : addr + kEEBlock);
}

std::vector<uint8_t> AvrDeviceModel::WriteFuses(const std::vector<uint8_t>& msg) {
  for (int i = 0; i < 4; ++i) {
    // Each fuse has a value byte and a write flag, starting at byte 2, so fuse 1 uses bytes 4 and
    // 5.
    const uint8_t value = msg[2 + 2 * i];
    const bool write = msg[3 + 2 * i] != 0;
    if (write && FuseExists[i] && !faults.FusesStuck) {
      // With masks 0x0F and 0xF0, a value of 0x12 is stored as 0xF2.
      Fuses[i] = static_cast<uint8_t>((value & AndMasks[i]) | OrMasks[i]);
    }
  }
  // The reply shows the fuses as they are now, so the sender can see what took effect.
  return Status();
}

}  // namespace progsim
