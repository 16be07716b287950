/*
 * Resets the images and computes checksums over ranges of flash. Both checksums clip their range
 * to the image first, so a range wholly outside it gives 0.
 */
#include "assembler/MemoryImages.h"

#include <algorithm>

namespace assembler {
namespace {

// The part of start .. start + count - 1 that lies inside the flash image, as [first, last).
bool FlashRange(int32_t start, int32_t count, int64_t& first, int64_t& last) {
  if (count < 1) return false;
  first = std::max<int64_t>(start, 0);
  // The end is formed in 64 bits because start + count can exceed the int32_t range. With start =
  // -4 and count = 10 the result is [0, 6): the four bytes before the image are dropped.
  last = std::min<int64_t>(static_cast<int64_t>(start) + count, kFlashImageSize);
  return first < last;
}

}  // namespace

void ClearMemoryImages(MemoryImages& images) {
  images.FlashImage.assign(kFlashImageSize, 0xFF);
  images.EEROMImage.assign(kEEROMImageSize, 0xFF);
  images.FuseImage.fill(0);
  images.ProgSettingsImage.fill(0);
}

uint32_t FlashSum(const MemoryImages& images, int32_t start, int32_t count) {
  int64_t first = 0, last = 0;
  uint32_t sum = 0;
  if (FlashRange(start, count, first, last))
    for (int64_t a = first; a < last; ++a) sum += images.FlashImage[static_cast<size_t>(a)];
  return sum;
}

uint8_t FlashXor(const MemoryImages& images, int32_t start, int32_t count) {
  int64_t first = 0, last = 0;
  uint8_t x = 0;
  if (FlashRange(start, count, first, last))
    for (int64_t a = first; a < last; ++a) x ^= images.FlashImage[static_cast<size_t>(a)];
  return x;
}

}  // namespace assembler
