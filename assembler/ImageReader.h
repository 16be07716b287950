#pragma once
// Reading the memory images through the unified address space: flash from 0x000000, EEPROM from
// 0x100000, fuses from 0x200000, programmer settings from 0x300000. The output writers take their
// bytes from a reader, so a range that runs past one image never reads past an array.
#include <cstdint>
#include <functional>
#include <span>
#include <type_traits>
#include <utility>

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

// The four images as they are held; a view shorter than its image's full size reads the rest of
// the image's window as that image's erased value (0xFF for flash and EEPROM, 0 for the others).
struct TImageViews {
  std::span<const uint8_t> Flash;
  std::span<const uint8_t> EEROM;
  std::span<const uint8_t> Fuse;
  std::span<const uint8_t> ProgSettings;
};

uint8_t ReadOutsideFlash(const TImageViews& images, uint32_t unifiedAddress);

// Flash, where nearly every byte an output reads lies, is read here, in line.
inline uint8_t ReadUnifiedByte(const TImageViews& images, uint32_t unifiedAddress) {
  static_assert(kFlashBase == 0);
  if (unifiedAddress >= kFlashSize) return ReadOutsideFlash(images, unifiedAddress);
  return unifiedAddress < images.Flash.size() ? images.Flash[unifiedAddress] : uint8_t{0xFF};
}

// One byte at a unified address: from the images' views, or from any function of the address.
// An output reads every byte of its range through it, so the views are read without a call.
class TImageReader {
 public:
  // The views must outlive the reader.
  TImageReader(const TImageViews& images) : Images(images) {}  // NOLINT(google-explicit-constructor)
  template <typename F>
    requires(std::is_invocable_r_v<uint8_t, const F&, uint32_t> && !std::is_same_v<std::decay_t<F>, TImageReader>)
  TImageReader(F read) : Function(std::move(read)) {}  // NOLINT(google-explicit-constructor): as std::function converts

  uint8_t operator()(uint32_t unifiedAddress) const {
    return Function ? Function(unifiedAddress) : ReadUnifiedByte(Images, unifiedAddress);
  }

 private:
  TImageViews Images;
  std::function<uint8_t(uint32_t)> Function;
};

// A reader over `images`; the views must outlive it.
TImageReader MakeImageReader(const TImageViews& images);

}  // namespace assembler
