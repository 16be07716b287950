// Channel 3: the console, the bootloader messages and their reply parser, the flash chip table
// and the image header report.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "LinkRig.h"
#include "programmer/USB_Prog_Jennic.h"

using linktest::Bytes;
using programmer::TJennicProgStates;
using programmer::TMess;
using programmer::TUSB_ProgJennic;

namespace {

// A Jennic link already connected and ready for console use, so a test sees nothing but the
// traffic it causes itself. Two helpers read the channel-3 transmit queue without sending it.
struct JennicRig : linktest::CaptureRig<TUSB_ProgJennic> {
  std::vector<std::string> cleared;
  // `busy` becomes the device's status byte, where bit n marks channel n as busy. With 0x08,
  // channel 3 is held back and its messages stay in the queue to be inspected. With 0 they leave
  // as soon as they are queued.
  explicit JennicRig(uint8_t busy = 0) {
    link->ProvisionalPort = 1;
    // Clearing is logged in the same list as the report lines, so a test can check that the
    // display is cleared before the first line appears.
    link->OnClearReports = [this](void*) { reports.push_back("<clear>"); };
    Receive(busy, 0, Bytes({'S', 0}));
    link->UpdateState();  // leaves the start-up state for console use
    // Connecting sends a version request on channel 0. Without this reset, that frame would be
    // counted in SentFrames().
    written.clear();
    reports.clear();
  }
  // Copies just the first Len bytes, since the storage behind a buffer may be longer than its
  // message.
  std::vector<uint8_t> QueuedData(uint32_t n) const {
    const auto& b = link->Buffer(n);
    return {b.Data.begin(), b.Data.begin() + b.Len};
  }
  std::vector<std::vector<uint8_t>> Queue3() const {
    std::vector<std::vector<uint8_t>> out;
    // Follows the Next links from the head of the queue. Number 0 ends the chain, so it cannot
    // stand for a queued buffer.
    for (uint32_t n = link->FTxQueue(3); n != 0; n = link->Buffer(n).Next) out.push_back(QueuedData(n));
    return out;
  }
};

// XOR of the bytes from index `from` onward. Passing 1 skips the leading 'W', which the check byte
// does not cover.
uint8_t Xor(const std::vector<uint8_t>& bytes, size_t from = 0) {
  uint8_t x = 0;
  for (size_t i = from; i < bytes.size(); ++i) x ^= bytes[i];
  return x;
}

TEST(JennicMessages, ReadFlashIdentityFrame) {
  JennicRig rig;
  TMess m;
  programmer::MsgReadFlashID(m);
  rig.link->SendMsg(m);
  const auto frames = rig.SentFrames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].Channel, 3);
  // The check byte is the XOR of length and type: 0x02 ^ 0x25 = 0x27.
  EXPECT_EQ(frames[0].Data, Bytes({'W', 0x02, 0x25, 0x27}));
}

// Compares each builder's bytes with a hand-written layout. Addresses and counts go low byte
// first, so 0x00012345 becomes 45 23 01 00, while the MAC address goes high byte first. A flash
// read of 300 bytes is cut to 128.
TEST(JennicMessages, RequestLayouts) {
  // Longer than the 128 data bytes one flash write carries, so the cut can be seen below.
  const std::vector<uint8_t> block200(200, 0x5A);
  const uint8_t three[] = {1, 2, 3};
  struct Case {
    const char* name;
    std::function<void(TMess&)> build;
    std::vector<uint8_t> message;  // length byte, type, data (without the check byte)
  } cases[] = {
      {"erase", [](TMess& m) { programmer::MsgEraseFlash(m); }, Bytes({0x02, 0x07})},
      {"read flash", [](TMess& m) { programmer::MsgReadFlash(m, 0x00012345, 128); },
       Bytes({0x08, 0x0B, 0x45, 0x23, 0x01, 0x00, 0x80, 0x00})},
      {"read flash count cut", [](TMess& m) { programmer::MsgReadFlash(m, 0, 300); },
       Bytes({0x08, 0x0B, 0, 0, 0, 0, 0x80, 0x00})},
      {"status register", [](TMess& m) { programmer::MsgSetStatusReg(m, 0); }, Bytes({0x03, 0x0F, 0x00})},
      {"read RAM", [](TMess& m) { programmer::MsgReadRAM(m, 0x01001570, 8); },
       Bytes({0x08, 0x1F, 0x70, 0x15, 0x00, 0x01, 0x08, 0x00})},
      {"write RAM", [&](TMess& m) { programmer::MsgWriteRAM(m, 0x04000400, three, 3); },
       Bytes({0x09, 0x1D, 0x00, 0x04, 0x00, 0x04, 1, 2, 3})},
      {"execute", [](TMess& m) { programmer::MsgExecute(m, 0x04000524); },
       Bytes({0x06, 0x21, 0x24, 0x05, 0x00, 0x04})},
      {"baud rate", [](TMess& m) { programmer::MsgChangeBaud(m); }, Bytes({0x03, 0x27, 0x09})},
      {"flash type", [](TMess& m) { programmer::MsgSelectFlashType(m, 8); },
       Bytes({0x07, 0x2C, 0x08, 0, 0, 0, 0})},
      {"write MAC", [](TMess& m) { programmer::MsgWriteMAC(m, 0x0011223344556677ULL); },
       Bytes({0x14, 0x38, 0x05, 0x07, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0xFF, 0xFF, 0xFF,
              0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
  };
  for (const Case& c : cases) {
    TMess m;
    c.build(m);
    const auto data = programmer::JennicFrameData(m);
    std::vector<uint8_t> expected = {'W'};
    expected.insert(expected.end(), c.message.begin(), c.message.end());
    // The check byte is computed over length, type and data, before 'W' is taken into account.
    // Erase gives 0x02 ^ 0x07 = 0x05.
    expected.push_back(Xor(c.message));
    EXPECT_EQ(data, expected) << c.name;
    // The length byte counts what follows it, and the whole message XORs to 0.
    EXPECT_EQ(data[1], data.size() - 2) << c.name;
    // XORing a message with its own check byte cancels out, which is how a receiver can test it
    // without separating the last byte.
    EXPECT_EQ(Xor(data, 1), 0) << c.name;
  }
  TMess m;
  programmer::MsgWriteFlash(m, 0x100, block200.data(), 200);
  const auto data = programmer::JennicFrameData(m);
  // 'W', length, type, four address bytes, 128 data bytes and the check byte make 136. The length
  // byte leaves out 'W' and itself, hence 134 in the next check.
  EXPECT_EQ(data.size(), 1u + 1 + 1 + 4 + 128 + 1);
  EXPECT_EQ(data[1], 134);
  EXPECT_EQ(data[2], 0x09);
}

TEST(JennicMessages, MessageNeverOutgrowsItsLengthByte) {
  TMess m;
  programmer::InitMsg(m);
  // Byte 0 counts itself, so 254 more bytes fit before it reaches 255. The remaining 46 calls must
  // change nothing; otherwise the count would wrap round to a small number.
  for (int i = 0; i < 300; ++i) programmer::AddByte(m, static_cast<uint8_t>(i));
  EXPECT_EQ(m[0], 255);
  // Index 254 is the last one filled. It holds 253 because the values start with 0 at index 1.
  EXPECT_EQ(m[254], 253);
  // Starting again resets the count to 1. On a message still full from the loop, the additions
  // below would be dropped.
  programmer::InitMsg(m);
  programmer::AddWord(m, 0x1234);
  programmer::AddLong(m, 0xA1B2C3D4);
  programmer::AddMAC(m, 0x0102030405060708ULL);
  // The count is 1 + 2 + 4 + 8 = 15. Word and long are stored low byte first, the MAC high byte
  // first.
  EXPECT_EQ(std::vector<uint8_t>(m.begin(), m.begin() + 15),
            Bytes({15, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// Builds a reply as the bootloader sends it: length, type, data, check byte. The length covers
// type, data and check byte, hence size + 2, and must fit in one byte, so `data` may hold at most
// 253 bytes.
std::vector<uint8_t> Reply(uint8_t type, const std::vector<uint8_t>& data, bool spoil = false) {
  std::vector<uint8_t> r = {static_cast<uint8_t>(data.size() + 2), type};
  r.insert(r.end(), data.begin(), data.end());
  // For type 0x26 with data 00 10 10 the check byte is 05 ^ 26 ^ 00 ^ 10 ^ 10 = 23 (hex). `spoil`
  // flips its lowest bit and gives 22, so nothing but the check fails.
  r.push_back(static_cast<uint8_t>(Xor(r) ^ (spoil ? 1 : 0)));
  return r;
}

// Replies are a byte stream laid over channel-3 frames: one may span two frames and two may share
// one. The parser must therefore keep its state between frames and go back to expecting a length
// after each reply.
TEST(JennicReplies, Parser) {
  struct Case {
    const char* name;
    std::vector<std::vector<uint8_t>> frames;  // channel-3 frames as they arrive
    int handled;
    uint8_t cmd;
    std::vector<uint8_t> data;
  } cases[] = {
      {"identity reply", {Reply(0x26, {0x00, 0x10, 0x10})}, 1, 0x26, {0x00, 0x10, 0x10}},
      {"bad check byte", {Reply(0x26, {0x00, 0x10, 0x10}, true)}, 0, 0, {}},
      {"status only", {Reply(0x08, {0x00})}, 1, 0x08, {0x00}},
      {"split across frames",
       {[] {
         // The cut falls after length, type and the first data byte, so the parser has to resume
         // in the middle of the data.
         auto r = Reply(0x26, {0x00, 0x05, 0x05});
         return std::vector<uint8_t>(r.begin(), r.begin() + 3);
       }(),
        [] {
          auto r = Reply(0x26, {0x00, 0x05, 0x05});
          return std::vector<uint8_t>(r.begin() + 3, r.end());
        }()},
       1, 0x26, {0x00, 0x05, 0x05}},
      {"two in one frame",
       {[] {
         auto a = Reply(0x10, {0x00});
         auto b = Reply(0x2D, {0x00, 0x01});
         // Joined without a gap. The fields hold the latest reply, so the case expects two handled
         // but the type and data of the second.
         a.insert(a.end(), b.begin(), b.end());
         return a;
       }()},
       2, 0x2D, {0x00, 0x01}},
  };
  for (const Case& c : cases) {
    JennicRig rig;
    int handled = 0;
    // A reply that passes its check produces one "Rx msg" report, and one that fails produces
    // none, so counting these shows how many were accepted.
    rig.link->OnReport = [&](const std::string& s) { handled += s == "Rx msg"; };
    // This flag sends channel-3 bytes to the reply parser instead of the console. It is off after
    // construction, so the test sets it, along with the state that awaits a length byte, as a
    // running conversation would.
    rig.link->bWantsRx = true;
    rig.link->RxState = programmer::TJennicRxState::jrsExpLength;
    for (const auto& f : c.frames) rig.Receive(0, 3, f);
    EXPECT_EQ(handled, c.handled) << c.name;
    // After a rejected reply the Rx fields are not part of the contract, so they are not checked.
    if (c.handled == 0) continue;
    EXPECT_EQ(rig.link->RxCMD, c.cmd) << c.name;
    // RxLen counts data bytes alone: 3 for the identity reply, whose length byte is 5.
    EXPECT_EQ(rig.link->RxLen, static_cast<int32_t>(c.data.size())) << c.name;
    EXPECT_EQ(std::vector<uint8_t>(rig.link->RxData.begin(), rig.link->RxData.begin() + c.data.size()), c.data)
        << c.name;
    EXPECT_TRUE(rig.link->JennicRxStr.empty()) << c.name;  // the console never saw them
  }
}

TEST(JennicConsole, LinesFromReceivedBytes) {
  JennicRig rig;
  rig.Receive(0, 3, Bytes("O"));
  rig.Receive(0, 3, Bytes("K\r\n"));
  rig.Receive(0, 3, Bytes("\r"));
  // A carriage return ends the line and the line feed adds none, so "OK\r\n" gives one report and
  // a lone "\r" an empty one. The text is collected across frames.
  EXPECT_EQ(rig.reports, (std::vector<std::string>{"OK", ""}));
  // Another sink gets the bytes unchanged.
  std::string raw;
  rig.link->Jennic_OnRx = [&](uint8_t b) { raw += static_cast<char>(b); };
  rig.Receive(0, 3, Bytes("a\r\nb"));
  EXPECT_EQ(raw, "a\r\nb");
}

TEST(JennicConsole, WriteTxFillsBuffersWhileTheChannelIsBusy) {
  JennicRig rig(0x08);
  // The channel is busy, so the bytes gather in the last console buffer until it is full, and then
  // a second one is opened.
  for (int i = 0; i < 1100; ++i) rig.link->Jennic_WriteTx(static_cast<uint8_t>(i));
  const auto queue = rig.Queue3();
  ASSERT_EQ(queue.size(), 2u);
  // A full buffer holds 'W' and 1022 console bytes. The other 1100 - 1022 = 78 bytes, with a 'W'
  // of their own, make 79.
  EXPECT_EQ(queue[0].size(), 1023u);
  EXPECT_EQ(queue[1].size(), 79u);
  EXPECT_EQ(queue[0][0], 'W');
  EXPECT_EQ(queue[1][0], 'W');
  EXPECT_EQ(queue[0][1], 0);
  // The second buffer carries on exactly where the first stopped: byte number 1022, which is 254
  // after the cast.
  EXPECT_EQ(queue[1][1], static_cast<uint8_t>(1022));
  // Freed, the channel sends the first buffer; the rest follows frame by frame.
  rig.Receive(0x00, 9, {});
  const auto frames = rig.SentFrames();
  // One frame and not two, because the link marks the channel busy again as soon as it has sent
  // something.
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].Data, queue[0]);
}

// Console bytes may be appended to a queued console buffer but must open a new one behind anything
// else. The first byte cannot tell them apart, since a bootloader message starts with 'W' too.
// Appended bytes would corrupt a command or follow a message's check byte.
TEST(JennicConsole, BytesNeverJoinAQueuedCommandOrMessage) {
  struct Case {
    const char* name;
    std::function<void(TUSB_ProgJennic&)> queueFirst;
    std::vector<uint8_t> first;
  } cases[] = {
      {"reset command", [](TUSB_ProgJennic& l) { l.JennicReset(); }, Bytes("r")},
      {"programming mode", [](TUSB_ProgJennic& l) { l.SendProgModeCmd(); }, Bytes("p")},
      {"bootloader message",
       [](TUSB_ProgJennic& l) {
         TMess m;
         programmer::MsgEraseFlash(m);
         l.SendMsg(m);
       },
       Bytes({'W', 0x02, 0x07, 0x05})},
  };
  for (const Case& c : cases) {
    JennicRig rig(0x08);
    c.queueFirst(*rig.link);
    rig.link->Jennic_WriteTx('A');
    rig.link->Jennic_WriteTx('B');
    const auto queue = rig.Queue3();
    ASSERT_EQ(queue.size(), 2u) << c.name;
    EXPECT_EQ(queue[0], c.first) << c.name;
    EXPECT_EQ(queue[1], Bytes("WAB")) << c.name;
  }
}

TEST(JennicConsole, NoConsoleBytesWhileTheBootloaderConverses) {
  JennicRig rig(0x08);
  // In a waiting state the device would take console bytes as part of a bootloader message, so
  // they are dropped and not queued for later.
  rig.link->ProgState = TJennicProgStates::jpsEraseWait;
  rig.link->Jennic_WriteTx('A');
  EXPECT_EQ(rig.link->QueueLength(3), 0u);
}

TEST(JennicCommands, OneLetterCommandsEmptyTheQueueFirst) {
  struct Case {
    std::function<void(TUSB_ProgJennic&)> send;
    char letter;
  } cases[] = {{[](TUSB_ProgJennic& l) { l.JennicReset(); }, 'r'},
               {[](TUSB_ProgJennic& l) { l.SendProgModeCmd(); }, 'p'},
               {[](TUSB_ProgJennic& l) { l.SendFastCmd(); }, 'F'}};
  for (const Case& c : cases) {
    JennicRig rig(0x08);
    // These five bytes share one buffer and the erase message takes a second, so the flush has two
    // kinds of content to remove.
    for (char ch : std::string("hello")) rig.link->Jennic_WriteTx(static_cast<uint8_t>(ch));
    TMess m;
    programmer::MsgEraseFlash(m);
    rig.link->SendMsg(m);
    EXPECT_TRUE(rig.link->bOurTxQueueBusy());
    c.send(*rig.link);
    EXPECT_EQ(rig.Queue3(), std::vector<std::vector<uint8_t>>{Bytes({c.letter})}) << c.letter;
    // Of the 128 buffers, the letter holds one. A lower count would mean that flushing lost the
    // buffers it took off the queue.
    EXPECT_EQ(rig.link->FFreeBuffCnt(), 127u) << c.letter;
  }
}

TEST(JennicCommands, SendMsgWithoutAFreeBuffer) {
  JennicRig rig(0x08);
  const uint8_t msg[] = {'x'};
  // The channels share one pool, so filling channel 2 until it refuses leaves nothing for channel
  // 3, whose own queue stays empty.
  while (rig.link->QueueMessage(2, msg, 1)) {
  }
  TMess m;
  programmer::MsgEraseFlash(m);
  rig.link->SendMsg(m);
  EXPECT_EQ(rig.reports, std::vector<std::string>{"Send Jennic - No free buffer!!!"});
  // This asks whether channel 3 has messages queued. It is false here even though the device
  // reports that channel as busy.
  EXPECT_FALSE(rig.link->bOurTxQueueBusy());
}

// The lookup needs both bytes in the right order: BF 49 is known, 49 BF is not. An unknown chip
// gets type 0, the same as the M25P10-A, so the type alone does not tell whether the chip was
// recognised.
TEST(JennicChip, FlashChipTable) {
  struct Case {
    uint8_t manufacturer, device;
    const char* name;
    uint8_t type;
  } cases[] = {
      {0x05, 0x05, "ST M25P05-A (4)", 4},   {0x10, 0x10, "ST M25P10-A (0)", 0},
      {0x11, 0x11, "ST M25P20-A (5)", 5},   {0x12, 0x12, "ST M25P40 (3)", 3},
      {0xBF, 0x49, "SST 25VF010A (1)", 1},  {0x1F, 0x60, "Atmel 25F512 (2)", 2},
      {0xCC, 0xEE, "Jennic JN516x (8)", 8}, {0x12, 0x0A, "unknown (Manu = 12, Device = 0A)", 0},
      {0x49, 0xBF, "unknown (Manu = 49, Device = BF)", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(programmer::FlashChipName(c.manufacturer, c.device), c.name);
    EXPECT_EQ(programmer::FlashChipType(c.manufacturer, c.device), c.type) << c.name;
  }
}

TEST(JennicChip, DecodeHeader) {
  JennicRig rig;
  auto& image = rig.link->Jennic_FlashData;
  image[0] = image[1] = 0xA5;  // 10 1 00101: 64K, 24-bit addresses, SPI divider 5
  // In header order: start and length of .text, .data and .bss, then the wake-up and reset
  // entries.
  const uint32_t values[8] = {0x04000400, 0x1234, 0x04001634, 0x10, 0x04001644, 0xABCDEF01, 0x80020, 0x80000};
  for (int i = 0; i < 8; ++i) {
    // The words are stored high byte first from offset 4, so 0x1234 lies at offsets 8 to 11 as 00
    // 00 12 34. The last word ends at offset 35.
    for (int k = 0; k < 4; ++k) image[4 + 4 * i + k] = static_cast<uint8_t>(values[i] >> (24 - 8 * k));
  }
  rig.link->DecodeHeader();
  EXPECT_EQ(rig.reports, (std::vector<std::string>{
                             "<clear>",
                             "Flash size is reported as 64K",
                             "Flash address is reported as 24-bit",
                             "SPI divider is reported as 5",
                             "",
                             "Start of .text in RAM is   04000400",
                             "Length of .text (bytes) is 00001234",
                             "",
                             "Start of .data in RAM is   04001634",
                             "Length of .data (bytes) is 00000010",
                             "",
                             "Start of .bss in RAM is    04001644",
                             "Length of .bss (bytes) is  ABCDEF01",
                             "",
                             "Wake up entry is           00080020",
                             "Reset entry is             00080000",
                         }));
  // The two config bytes must agree before they are decoded. 0xDF is 11 0 11111: 128K, 16-bit
  // addresses, divider 31. A pair of 0xFF is reported as erased and not decoded as a size.
  struct Case {
    uint8_t b0, b1;
    std::vector<std::string> head;
  } cases[] = {
      {0xFF, 0xFF, {"Device appears ERASED"}},
      {0x01, 0x02, {"Copies of config bytes don't match"}},
      {0x00, 0x00, {"Flash size is reported as 16K", "Flash address is reported as 16-bit", "SPI divider is reported as 0"}},
      {0xDF, 0xDF, {"Flash size is reported as 128K", "Flash address is reported as 16-bit", "SPI divider is reported as 31"}},
      {0x60, 0x60, {"Flash size is reported as 32K", "Flash address is reported as 24-bit", "SPI divider is reported as 0"}},
  };
  for (const Case& c : cases) {
    rig.reports.clear();
    image[0] = c.b0;
    image[1] = c.b1;
    rig.link->DecodeHeader();
    // One clear, the lines about the config bytes, then 12 more: four groups of a blank line and
    // two values. Those 12 appear even when the config bytes are erased or differ.
    ASSERT_EQ(rig.reports.size(), 1 + c.head.size() + 12) << int(c.b0);
    EXPECT_EQ(std::vector<std::string>(rig.reports.begin() + 1, rig.reports.begin() + 1 + c.head.size()), c.head);
  }
}

TEST(JennicChip, ConstructionAndImage) {
  JennicRig rig;
  auto& link = *rig.link;
  EXPECT_EQ(link.Jennic_TickTime, 100u);
  EXPECT_EQ(link.Jennic_FlashData.size(), 0x20000u);
  // 0xFF is what erased flash reads as, so an image nobody has filled looks like an empty chip.
  EXPECT_TRUE(std::all_of(link.Jennic_FlashData.begin(), link.Jennic_FlashData.end(), [](uint8_t b) { return b == 0xFF; }));
  EXPECT_EQ(link.FMAC_ReadFixed, ~0ULL);
  EXPECT_EQ(link.FMAC_ReadUser, ~0ULL);
  EXPECT_EQ(link.MAC_New, ~0ULL);
  EXPECT_TRUE(link.Jennic_bVerifyCode);
  EXPECT_FALSE(link.bWantsRx);
  EXPECT_EQ(link.ProgState, TJennicProgStates::jpsIdle);
  // Spoils one byte first; without it the erase would have nothing to restore.
  link.Jennic_FlashData[0x1234] = 0;
  link.Jennic_EraseFlashData();
  EXPECT_EQ(link.Jennic_FlashData[0x1234], 0xFF);

  struct Type {
    const char* text;
    programmer::TJennicType type;
  } types[] = {{"jn5168", programmer::TJennicType::JN5168}, {"JN5168", programmer::TJennicType::JN5168},
               {"Jn5168", programmer::TJennicType::Unknown}, {"", programmer::TJennicType::Unknown}};
  // The name is accepted in all capitals or all small letters, not mixed. The same link serves all
  // the cases, so an unknown name must also replace the type set before it.
  for (const Type& t : types) {
    link.SetJennicTypeFromString(t.text);
    EXPECT_EQ(link.FJennicType, t.type) << t.text;
  }
  EXPECT_EQ(programmer::ProgStateToStr(TJennicProgStates::jpsSendBaudrateWait), "jpsSendBaudrateWait");
  // A value outside the enumeration must give a fallback text, so a log line can be built from
  // whatever the state holds.
  EXPECT_EQ(programmer::ProgStateToStr(static_cast<TJennicProgStates>(200)), "jpsUnknown");
  EXPECT_EQ(programmer::JennicPhaseToStr(programmer::TJennicPhases::JenProgramming), "JenProgramming");
  EXPECT_EQ(programmer::JennicPhaseToStr(static_cast<programmer::TJennicPhases>(12)), "jenUnknown");
}

}  // namespace
