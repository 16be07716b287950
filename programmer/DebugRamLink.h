#pragma once
// The watch variables reach the target's RAM through the debug channel of the link.
#include <span>

#include "programmer/ShowVariables.h"
#include "programmer/USB_Prog_DBG.h"

namespace programmer {

class TDebugRamLink : public WatchRamLink {
 public:
  explicit TDebugRamLink(TUSB_ProgDBG& link) : link_(link) {}

  void DBG_RegionListClear() override { link_.DBG_RegionListClear(); }
  void DBG_RegionListAdd(int32_t base, int32_t length) override { link_.DBG_RegionListAdd(base, length); }
  void DBG_RegionUseList() override { link_.DBG_RegionUseList(); }
  void DBG_WriteRegion(uint32_t base, uint32_t length, const uint8_t* data) override {
    link_.DBG_WriteRegion(base, length, data);
  }
  std::span<const uint8_t> DBG_RAM_DATA() const override { return link_.DBG_RAM_DATA; }

 private:
  TUSB_ProgDBG& link_;
};

}  // namespace programmer
