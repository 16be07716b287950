/*
 * Collects host bytes into length-prefixed requests, checks them, carries them out on a flash
 * array and a sparse RAM, and builds the replies. FromHost frames the bytes, Handle acts on a
 * request, and Answer wraps the reply after applying the configured faults. The flags cleared by
 * Reset set the order a host must keep: enter the bootloader first, choose a flash type before
 * erasing, writing or reading flash, and start the loader before writing the MAC. After a baud
 * change both ends must have switched before bytes get through again.
 */
#include "JennicBoot.h"

#include <algorithm>

namespace progsim {

namespace {
constexpr uint8_t kStatusOk = 0;
constexpr uint8_t kStatusFailed = 0xFF;
constexpr uint8_t kStatusNoFlashType = 0xF4;
constexpr uint32_t kMaxBlock = 128;
constexpr uint64_t kNoMAC = ~0ULL;

void PutMAC(std::map<uint32_t, uint8_t>& ram, uint32_t addr, uint64_t mac) {
  for (int i = 0; i < 8; ++i) ram[addr + i] = static_cast<uint8_t>(mac >> (56 - 8 * i));
}
}  // namespace

JennicBoot::JennicBoot() : Flash(kFlashBytes, 0xFF) {}

void JennicBoot::ResetIntoBootloader() {
  Reset();
  bootloader_ = true;
}

// Flash, UserMAC and the reply counts outlive a reset, while RAM does not, so a loader has to be
// written again. Mirroring must follow the clear, and it is also what brings a newly written user
// MAC into RAM.
void JennicBoot::Reset() {
  bootloader_ = false;
  loaderRunning_ = false;
  chipFast_ = false;
  programmerFast_ = false;
  flashTypeSet_ = false;
  message_.clear();
  ram_.clear();
  MirrorMACs();
}

void JennicBoot::ProgrammerFast() { programmerFast_ = true; }

void JennicBoot::MirrorMACs() {
  PutMAC(ram_, kUserMACAddr, UserMAC);
  PutMAC(ram_, kFactoryMACAddr, FactoryMAC);
}

// Lowest byte first: 00 04 00 04 gives $04000400. The caller must have checked that four bytes are
// there.
uint32_t JennicBoot::Long(const std::vector<uint8_t>& data, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= uint32_t(data[at + i]) << (8 * i);
  return value;
}

uint8_t JennicBoot::ReadRAM(uint32_t addr) const {
  const auto it = ram_.find(addr);
  return it == ram_.end() ? 0 : it->second;
}

std::vector<uint8_t> JennicBoot::FromHost(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out;
  if (!bootloader_) {
    // The application echoes.
    return bytes;
  }
  if (chipFast_ != programmerFast_) {
    GarbledBytes += static_cast<uint32_t>(bytes.size());
    return out;
  }
  for (uint8_t b : bytes) {
    message_.push_back(b);
    // The length byte counts the bytes after it, check byte included: 02 25 27 is whole at three
    // bytes, and its XOR is 0. An unfinished request waits in message_ for the next call.
    if (message_.size() < 2 || message_.size() < size_t(message_[0]) + 1) continue;
    uint8_t check = 0;
    for (uint8_t m : message_) check ^= m;
    // A length below 2 has no room for type and check byte, and the data range cut out below would
    // run backwards.
    if (check != 0 || message_[0] < 2) {
      ++BadRequests;
    } else {
      const uint8_t type = message_[1];
      Requests.push_back(type);
      Handle(type, std::vector<uint8_t>(message_.begin() + 2, message_.end() - 1), out);
    }
    message_.clear();
  }
  return out;
}

void JennicBoot::Handle(uint8_t type, const std::vector<uint8_t>& data, std::vector<uint8_t>& out) {
  const uint8_t reply = static_cast<uint8_t>(type + 1);
  switch (type) {
    case 0x07:  // erase
      if (!flashTypeSet_) return Answer(reply, {kStatusNoFlashType}, out);
      if (!IgnoreErase) std::fill(Flash.begin(), Flash.end(), 0xFF);
      ++Erases;
      return Answer(reply, {kStatusOk}, out);
    case 0x09: {  // write a flash block
      if (!flashTypeSet_) return Answer(reply, {kStatusNoFlashType}, out);
      if (data.size() < 4 || data.size() - 4 > kMaxBlock) return Answer(reply, {kStatusFailed}, out);
      const uint32_t addr = Long(data, 0);
      // The sum is made in 64 bits so that a high address cannot wrap round to a small one. 128
      // bytes at $1FF80 just fit.
      if (uint64_t(addr) + data.size() - 4 > kFlashBytes) return Answer(reply, {kStatusFailed}, out);
      for (size_t i = 4; i < data.size(); ++i) Flash[addr + i - 4] &= data[i];
      ++FlashWrites;
      return Answer(reply, {kStatusOk}, out);
    }
    case 0x0B:    // read a flash block
    case 0x1F: {  // read a RAM block
      if (data.size() != 6) return Answer(reply, {kStatusFailed}, out);
      const uint32_t addr = Long(data, 0);
      const uint32_t count = data[4] | uint32_t(data[5]) << 8;
      if (count > kMaxBlock) return Answer(reply, {kStatusFailed}, out);
      // These limits are for flash alone; a RAM read needs no flash type, and bytes that were not
      // written read as 0.
      if (type == 0x0B && (!flashTypeSet_ || uint64_t(addr) + count > kFlashBytes)) {
        return Answer(reply, {kStatusFailed}, out);
      }
      std::vector<uint8_t> answer = {kStatusOk};
      for (uint32_t i = 0; i < count; ++i) answer.push_back(type == 0x0B ? Flash[addr + i] : ReadRAM(addr + i));
      return Answer(reply, std::move(answer), out);
    }
    case 0x0F:  // status register
      return Answer(reply, {data.size() == 1 ? kStatusOk : kStatusFailed}, out);
    case 0x1D: {  // write a RAM block
      if (data.size() < 4 || data.size() - 4 > kMaxBlock) return Answer(reply, {kStatusFailed}, out);
      const uint32_t addr = Long(data, 0);
      for (size_t i = 4; i < data.size(); ++i) ram_[addr + uint32_t(i) - 4] = data[i];
      return Answer(reply, {kStatusOk}, out);
    }
    case 0x21: {  // run code in RAM
      if (data.size() != 4) return Answer(reply, {kStatusFailed}, out);
      // Any other address is acknowledged too but starts nothing.
      if (Long(data, 0) == kLoaderEntry) {
        LoaderSeen.clear();
        for (uint32_t i = 0; i < kLoaderSize; ++i) LoaderSeen.push_back(ReadRAM(kLoaderBase + i));
        loaderRunning_ = true;
      }
      return Answer(reply, {kStatusOk}, out);
    }
    case 0x25:  // flash identity
      return Answer(reply, {kStatusOk, FlashManufacturer, FlashDevice}, out);
    case 0x27:  // baud rate: the chip switches at once and does not answer
      chipFast_ = true;
      return;
    case 0x2C:  // flash type
      flashTypeSet_ = data.size() == 5;
      if (flashTypeSet_) FlashTypeSelected = data[0];
      return Answer(reply, {flashTypeSet_ ? kStatusOk : kStatusFailed}, out);
    case 0x38: {  // the RAM bootloader's MAC write; the chip's own bootloader knows no such request
      if (!loaderRunning_) return;
      if (data.size() != 18 || data[0] != 5 || data[1] != 7) return Answer(reply, {kStatusFailed}, out);
      // The user MAC can be written once.
      if (UserMAC != kNoMAC) return Answer(reply, {kStatusFailed}, out);
      uint64_t mac = 0;
      for (size_t i = 2; i < 10; ++i) mac = (mac << 8) | data[i];
      UserMAC = mac;
      return Answer(reply, {kStatusOk}, out);
    }
    default:
      return;
  }
}

void JennicBoot::Answer(uint8_t type, std::vector<uint8_t> data, std::vector<uint8_t>& out) {
  // Counted per reply type, which is the request type plus one: a fault on erase replies needs
  // Type $08. Silenced replies count as well.
  const uint32_t seen = repliesOfType_[type]++;
  bool badXor = false;
  for (const JennicReplyFault& f : Faults) {
    // With Skip 1 and Count 2 the first reply is good, the second and third are spoilt, and the
    // fourth is good.
    if (f.Type != type || seen < f.Skip || (f.Count != 0 && seen >= f.Skip + f.Count)) continue;
    switch (f.What) {
      case JennicReplyFault::Kind::Silent:
        return;
      case JennicReplyFault::Kind::BadStatus:
        if (!data.empty()) data[0] = kStatusFailed;
        break;
      case JennicReplyFault::Kind::BadXor:
        badXor = true;
        break;
    }
  }
  // The length covers type, data and check byte; a good erase reply is 03 08 00 0B. A bad status
  // is already in place here, so its check byte still matches.
  std::vector<uint8_t> message = {static_cast<uint8_t>(data.size() + 2), type};
  message.insert(message.end(), data.begin(), data.end());
  uint8_t check = 0;
  for (uint8_t b : message) check ^= b;
  message.push_back(static_cast<uint8_t>(check ^ (badXor ? 0x5A : 0)));
  out.insert(out.end(), message.begin(), message.end());
}

}  // namespace progsim
