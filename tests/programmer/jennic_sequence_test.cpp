// The Jennic programming sequence against the simulated programmer and its Jennic: reading the
// chip and its flash, programming with verify, the MAC decision with the RAM bootloader, the RAM
// dump, and every retry and failure path.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "LinkRig.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"
#include "programmer/JennicRAMLoader.h"

using programmer::TJennicPhases;
using programmer::TJennicProgStates;
using Kind = progsim::JennicReplyFault::Kind;

namespace {

// All ones is the erased state of the user MAC slot. The same value in MAC_New means that no new
// MAC is wanted, so one constant serves both columns of the MAC table.
constexpr uint64_t kNoMAC = ~0ULL;
constexpr uint64_t kFactoryMAC = 0x00158D0000A1B2C3ULL;

// Process id plus a per-process counter keep folders apart, both between tests in one run and
// between runs side by side. The destructor deletes the whole folder, so declare a TempDir before
// the rig that uses its files: locals are destroyed in reverse order, and the files then outlive
// the link.
class TempDir {
 public:
  TempDir() {
    static int count = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("vesk_jennic_" + std::to_string(::getpid()) + "_" + std::to_string(++count));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::vector<uint8_t> LoaderCode() {
  std::vector<uint8_t> code(programmer::kJenRAMLoaderSize);
  for (size_t i = 0; i < code.size(); ++i) code[i] = static_cast<uint8_t>(i * 7 + 3);
  return code;
}

std::string WriteFile(const TempDir& dir, const std::string& name, const std::string& bytes) {
  const std::string path = dir.File(name);
  EXPECT_TRUE(platform::WriteFileAtomic(path, bytes));
  return path;
}

// Fills the first `size` bytes and leaves the rest alone; the vector must already be that long. i
// * 13 repeats every 256 bytes, so i / 256 is added to make neighbouring pages differ: offset 0
// gives 0 but offset 256 gives 1. Without it a page written to its neighbour's address could pass.
void FillImage(std::vector<uint8_t>& image, uint32_t size) {
  for (uint32_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>(i * 13 + i / 256);
}

struct SequenceRig : linktest::LoopbackRig {
  // ASSERT macros return from the enclosing function and cannot be used in a constructor, so a
  // failed connection is recorded here and the test body still runs.
  SequenceRig() { EXPECT_TRUE(Connect()); }
  progsim::JennicBoot& Chip() { return sim.Jennic; }
  // A report equal to `text`, or beginning with it when `text` ends in "...".
  bool Has(const std::string& text) const {
    // The length test must come first: with a shorter text, size() - 3 would wrap around and
    // compare() would throw.
    if (text.size() < 3 || text.compare(text.size() - 3, 3, "...") != 0) return CountReports(text) > 0;
    const std::string head = text.substr(0, text.size() - 3);
    return std::any_of(reports.begin(), reports.end(), [&](const std::string& r) { return r.rfind(head, 0) == 0; });
  }
  // Counts requests of one type in the simulated chip's log. The helper does not clear the log,
  // and it survives a chip reset within a command, so a test that programs twice has to read its
  // count in between.
  int Requests(uint8_t type) const {
    return static_cast<int>(std::count(sim.Jennic.Requests.begin(), sim.Jennic.Requests.end(), type));
  }
  // `type` names the reply to spoil, which is the request's type plus one: 0x0A answers the write
  // request 0x09. `skip` replies pass untouched first, then `count` are spoilt, and a count of 0
  // spoils every one after that. For example, skip 3 on 0x0A hits the fourth block, at 3 * 128 =
  // 0x180.
  void Fault(uint8_t type, Kind what, uint32_t count = 1, uint32_t skip = 0) {
    sim.Jennic.Faults.push_back({type, what, count, skip});
  }
  // Seals the code with its check bytes before writing it, as the link refuses a bare or damaged
  // file. The folder has to exist until the command that loads the file has ended.
  std::string UseLoader(const TempDir& dir) {
    const std::string path = WriteFile(dir, "loader.bin", programmer::SealJennicRAMLoader(LoaderCode()));
    link->SetJennicRAMLoaderFile(path);
    return path;
  }
  // After a command the machine is idle and channel 3 belongs to the console again.
  void ExpectBackToConsole(const std::string& name) {
    // Time has to run on after the command returns, so that whatever is still in progress can
    // settle before the state is checked.
    RunFor(200);
    EXPECT_EQ(link->JenPhase, TJennicPhases::jenIdle) << name;
    EXPECT_EQ(link->ProgState, TJennicProgStates::jpsIdle) << name;
    EXPECT_FALSE(link->bWantsRx) << name;
    EXPECT_EQ(link->Jennic_TickTime, 100u) << name;
    EXPECT_FALSE(link->bCMD_Active) << name;
  }
};

// The full path: identify, read the MACs, erase, write, verify, reset, then an independent read of
// the whole flash. The lone byte at 0x12345 lies far beyond the filled area and sets the end of
// the write, which is rounded up to the end of its kilobyte, 0x123FF. The gap in between is
// written too.
TEST(JennicSequence, ProgramsVerifiesAndReadsBackAnImage) {
  SequenceRig rig;
  auto& link = *rig.link;
  FillImage(link.Jennic_FlashData, 0x3000);
  link.Jennic_FlashData[0x12345] = 0x42;
  ASSERT_TRUE(link.CMD_Jennic_Programme());
  EXPECT_EQ(link.TxEndAddr, 0x123FFu);
  for (const char* line : {"Resetting Jennic", "Jennic JN516x (8)", "Clearing status register",
                           "Status register cleared", "Read MAC User -> $FFFFFFFFFFFFFFFF",
                           "Read MAC Fixed -> $00158D0000A1B2C3", "MAC was $00158D0000A1B2C3",
                           "No new MAC given, the MAC stays as it is", "Erasing EEROM", "Erased the EEROM",
                           "Writing FLASH from $00000000 to $000123FF", "Starting verify",
                           "Verifying FLASH from $00000000 to $000123FF", "Code verifies"}) {
    EXPECT_TRUE(rig.Has(line)) << line;
  }
  // The whole flash is compared, including the part beyond 0x123FF that was not written. That part
  // matches because the chip was erased and the image is still blank there.
  EXPECT_EQ(rig.Chip().Flash, link.Jennic_FlashData);
  EXPECT_EQ(rig.Chip().GarbledBytes, 0u);
  EXPECT_EQ(rig.Chip().BadRequests, 0u);
  EXPECT_EQ(rig.Chip().Erases, 1u);
  // 0x12400 / 128 = 584 blocks. An exact count also shows that no block was sent twice, in the
  // write or in the read-back.
  EXPECT_EQ(rig.Requests(0x09), 0x12400 / 128);
  EXPECT_EQ(rig.Requests(0x0B), 0x12400 / 128);
  // The order matters: the flash is identified (0x25) before its type is selected (0x2C), and both
  // MAC reads (0x1F) come before the erase (0x07), so a refused MAC leaves the old program in
  // place.
  EXPECT_EQ(std::vector<uint8_t>(rig.Chip().Requests.begin(), rig.Chip().Requests.begin() + 8),
            linktest::Bytes({0x27, 0x25, 0x2C, 0x0F, 0x1F, 0x1F, 0x07, 0x09}));
  EXPECT_FALSE(rig.Chip().InBootloader());  // reset into its application after the verify
  rig.ExpectBackToConsole("programme");

  // Verify has already filled this buffer with the same bytes, so without clearing it the
  // comparison below could pass even if the read stored nothing.
  std::fill(link.JennicRxCode.begin(), link.JennicRxCode.end(), 0);
  ASSERT_TRUE(link.CMD_Jennic_ReadFlash());
  EXPECT_TRUE(rig.Has("Read FLASH from $00000000 to $0001FFFF"));
  EXPECT_TRUE(std::equal(link.Jennic_FlashData.begin(), link.Jennic_FlashData.end(), link.JennicRxCode.begin()));
  EXPECT_TRUE(rig.Chip().InBootloader());  // ready for a RAM read
  EXPECT_TRUE(link.bWantsRx);
  // A flash read leaves the chip in its bootloader and the link still claiming the channel, so an
  // explicit reset is what gives the channel back to the console.
  ASSERT_TRUE(link.CMD_Jennic_Reset());
  EXPECT_FALSE(rig.Chip().InBootloader());
  rig.ExpectBackToConsole("reset after a read");
}

// With no used byte the write still covers one kilobyte, 0x400 / 128 = 8 blocks. The other extreme
// is a used last byte at 0x1FFFF, where rounding up must not go past the flash.
TEST(JennicSequence, AnErasedImageIsWrittenAsOneKilobyte) {
  SequenceRig rig;
  ASSERT_TRUE(rig.link->CMD_Jennic_Programme());
  EXPECT_TRUE(rig.Has("Writing FLASH from $00000000 to $000003FF"));
  EXPECT_EQ(rig.Requests(0x09), 8);
  // An image that fills the flash to its last byte is written to that byte and no further.
  rig.link->Jennic_FlashData.back() = 0;
  ASSERT_TRUE(rig.link->CMD_Jennic_Programme());
  EXPECT_TRUE(rig.Has("Writing FLASH from $00000000 to $0001FFFF"));
  EXPECT_EQ(rig.Chip().Flash.back(), 0);
}

// With verify off, no 0x0B request may go out, so the written byte is checked directly in the
// simulated flash.
TEST(JennicSequence, WithoutVerifyTheChipIsResetAfterTheWrite) {
  SequenceRig rig;
  rig.link->Jennic_bVerifyCode = false;
  rig.link->Jennic_FlashData[7] = 0x77;
  ASSERT_TRUE(rig.link->CMD_Jennic_Programme());
  EXPECT_TRUE(rig.Has("Done, not verified - just presumed programmed"));
  EXPECT_EQ(rig.Requests(0x0B), 0);
  EXPECT_EQ(rig.Chip().Flash[7], 0x77);
  EXPECT_FALSE(rig.Chip().InBootloader());
}

// Both identity bytes have to match: 0x12 with 0x12 is a known chip, while 0x12 with 0x0A is not.
// An unknown chip falls back to type 0 and the read still goes ahead.
TEST(JennicSequence, FlashChipNamesAndTypes) {
  struct Case {
    uint8_t manufacturer, device;
    const char* name;
    int type;
  } cases[] = {
      {0x10, 0x10, "ST M25P10-A (0)", 0},
      {0xBF, 0x49, "SST 25VF010A (1)", 1},
      {0x12, 0x12, "ST M25P40 (3)", 3},
      {0x12, 0x0A, "unknown (Manu = 12, Device = 0A)", 0},
  };
  for (const Case& c : cases) {
    SequenceRig rig;
    rig.Chip().FlashManufacturer = c.manufacturer;
    rig.Chip().FlashDevice = c.device;
    // The end address is inclusive, so 0x7F limits the read to a single 128-byte block and gives
    // the one 0x0B request expected below.
    rig.link->JennicReadEndAddr = 0x7F;
    EXPECT_TRUE(rig.link->CMD_Jennic_ReadFlash()) << c.name;
    EXPECT_TRUE(rig.Has(c.name)) << c.name;
    EXPECT_EQ(rig.Chip().FlashTypeSelected, c.type) << c.name;
    EXPECT_EQ(rig.Requests(0x0B), 1) << c.name;
  }
}

// A written user MAC takes precedence over the factory one, and the slot can be written once. The
// new MAC is therefore accepted if it equals the MAC in force, refused if the user slot already
// holds another, and otherwise needs the loader. The rows without a new MAC, or with a matching
// one, go on to program the flash.
TEST(JennicSequence, MACDecision) {
  constexpr uint64_t kOther = 0x0011223344556677ULL;
  constexpr uint64_t kNew = 0x00158D00FFEE0001ULL;
  struct Case {
    const char* name;
    uint64_t user, macNew;
    bool result;
    std::vector<std::string> reports;
    uint64_t userAfter;
  } cases[] = {
      {"factory MAC is the new one", kNoMAC, kFactoryMAC, true,
       {"MAC is already set correctly to $00158D0000A1B2C3"}, kNoMAC},
      {"user MAC is the new one", kOther, kOther, true, {"MAC is already set correctly to $0011223344556677"}, kOther},
      {"user MAC written and different", kOther, kNew, false,
       {"MAC was $0011223344556677", "We cannot set the MAC address, it has been written already! Aborting!"},
       kOther},
      {"no new MAC", kNoMAC, kNoMAC, true,
       {"MAC was $00158D0000A1B2C3", "No new MAC given, the MAC stays as it is"}, kNoMAC},
      {"user MAC free, no loader file", kNoMAC, kNew, false,
       {"MAC was $00158D0000A1B2C3", "Writing MAC User to -> $00158D00FFEE0001", "No RAM bootloader file is set",
        "The MAC cannot be written without the RAM bootloader"},
       kNoMAC},
  };
  for (const Case& c : cases) {
    SequenceRig rig;
    rig.Chip().UserMAC = c.user;
    rig.link->MAC_New = c.macNew;
    EXPECT_EQ(rig.link->CMD_Jennic_Programme(), c.result) << c.name;
    for (const auto& line : c.reports) EXPECT_TRUE(rig.Has(line)) << c.name << ": " << line;
    EXPECT_EQ(rig.Chip().UserMAC, c.userAfter) << c.name;
    EXPECT_EQ(rig.Requests(0x1D), 0) << c.name;  // no loader sent
    // A refusal has to come before the erase: a failed row must show no 0x07 request, so the chip
    // keeps its program.
    EXPECT_EQ(rig.Requests(0x07), c.result ? 1 : 0) << c.name;
    rig.ExpectBackToConsole(c.name);
  }
}

// The bootloader needs help from code in RAM to write the user MAC, so the loader is sent, started
// and handed the MAC. The sequence then begins again from the reset, and on this second pass the
// MAC read back equals the new one and programming goes on.
TEST(JennicSequence, WritesAFreeUserMACThroughTheRAMBootloader) {
  TempDir dir;
  SequenceRig rig;
  rig.UseLoader(dir);
  auto& link = *rig.link;
  link.MAC_New = 0x00158D00FFEE0001ULL;
  link.Jennic_FlashData[0] = 0x12;
  ASSERT_TRUE(link.CMD_Jennic_Programme());
  for (const char* line : {"Writing MAC User to -> $00158D00FFEE0001", "Writing RAM Bootloader",
                           "Sending RAM $04000400 128", "Sending RAM $04000D00 122", "Execute $04000524",
                           "Sending MAC", "Read MAC User -> $00158D00FFEE0001",
                           "MAC is already set correctly to $00158D00FFEE0001", "Code verifies"}) {
    EXPECT_TRUE(rig.Has(line)) << line;
  }
  EXPECT_EQ(rig.Chip().UserMAC, link.MAC_New);
  // The chip receives the bare code; the file's two check bytes stay behind.
  EXPECT_EQ(rig.Chip().LoaderSeen, LoaderCode());
  // 2426 bytes make 18 blocks of 128 and a last one of 122, 19 in all. The last starts at
  // 0x04000400 + 18 * 128 = 0x04000D00.
  EXPECT_EQ(rig.Requests(0x1D), 19);
  EXPECT_EQ(rig.Requests(0x38), 1);
  EXPECT_EQ(rig.CountReports("Resetting Jennic"), 2);  // the chip is read again after the MAC
  EXPECT_EQ(rig.Chip().Flash[0], 0x12);
}

TEST(JennicSequence, ABadLoaderFileIsNeverSent) {
  TempDir dir;
  auto sealed = programmer::SealJennicRAMLoader(LoaderCode());
  // One flipped bit inside the code leaves the file length right, so the checksum alone has to
  // catch it.
  sealed[100] ^= 1;
  SequenceRig rig;
  const std::string path = WriteFile(dir, "bad.bin", sealed);
  rig.link->SetJennicRAMLoaderFile(path);
  rig.link->MAC_New = 0x00158D00FFEE0001ULL;
  EXPECT_FALSE(rig.link->CMD_Jennic_Programme());
  EXPECT_TRUE(rig.Has("The RAM bootloader file " + path + " fails its checksum"));
  EXPECT_EQ(rig.Requests(0x1D), 0);
  EXPECT_EQ(rig.Requests(0x07), 0);
  rig.ExpectBackToConsole("bad loader");
}

// Each row spoils chosen replies and then counts one request type to show how far the sequence
// got. A lost or garbled block acknowledgement repeats that block, so 16 blocks become 17. A block
// reported as failed restarts the write from 0: six sent, then 16 more, gives 22. Flash writing
// gives up after three attempts. A RAM block is resent on its own, 19 + 1 = 20, and gets three
// retries after its first try, 4 in all.
TEST(JennicSequence, RetryAndFailurePaths) {
  struct Fault {
    uint8_t type;
    Kind what;
    uint32_t count, skip;
  };
  struct Case {
    const char* name;
    std::vector<Fault> faults;
    bool loader;
    bool result;
    std::vector<std::string> reports;
    // For steps without a retry this is usually the request that would have come next, so a count
    // of 0 proves that the sequence stopped at the fault.
    uint8_t countedType;
    int requests;  // of countedType; -1 when not counted
  } cases[] = {
      {"bad XOR on the flash identity", {{0x26, Kind::BadXor, 0, 0}}, false, false,
       {"No reply from the Jennic bootloader (jpsRequestEEROMIDWait)"}, 0x2C, 0},
      {"silent flash type", {{0x2D, Kind::Silent, 0, 0}}, false, false,
       {"No reply from the Jennic bootloader (jpsSettingFlashTypeWait)"}, 0x0F, 0},
      {"status register fails", {{0x10, Kind::BadStatus, 1, 0}}, false, false,
       {"Unexpected Rx CMD = 10 data =  FF"}, 0x1F, 0},
      {"MAC read fails", {{0x20, Kind::BadStatus, 1, 1}}, false, false, {"Unexpected Rx CMD = 20 data =  FF 00 ..."}, 0x07, 0},
      {"erase fails", {{0x08, Kind::BadStatus, 1, 0}}, false, false, {"Unexpected Rx CMD = 08 data =  FF"}, 0x09, 0},
      {"a block is not acknowledged once", {{0x0A, Kind::Silent, 1, 3}}, false, true,
       {"No reply for the FLASH block at $00000180, sending it again", "Code verifies"}, 0x09, 17},
      {"a block acknowledgement has a bad XOR", {{0x0A, Kind::BadXor, 1, 2}}, false, true,
       {"No reply for the FLASH block at $00000100, sending it again", "Code verifies"}, 0x09, 17},
      {"a block fails once", {{0x0A, Kind::BadStatus, 1, 5}}, false, true,
       {"Writing FLASH at $00000280 failed, starting over", "Code verifies"}, 0x09, 22},
      {"blocks are never acknowledged", {{0x0A, Kind::Silent, 0, 0}}, false, false,
       {"Writing FLASH failed, giving up"}, 0x09, 3},
      {"blocks always fail", {{0x0A, Kind::BadStatus, 0, 0}}, false, false,
       {"Writing FLASH at $00000000 failed, starting over", "Writing FLASH failed, giving up"}, 0x09, 3},
      {"read-back fails", {{0x0C, Kind::BadStatus, 1, 2}}, false, false, {"Unexpected Rx CMD = 0C data =  FF ..."}, 0x0B, 3},
      {"read-back silent", {{0x0C, Kind::Silent, 0, 0}}, false, false, {"No reply from the Jennic, giving up"}, 0x0B, 1},
      {"a RAM block fails once", {{0x1E, Kind::BadStatus, 1, 4}}, true, true,
       {"Writing RAM at $04000600 failed, sending the block again", "Code verifies"}, 0x1D, 20},
      {"RAM blocks always fail", {{0x1E, Kind::BadStatus, 0, 0}}, true, false,
       {"Writing RAM at $04000400 failed, giving up after 3 retries"}, 0x1D, 4},
      {"execute silent", {{0x22, Kind::Silent, 0, 0}}, true, false, {"No reply from the Jennic, giving up"}, 0x38, 0},
      {"MAC write refused", {{0x39, Kind::BadStatus, 1, 0}}, true, false, {"Unexpected Rx CMD = 39 data =  FF"}, 0x07, 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    SequenceRig rig;
    // The last used byte is 0x3FF, at the very end of a kilobyte, and the write then takes in the
    // next kilobyte as well. The request counts in the table rest on these 16 blocks.
    FillImage(rig.link->Jennic_FlashData, 0x400);  // written to $7FF: 16 blocks
    if (c.loader) {
      rig.UseLoader(dir);
      rig.link->MAC_New = 0x00158D00FFEE0001ULL;
    }
    // Faults are set after the rig has connected and before the command starts, so skip counts run
    // from the first reply of that command.
    for (const Fault& f : c.faults) rig.Fault(f.type, f.what, f.count, f.skip);
    EXPECT_EQ(rig.link->CMD_Jennic_Programme(), c.result) << c.name;
    for (const auto& line : c.reports) EXPECT_TRUE(rig.Has(line)) << c.name << ": " << line;
    if (c.requests >= 0) {
      EXPECT_EQ(rig.Requests(c.countedType), c.requests) << c.name;
    }
    if (c.result) {
      // A retried write has to end with the same flash as an undisturbed one; after a failed
      // command the contents are not defined here.
      EXPECT_EQ(rig.Chip().Flash, rig.link->Jennic_FlashData) << c.name;
    }
    rig.ExpectBackToConsole(c.name);
  }
}

// Programming flash can clear bits but not set them. With the erase ignored, the 0x00 at 0x105
// stays 0x00 when 0x5A is written over it, so exactly this byte is known to differ.
TEST(JennicSequence, AFailedVerifyShowsTheRows) {
  SequenceRig rig;
  rig.Chip().IgnoreErase = true;
  rig.Chip().Flash[0x105] = 0x00;
  FillImage(rig.link->Jennic_FlashData, 0x400);
  // Set after FillImage, which would otherwise overwrite this byte.
  rig.link->Jennic_FlashData[0x105] = 0x5A;
  EXPECT_FALSE(rig.link->CMD_Jennic_Programme());
  EXPECT_TRUE(rig.Has("Code failed to verify, first failure was at $00000105"));
  EXPECT_TRUE(rig.Has("Code fails to verify!!"));
  const auto first = std::find(rig.reports.begin(), rig.reports.end(), "Code fails to verify!!");
  // The range 0x000 to 0x7FF gives 0x800 / 16 = 128 rows, plus the headline. This has to be an
  // ASSERT, because the lines below index up to first[128] and a missing headline would leave
  // `first` at the end.
  ASSERT_GE(rig.reports.end() - first, 129);  // the write covered $000 to $7FF
  EXPECT_EQ(first[1].substr(0, 13), "00000000 Rx: ");
  std::string rx, tx;
  for (uint32_t a = 0x100; a < 0x110; ++a) {
    rx += platform::IntToHex(rig.link->JennicRxCode[a], 2);
    tx += platform::IntToHex(rig.link->Jennic_FlashData[a], 2);
  }
  // Rows follow the headline, hence the 1, and row 0x10 starts at 0x100. Byte 5 of that row is
  // address 0x105, which is characters 10 and 11 of the hex text.
  EXPECT_EQ(first[1 + 0x10], "00000100 Rx: " + rx + " Tx: " + tx);
  EXPECT_EQ(rx.substr(10, 2), "00");
  EXPECT_EQ(first[128].substr(0, 8), "000007F0");  // the last row of the range, and no row after it
  EXPECT_TRUE(first + 129 == rig.reports.end() || first[129].substr(0, 8) != "00000800");
}

// The programmer falls silent in the middle of a running command, which must return false instead
// of waiting on. The replacement handler still stores each line itself, since Has() searches
// rig.reports.
TEST(JennicSequence, LosingTheProgrammerEndsTheCommand) {
  SequenceRig rig;
  rig.link->OnReport = [&](const std::string& s) {
    rig.reports.push_back(s);
    if (s == "Starting verify") rig.sim.faults.Silent = true;
  };
  EXPECT_FALSE(rig.link->CMD_Jennic_Programme());
  EXPECT_TRUE(rig.Has("The programmer was lost"));
  EXPECT_FALSE(rig.link->fbConnected);
  EXPECT_EQ(rig.link->JenPhase, TJennicPhases::jenIdle);
}

TEST(JennicSequence, ReadBlockReportsTheRAM) {
  SequenceRig rig;
  rig.Chip().FactoryMAC = 0x4A454E4E49433031ULL;  // "JENNIC01"
  rig.link->JennicReadEndAddr = 0x7F;
  // This read is here for its side effect: it leaves the chip in its bootloader, where RAM can be
  // read.
  ASSERT_TRUE(rig.link->CMD_Jennic_ReadFlash());
  rig.reports.clear();
  ASSERT_TRUE(rig.link->CMD_Jennic_ReadBlock(0x01001570, 0x20));
  const std::vector<std::string> dump(rig.reports.end() - 2, rig.reports.end());
  EXPECT_EQ(dump, (std::vector<std::string>{
                      "01001570  FF FF FF FF FF FF FF FF 00 00 00 00 00 00 00 00 ; ................",
                      "01001580  4A 45 4E 4E 49 43 30 31 00 00 00 00 00 00 00 00 ; JENNIC01........",
                  }));
  rig.reports.clear();
  ASSERT_TRUE(rig.link->CMD_Jennic_ReadBlock(0x0100157C, 10));
  // Rows start at the address asked for and are not aligned to 16. Four zero bytes up to
  // 0x0100157F are followed by the first six of the MAC. The six missing columns are padded with 6
  // * 3 = 18 spaces so that the text column stays in line.
  EXPECT_EQ(rig.reports.back(), "0100157C  00 00 00 00 4A 45 4E 4E 49 43" + std::string(18, ' ') + " ; ....JENNIC");
  EXPECT_EQ(rig.CountReports("Requesting RAM"), 1);

  EXPECT_FALSE(rig.link->CMD_Jennic_ReadBlock(0, 0x8002));
  EXPECT_TRUE(rig.Has("A RAM block of 32770 bytes from $00000000 cannot be read"));
  // Here the length is modest but the end does not fit in 32 bits: 0xFFFFFF00 + 0x200 wraps to
  // 0x100, so a plain comparison of end addresses would miss it.
  EXPECT_FALSE(rig.link->CMD_Jennic_ReadBlock(0xFFFFFF00, 0x200));
}

TEST(JennicSequence, ResetAndRefusals) {
  SequenceRig rig;
  rig.Chip().ResetIntoBootloader();
  EXPECT_TRUE(rig.link->CMD_Jennic_Reset());
  EXPECT_FALSE(rig.Chip().InBootloader());
  EXPECT_EQ(rig.SimReceived(3, 'r'), 1);

  std::vector<bool> nested;
  rig.link->Pump.SetHook([&](unsigned) {
    // Waiting commands run the pump, so this hook is called from inside the outer read and can try
    // to start others. `nested` stays empty until the first call returns, so a refused command
    // must return at once without pumping, or the hook would enter itself again.
    if (nested.empty() && rig.link->JenPhase != TJennicPhases::jenIdle) {
      nested.push_back(rig.link->CMD_Jennic_Reset());
      nested.push_back(rig.link->CMD_Jennic_ReadFlash());
      nested.push_back(rig.link->CMD_Jennic_Programme());
      nested.push_back(rig.link->CMD_Jennic_ReadBlock(0, 16));
      nested.push_back(rig.link->CMD_ResetProg());
    }
    // The hook also has to move the rig on, so that the outer read can get its replies and finish.
    rig.Step();
  });
  rig.link->JennicReadEndAddr = 0x7F;
  EXPECT_TRUE(rig.link->CMD_Jennic_ReadFlash());
  EXPECT_EQ(nested, (std::vector<bool>(5, false)));
  EXPECT_EQ(rig.CountReports("Programmer busy - command refused"), 5);
}

// RAMEnd is exclusive and all eight bytes must lie inside the copy: 0x108 + 8 = 0x110 just fits,
// 0x109 does not, and 0xFF is below the base. The byte at the lowest address becomes the top byte
// of the result. An illegal address gives 0 and a report.
TEST(JennicSequence, MACOutsideTheRAMCopy) {
  linktest::CaptureRig<programmer::TUSB_ProgJennic> rig;
  auto& link = *rig.link;
  link.RAMBase = 0x100;
  link.RAMEnd = 0x110;
  for (int i = 0; i < 16; ++i) link.JennicRAM[i] = static_cast<uint8_t>(i + 1);
  EXPECT_EQ(link.GetRAM_MAC(0x108), 0x090A0B0C0D0E0F10ULL);
  EXPECT_TRUE(rig.reports.empty());
  for (uint32_t addr : {0xFFu, 0x109u, 0x110u}) {
    rig.reports.clear();
    EXPECT_EQ(link.GetRAM_MAC(addr), 0u) << addr;
    EXPECT_EQ(rig.reports, std::vector<std::string>{"Illegal RAM address!"}) << addr;
  }
  // Only four bytes are held now, so even the base address must be refused; a check that subtracts
  // 8 from the end has to cope with a result below the base.
  link.RAMEnd = 0x104;  // shorter than a MAC
  EXPECT_EQ(link.GetRAM_MAC(0x100), 0u);
}

// A sealed file is the 2426 code bytes plus two check bytes. Length and checksum are reported
// differently, and the flipped bit is in the last check byte, so damage there counts just like
// damage in the code.
TEST(JennicRAMLoader, FileChecks) {
  TempDir dir;
  const std::string sealed = programmer::SealJennicRAMLoader(LoaderCode());
  ASSERT_EQ(sealed.size(), 2428u);
  std::string flipped = sealed;
  flipped[2427] ^= 0x80;
  const std::string code(sealed.begin(), sealed.begin() + 2426);
  struct Case {
    const char* name;
    std::string path;
    std::string error;
  } cases[] = {
      {"good", WriteFile(dir, "good.bin", sealed), ""},
      {"bare code", WriteFile(dir, "bare.bin", code), "has 2426 bytes, not 2428"},
      {"longer", WriteFile(dir, "long.bin", sealed + "x"), "has 2429 bytes, not 2428"},
      {"check spoilt", WriteFile(dir, "flip.bin", flipped), "fails its checksum"},
      {"missing", dir.File("none.bin"), "Cannot read the RAM bootloader file"},
      {"no path", "", "No RAM bootloader file is set"},
  };
  for (const Case& c : cases) {
    // Starts non-empty so that the failing rows prove the loader clears the output and leaves no
    // old code behind.
    std::vector<uint8_t> loaded = {1};
    std::string error;
    const bool ok = programmer::LoadJennicRAMLoader(c.path, loaded, error);
    EXPECT_EQ(ok, c.error.empty()) << c.name;
    if (ok) {
      EXPECT_EQ(loaded, LoaderCode()) << c.name;
    } else {
      EXPECT_TRUE(loaded.empty()) << c.name;
      EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
  }
}

// Export goes through the same checks as sending, so it fails with a report while no file is set.
// The copy keeps its check bytes and can itself be used as a loader file. A target folder that
// does not exist gives false and a single report.
TEST(JennicRAMLoader, ExportWritesTheCheckedLoaderWhereAsked) {
  TempDir dir;
  linktest::CaptureRig<programmer::TUSB_ProgJennic> rig;
  auto& link = *rig.link;
  EXPECT_FALSE(link.ExportTheData(dir.File("out.bin")));
  EXPECT_EQ(rig.reports, std::vector<std::string>{"No RAM bootloader file is set"});
  const std::string sealed = programmer::SealJennicRAMLoader(LoaderCode());
  link.SetJennicRAMLoaderFile(WriteFile(dir, "loader.bin", sealed));
  ASSERT_TRUE(link.ExportTheData(dir.File("out.bin")));
  std::string bytes;
  ASSERT_TRUE(platform::ReadFileBytes(dir.File("out.bin"), bytes));
  EXPECT_EQ(bytes, sealed);
  rig.reports.clear();
  EXPECT_FALSE(link.ExportTheData(dir.File("no/such/folder/out.bin")));
  ASSERT_EQ(rig.reports.size(), 1u);
  EXPECT_EQ(rig.reports[0].rfind("Cannot write ", 0), 0u);
}

}  // namespace
