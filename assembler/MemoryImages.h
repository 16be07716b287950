#pragma once
// The four memory images the assembler fills, reached through one unified address space:
// flash from 0x000000, EEPROM from 0x100000, fuses from 0x200000, programmer settings from
// 0x300000.
#include <array>
#include <cstdint>
#include <vector>

namespace assembler {

inline constexpr uint32_t kFlashImageSize = 0x40000;
inline constexpr uint32_t kEEROMImageSize = 0x10000;

struct MemoryImages {
  std::vector<uint8_t> FlashImage = std::vector<uint8_t>(kFlashImageSize, 0xFF);
  std::vector<uint8_t> EEROMImage = std::vector<uint8_t>(kEEROMImageSize, 0xFF);
  std::array<uint8_t, 16> FuseImage{};
  std::array<uint8_t, 48> ProgSettingsImage{};
};

// Flash and EEPROM to 0xFF, fuses and programmer settings to 0.
void ClearMemoryImages(MemoryImages& images);

// Sum (32 bits) and XOR (8 bits) of the flash bytes start .. start + count - 1; 0 when count is
// below 1. Bytes outside the image are not read and count as absent.
uint32_t FlashSum(const MemoryImages& images, int32_t start, int32_t count);
uint8_t FlashXor(const MemoryImages& images, int32_t start, int32_t count);

}  // namespace assembler
