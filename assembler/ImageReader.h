#pragma once
// Reading the memory images through the unified address space: flash from 0x000000, EEPROM from
// 0x100000, fuses from 0x200000, programmer settings from 0x300000. The output writers take their
// bytes from a reader, so a range that runs past one image never reads past an array.
#include <cstdint>
#include <functional>
#include <span>

namespace assembler {

inline constexpr uint32_t kFlashBase = 0x000000;
inline constexpr uint32_t kEEROMBase = 0x100000;
inline constexpr uint32_t kFuseBase = 0x200000;
inline constexpr uint32_t kProgSettingsBase = 0x300000;

inline constexpr uint32_t kFlashSize = 0x40000;
inline constexpr uint32_t kEEROMSize = 0x10000;
inline constexpr uint32_t kFuseSize = 16;
inline constexpr uint32_t kProgSettingsSize = 48;

// Addresses that no image covers (the gaps between the images, and everything from 0x300030 up)
// read as 0xFF, the value of erased device memory and the usual filler of image files.
inline constexpr uint8_t kUncoveredByte = 0xFF;

// One byte at a unified address.
using TImageReader = std::function<uint8_t(uint32_t unifiedAddress)>;

// The four images as they are held; a view shorter than its image's full size reads the rest of
// the image's window as that image's erased value (0xFF for flash and EEPROM, 0 for the others).
struct TImageViews {
  std::span<const uint8_t> Flash;
  std::span<const uint8_t> EEROM;
  std::span<const uint8_t> Fuse;
  std::span<const uint8_t> ProgSettings;
};

uint8_t ReadUnifiedByte(const TImageViews& images, uint32_t unifiedAddress);

// A reader over `images`; the views must outlive it.
TImageReader MakeImageReader(const TImageViews& images);

}  // namespace assembler
