// Link frames: the CRC, the bytes of host frames with their stuffing, and the receive parser.
#include <gtest/gtest.h>

#include "LinkRig.h"
#include "programmer/USB_Prog.h"

using linktest::Bytes;
using linktest::CaptureRig;
using programmer::TUSB_Prog;
using progsim::PutStuffed;

namespace {

TEST(LinkCrc, KnownValues) {
  const std::string check = "123456789";
  EXPECT_EQ(programmer::CalcCRC16(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0x6CBF);
  // From 0 the same routine is the common CRC-16/ARC.
  EXPECT_EQ(programmer::CalcCRC16(reinterpret_cast<const uint8_t*>(check.data()), check.size(), 0), 0xBB3D);
  // The table agrees with an independent bitwise computation for every single byte.
  for (int b = 0; b < 256; ++b) {
    const uint8_t byte = static_cast<uint8_t>(b);
    EXPECT_EQ(programmer::CalcCRC16(&byte, 1), progsim::Crc16(&byte, 1)) << b;
  }
}

struct FrameCase {
  const char* name;
  uint8_t channel;
  std::vector<uint8_t> data;
  std::vector<uint8_t> wire;
};

TEST(LinkSendMessage, FrameBytes) {
  const FrameCase cases[] = {
      {"version request", 0, Bytes("v"), Bytes({0xA7, 0x00, 0x01, 0x00, 0x76, 0x68, 0x83})},
      {"reset", 0, Bytes("B"), Bytes({0xA7, 0x00, 0x01, 0x00, 0x42, 0x69, 0x54})},
      {"voltage 0", 0, Bytes({'V', 0}), Bytes({0xA7, 0x00, 0x02, 0x00, 0x56, 0x00, 0x9B, 0x6A})},
      {"voltage 86", 0, Bytes({'V', 86}), Bytes({0xA7, 0x00, 0x02, 0x00, 0x56, 0x56, 0x1B, 0x54})},
      {"stuffed data", 2, Bytes({0xA6, 0xA7}),
       Bytes({0xA7, 0x02, 0x02, 0x00, 0xA6, 0x00, 0xA6, 0x01, 0xE7, 0x10})},
  };
  for (const FrameCase& c : cases) {
    CaptureRig<TUSB_Prog> rig;
    rig.link->SendMessage(c.channel, c.data.data(), static_cast<int32_t>(c.data.size()));
    ASSERT_EQ(rig.written.size(), 1u) << c.name;
    EXPECT_EQ(rig.written[0], c.wire) << c.name;
  }
}

// Finds a message of one or two bytes on channel 0 whose CRC has `value` in the given byte.
std::vector<uint8_t> DataGivingCrcByte(uint8_t value, bool high) {
  for (int len = 1; len <= 2; ++len) {
    for (int d = 0; d < (len == 1 ? 256 : 65536); ++d) {
      std::vector<uint8_t> body = {0, static_cast<uint8_t>(len), 0, static_cast<uint8_t>(d)};
      if (len == 2) body.push_back(static_cast<uint8_t>(d >> 8));
      const uint16_t crc = progsim::Crc16(body.data(), body.size());
      if (static_cast<uint8_t>(high ? crc >> 8 : crc & 0xFF) == value) return {body.begin() + 3, body.end()};
    }
  }
  return {};
}

TEST(LinkSendMessage, CrcBytesAreStuffed) {
  struct Case {
    uint8_t value;
    bool high;
  } cases[] = {{0xA6, false}, {0xA7, false}, {0xA6, true}, {0xA7, true}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> data = DataGivingCrcByte(c.value, c.high);
    ASSERT_FALSE(data.empty());
    std::vector<uint8_t> body = {0, static_cast<uint8_t>(data.size()), 0};
    body.insert(body.end(), data.begin(), data.end());
    const uint16_t crc = progsim::Crc16(body.data(), body.size());
    std::vector<uint8_t> expected = {0xA7};
    for (uint8_t b : body) PutStuffed(expected, b);
    PutStuffed(expected, static_cast<uint8_t>(crc & 0xFF));
    PutStuffed(expected, static_cast<uint8_t>(crc >> 8));

    CaptureRig<TUSB_Prog> rig;
    rig.link->SendMessage(0, data.data(), static_cast<int32_t>(data.size()));
    ASSERT_EQ(rig.written.size(), 1u);
    EXPECT_EQ(rig.written[0], expected) << std::hex << crc;
    EXPECT_EQ(std::count(rig.written[0].begin() + 1, rig.written[0].end(), 0xA7), 0) << std::hex << crc;
  }
}

TEST(LinkSendMessage, LengthAndChannelLimits) {
  const std::vector<uint8_t> big(1025, 0xA7);
  struct Case {
    uint8_t channel;
    int32_t len;
    bool sent;
  } cases[] = {{0, 1024, true}, {3, 1, true}, {0, 1025, false}, {0, 0, false}, {0, -1, false},
               {4, 1, false},   {255, 1, false}};
  for (const Case& c : cases) {
    CaptureRig<TUSB_Prog> rig;
    rig.link->SendMessage(c.channel, big.data(), c.len);
    ASSERT_EQ(rig.written.size(), c.sent ? 1u : 0u) << int(c.channel) << " " << c.len;
    if (!c.sent) continue;
    const auto frames = rig.SentFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].Data.size(), static_cast<size_t>(c.len));
    // 1024 bytes that all need stuffing make the longest frame.
    if (c.len == 1024) {
      EXPECT_EQ(rig.written[0].size(), 1u + 3 + 2 * 1024 + 2);
    }
  }
}

// Receiving: every case feeds bytes to a link with a port under trial, and says whether a good
// 'S' frame with PWM value 77 was taken.
struct RxCase {
  const char* name;
  std::vector<uint8_t> bytes;
  bool taken;
};

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(LinkProcessRx, Frames) {
  const auto good = progsim::BuildDeviceFrame(0x00, 0, Bytes({'S', 77}));
  const auto badHigh = progsim::BuildDeviceFrame(0x00, 0, Bytes({'S', 77}), true);
  auto badLow = good;
  badLow[badLow.size() - 2] ^= 0x01;
  const std::vector<uint8_t> partial(good.begin(), good.begin() + 4);
  const RxCase cases[] = {
      {"good frame", good, true},
      {"noise before the frame", Concat(Bytes({0x00, 0x55, 0x13}), good), true},
      {"escape then start", Concat(Bytes({0xA6}), good), true},
      {"start abandons a partial frame", Concat(partial, good), true},
      {"wrong CRC high byte", badHigh, false},
      {"wrong CRC low byte", badLow, false},
      {"truncated frame", partial, false},
  };
  for (const RxCase& c : cases) {
    CaptureRig<TUSB_Prog> rig;
    rig.link->ProvisionalPort = 1;
    rig.Feed(c.bytes);
    EXPECT_EQ(rig.link->fbConnected, c.taken) << c.name;
    EXPECT_EQ(rig.link->Prog_PWM_Voltage, c.taken ? 77 : 0) << c.name;
  }
}

TEST(LinkProcessRx, StuffedFieldsAndEmptyFrame) {
  CaptureRig<TUSB_Prog> rig;
  rig.link->ProvisionalPort = 1;
  // Status, channel, length and data all need stuffing here.
  std::vector<uint8_t> data(0xA7, 0xA6);
  data[0] = 'Z';
  rig.Receive(0xA6, 0xA7, data);
  EXPECT_TRUE(rig.link->fbConnected);
  EXPECT_EQ(rig.link->Prog_RxStatus(), 0xA6);
  EXPECT_EQ(rig.link->Prog_RxTarget(), 0xA7);
  EXPECT_EQ(rig.link->Prog_RxLength(), 0xA7);
  EXPECT_EQ(rig.link->Prog_RxData()[1], 0xA6);

  // A frame of length 0 goes from the length straight to the CRC and still counts.
  rig.link->Prog_RxTO = 1500;
  rig.Receive(0x05, 1, {});
  EXPECT_EQ(rig.link->Prog_RxTO, 0u);
  EXPECT_EQ(rig.link->cStatus, 0x05);
}

TEST(LinkProcessRx, IgnoredWithoutAPortUnderTrial) {
  CaptureRig<TUSB_Prog> rig;
  int changes = 0;
  rig.link->OnConnectionStateChange = [&](bool) { ++changes; };
  const uint8_t statusBefore = rig.link->cStatus;
  rig.Receive(0x0F, 0, Bytes({'S', 50}));
  EXPECT_FALSE(rig.link->fbConnected);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(rig.link->cStatus, statusBefore);
  EXPECT_EQ(rig.link->Prog_PWM_Voltage, 0);
  EXPECT_TRUE(rig.reports.empty());
}

TEST(LinkProcessRx, FirstGoodFrameConnectsAndReports) {
  CaptureRig<TUSB_Prog> rig;
  rig.link->ProvisionalPort = 7;
  std::vector<bool> changes;
  rig.link->OnConnectionStateChange = [&](bool on) { changes.push_back(on); };
  rig.Receive(0x00, 0, Bytes({'S', 1}));
  rig.Receive(0x00, 0, Bytes({'S', 2}));
  EXPECT_EQ(rig.reports, std::vector<std::string>{"Connected to a programmer on comm 7"});
  EXPECT_EQ(changes, std::vector<bool>{true});
  // Connecting asks for the version; the frame's status freed channel 0, so it went out.
  const auto frames = rig.SentFrames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back().Data, Bytes("v"));
}

TEST(LinkProcessRx, UnknownChannelStillCountsForTheLink) {
  CaptureRig<TUSB_Prog> rig;
  rig.link->ProvisionalPort = 1;
  rig.Receive(0x02, 9, Bytes({1, 2, 3}));
  EXPECT_TRUE(rig.link->fbConnected);
  // The status was taken (channel 0 free), then the version request went out and marked it busy.
  EXPECT_EQ(rig.link->cStatus, 0x03);
  EXPECT_TRUE(rig.reports.size() == 1);  // only the connection line
}

}  // namespace
