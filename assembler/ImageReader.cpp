/*
 * Finds the image window that holds a unified address and reads the byte from that image's view.
 * An address inside a window but beyond its view gives the window's erased value, and one outside
 * all windows gives kUncoveredByte.
 */
#include "assembler/ImageReader.h"

namespace assembler {
namespace {

struct Window {
  uint32_t base;
  uint32_t size;
  uint8_t erased;
  std::span<const uint8_t> TImageViews::*view;
};

constexpr Window kWindows[] = {
    {kFlashBase, kFlashSize, 0xFF, &TImageViews::Flash},
    {kEEROMBase, kEEROMSize, 0xFF, &TImageViews::EEROM},
    {kFuseBase, kFuseSize, 0x00, &TImageViews::Fuse},
    {kProgSettingsBase, kProgSettingsSize, 0x00, &TImageViews::ProgSettings},
};

}  // namespace

uint8_t ReadOutsideFlash(const TImageViews& images, uint32_t unifiedAddress) {
  for (const Window& w : kWindows) {
    // The lower bound is tested first, so the unsigned subtraction cannot wrap.
    if (unifiedAddress < w.base || unifiedAddress - w.base >= w.size) continue;
    const std::span<const uint8_t> bytes = images.*w.view;
    const uint32_t offset = unifiedAddress - w.base;
    return offset < bytes.size() ? bytes[offset] : w.erased;
  }
  return kUncoveredByte;
}

TImageReader MakeImageReader(const TImageViews& images) { return TImageReader(images); }

}  // namespace assembler
