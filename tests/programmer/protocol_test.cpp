// The debug message decoders: board-format framing (stuffing, checksum, unknown commands, a start
// byte inside a message), the field lines of every variant, and the Jennic bootloader's messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assembler/EncodeID.h"
#include "DebugPorts.h"
#include "programmer/Protocol.h"

using namespace programmer;

namespace {

using progsim::BoardMessage;

// Expected ids go through the same conversion as the product uses, so these tests pin which bytes
// form an id and in what order, not how an id is spelled.
std::string Id(uint32_t v) { return assembler::IntToPMID(v); }

// Couples a decoder with the lines it reports. Lines pile up over successive Feed calls, and Feed
// returns a copy of all of them so far, which lets a temporary Decoded be used in a single
// expression.
template <typename D>
struct Decoded {
  D decoder;
  std::vector<std::string> lines;
  Decoded() {
    // The callback holds this object's address, so a Decoded must not be copied or moved: the
    // copy's decoder would go on reporting into the original's lines.
    decoder.OnReport = [this](const std::string& s) { lines.push_back(s); };
  }
  std::vector<std::string> Feed(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) decoder.NewByte(b);
    return lines;
  }
};

using Lines = std::vector<std::string>;

TEST(BoardFormat, FramingAndChecksum) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    Lines lines;
  };
  // A message is the start byte 0xA7, a number, a command, data and a checksum that brings the sum
  // to zero modulo 256: A7 + 05 + 60 + F4 = 0x200. The commands 0x5F and 0x6C, just outside the
  // table, carry correct checksums, so it is the command alone that rejects them.
  const Case cases[] = {
      {"test message", {0xA7, 0x05, 0x60, 0xF4}, {"[A>J] maTest"}},
      {"bad checksum", {0xA7, 0x05, 0x60, 0xF5}, {}},
      {"bytes before the start are ignored", {0x01, 0x60, 0xA7, 0x05, 0x60, 0xF4}, {"[A>J] maTest"}},
      {"unknown command 64 is ignored up to the next start",
       {0xA7, 0x05, 0x64, 0x00, 0xF0, 0xA7, 0x05, 0x60, 0xF4},
       {"[A>J] maTest"}},
      {"command outside the table", {0xA7, 0x05, 0x5F, 0xF5, 0xA7, 0x05, 0x6C, 0xE8}, {}},
      {"a start inside a message drops it", {0xA7, 0x05, 0x69, 0x01, 0x02, 0xA7, 0x05, 0x61, 0xF3},
       {"[J>A] mjTestAck"}},
      {"a checksum byte is followed by idle bytes", {0xA7, 0x05, 0x63, 0xF1, 0xF1, 0x00},
       {"[J>A] mjSetValuesAck"}},
  };
  for (const Case& c : cases) {
    // A new decoder for each case, so that a half-received message cannot leak into the next one.
    Decoded<TProtocol_K1> d;
    EXPECT_EQ(d.Feed(c.bytes), c.lines) << c.name;
  }
}

TEST(BoardFormat, StuffedMessageNumberAndData) {
  Decoded<TProtocol_K1> d;
  // The message number equals the start byte, so it must travel as the pair A6 01 and be restored
  // before it is stored in FRxMsgNo.
  const auto wire = BoardMessage(0xA7, 0x65, {});
  ASSERT_EQ(wire[1], 0xA6);
  ASSERT_EQ(wire[2], 0x01);
  EXPECT_EQ(d.Feed(wire), Lines{"[J>A] mjBusy"});
  EXPECT_EQ(d.decoder.FRxMsgNo, 0xA7);

  // Pan $A6A7 travels as four stuffed bytes.
  Decoded<TProtocol_L1> r;
  // Multi-byte fields arrive low byte first: 56 34 12 gives 0x123456, and A7 A6 gives Pan $A6A7.
  // Channel 166 is 0xA6, which needs stuffing as well.
  EXPECT_EQ(r.Feed(BoardMessage(1, 0x69, {0x56, 0x34, 0x12, 0xA6, 0xA7, 0xA6})),
            Lines{"[J>A] maRetrySoon {trans " + Id(0x123456) + "} {channel 166} {Pan $A6A7}"});
}

TEST(BoardFormat, EveryHeadOfTheCommandTable) {
  // These are the commands that carry no data; 0x62, 0x69 and 0x6B have fields and are covered by
  // the tests further down.
  const std::pair<uint8_t, const char*> heads[] = {
      {0x60, "[A>J] maTest"},         {0x61, "[J>A] mjTestAck"}, {0x63, "[J>A] mjSetValuesAck"},
      {0x65, "[J>A] mjBusy"},         {0x67, "[J>A] mjRetryFromCold"}};
  for (const auto& [code, head] : heads) {
    Decoded<TProtocol_L8_5148> d;
    EXPECT_EQ(d.Feed(BoardMessage(9, code, {})), Lines{head}) << int(code);
  }
  Decoded<TProtocol_L8_5148> d;
  // Well-formed messages whose codes lie inside the table's range but have no entry. They go
  // through one decoder in a row and must leave no line behind.
  for (int code : {0x64, 0x66, 0x68, 0x6A}) d.Feed(BoardMessage(9, uint8_t(code), {}));
  EXPECT_TRUE(d.lines.empty());
}

TEST(BoardFormat, WithoutReportTheStateNeverMoves) {
  TProtocol_K1 d;
  // Fifteen 0xA6 data bytes would set the stuffing flag if the decoder ran at all, so checking
  // after each byte shows that it ignores its input while no report is assigned.
  for (uint8_t b : BoardMessage(3, 0x62, std::vector<uint8_t>(15, 0xA6))) {
    d.NewByte(b);
    EXPECT_EQ(d.FRxState, TRxState_K1::sIdle);
    EXPECT_FALSE(d.FStuffedF);
  }
}

TEST(BoardFormat, RetrySoonIsTheSameInEveryVariant) {
  const auto wire = BoardMessage(2, 0x69, {0x01, 0x02, 0x03, 11, 0x2B, 0x1A});
  const Lines want = {"[J>A] maRetrySoon {trans " + Id(0x030201) + "} {channel 11} {Pan $1A2B}"};
  EXPECT_EQ(Decoded<TProtocol_K1>().Feed(wire), want);
  EXPECT_EQ(Decoded<TProtocol_K1_5148>().Feed(wire), want);
  EXPECT_EQ(Decoded<TProtocol_L1>().Feed(wire), want);
  EXPECT_EQ(Decoded<TProtocol_L1_5148>().Feed(wire), want);
  EXPECT_EQ(Decoded<TProtocol_L8_5148>().Feed(wire), want);
}

// Each byte holds its own position, counted from 1, so an expected value shows which data bytes it
// was built from.
std::vector<uint8_t> Counting(int n) {
  std::vector<uint8_t> data;
  for (int i = 0; i < n; ++i) data.push_back(static_cast<uint8_t>(i + 1));
  return data;
}

using DecodeFn = std::function<Lines(const std::vector<uint8_t>&)>;

// Gives decoders of different types one common function type, so that a single table can mix them.
// Each call builds a new decoder, which keeps the cases independent.
template <typename D>
DecodeFn DecoderOf() {
  return [](const std::vector<uint8_t>& wire) { return Decoded<D>().Feed(wire); };
}

TEST(BoardFormat, FieldLinesOfEachVariant) {
  // Data bytes 1, 2, 3 ... with the retry byte (last of maSetValues) set as the case says.
  auto withRetry = [](int n, uint8_t retry) {
    auto data = Counting(n);
    // Counting alone would leave 15, 12 or 21 here. In the cases below 0 decodes as a cold retry,
    // 1 as a warm one and 7 as an illegal value.
    data.back() = retry;
    return data;
  };
  // Worked from the counting bytes: Log Cycle is bytes 7 and 8, low byte first, so 0x0807 = 2055.
  // The last two are single bytes, 15 printed in decimal and 16 printed in hex as 10.
  const std::string k1Success = "[J>A] maSuccess {trans " + Id(0x030201) +
                                "} {channel 4} {Pan $0605} {Log Cycle 2055} {TimeToNext 2569}"
                                " {NoOfCycles 3083} {AverageCnt 3597} {SampleCnt 15} {SampleFlags 10}";
  // Shared by the three L variants. CycleTime is again 0x0807 = 2055, and the line ends with byte
  // 29 in decimal and byte 30 in hex as 1E. L8_5148 appends byte 31 as its Channels field, 1F.
  const std::string lSuccessHead = "[J>A] maSuccess {trans " + Id(0x030201) +
                                   "} {channel 4} {Pan $0605} {CycleTime 2055} {TimeToNext 2569}"
                                   " {StartFreq 3083} {EndFreq 3597} {ExciteT 4111} {PauseT 4625}"
                                   " {SettleT 5139} {CountI 5653} {NoOfCycles 6167} {MaxPeriod 6681}"
                                   " {SampleTime 7195} {SampleCnt 29} {SampleFlags 1E}";
  // Here therm is hex from bytes 2 and 3, while wire cnt is decimal: bytes 8 and 9 give 0x0908 =
  // 2312.
  const std::string l1SetValues = "[A>J] maSetValues {tag 01} {therm 0302} {wire $07060504} {wire cnt 2312}"
                                  " {coil z 2826} {tag " + Id(0x0E0D0C) + "} {trans " + Id(0x11100F) +
                                  "} {channel 18} {Pan $1413} {Retry from cold}";
  struct Case {
    const char* name;
    DecodeFn decode;
    uint8_t cmd;
    std::vector<uint8_t> data;
    std::string line;
  };
  // The data length belongs to the variant: K1 takes 15 bytes for maSetValues and K1_5148 takes
  // 12, because it lacks the three-byte tag id between tilt and trans.
  const Case cases[] = {
      {"K1 maSetValues", DecoderOf<TProtocol_K1>(), 0x62, withRetry(15, 1),
       "[A>J] maSetValues {tag 01} {tilt $05040302} {tag " + Id(0x080706) + "} {trans " + Id(0x0B0A09) +
           "} {channel 12} {Pan $0E0D} {Warm Retry}"},
      {"K1_5148 maSetValues", DecoderOf<TProtocol_K1_5148>(), 0x62, withRetry(12, 7),
       "[A>J] maSetValues {tag 01} {tilt $05040302} {trans " + Id(0x080706) +
           "} {channel 9} {Pan $0B0A} {ILLEGAL VALUE!}"},
      {"L1 maSetValues", DecoderOf<TProtocol_L1>(), 0x62, withRetry(21, 0), l1SetValues},
      {"L1_5148 maSetValues", DecoderOf<TProtocol_L1_5148>(), 0x62, withRetry(21, 0), l1SetValues},
      {"K1 maSuccess", DecoderOf<TProtocol_K1>(), 0x6B, Counting(16), k1Success},
      {"K1_5148 maSuccess", DecoderOf<TProtocol_K1_5148>(), 0x6B, Counting(16), k1Success},
      {"L1 maSuccess", DecoderOf<TProtocol_L1>(), 0x6B, Counting(30), lSuccessHead},
      {"L1_5148 maSuccess", DecoderOf<TProtocol_L1_5148>(), 0x6B, Counting(30), lSuccessHead},
      {"L8_5148 maSuccess", DecoderOf<TProtocol_L8_5148>(), 0x6B, Counting(31), lSuccessHead + " {Channels 1F}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.decode(BoardMessage(4, c.cmd, c.data)), Lines{c.line}) << c.name;
    // One data byte short, the checksum is taken as data and the message never completes.
    auto shortData = c.data;
    shortData.pop_back();
    EXPECT_EQ(c.decode(BoardMessage(4, c.cmd, shortData)), Lines{}) << c.name;
  }
}

TEST(BoardFormat, L8SetValuesHasEightWireGroups) {
  // The layout adds up to 99 bytes: one tag byte, eight groups of 11, then ten more for tag id
  // (3), trans (3), channel (1), Pan (2) and retry (1). The tail therefore starts at 1 + 88 = 89.
  std::vector<uint8_t> data(99, 0);
  data[0] = 0x5A;
  for (int n = 0; n < 8; ++n) {
    // Group 0 starts at byte 1 and group 7 at byte 78, so the last group ends at byte 88, directly
    // before the tag id.
    const int at = 1 + 11 * n;
    data[at] = static_cast<uint8_t>(n + 1);
    data[at + 1] = static_cast<uint8_t>(0x10 + n);  // wire value $000000 1n
    data[at + 4] = 0xA7;                             // ... with a top byte that must be stuffed
    data[at + 5] = static_cast<uint8_t>(n);          // count n + 256
    data[at + 6] = 1;
    data[at + 7] = 0xCD;                             // therm $ABCD
    data[at + 8] = 0xAB;
    data[at + 9] = static_cast<uint8_t>(100 + n);    // coil z
  }
  data[89] = 1;
  data[92] = 2;
  data[95] = 26;
  data[96] = 0x34;
  data[97] = 0x12;
  data[98] = 0;
  std::string want = "[A>J] maSetValues {tag 5A}";
  for (int n = 0; n < 8; ++n) {
    const std::string w = "w" + std::to_string(n);
    char value[16];
    std::snprintf(value, sizeof value, "A70000%02X", 0x10 + n);
    // The group heading counts from 1 while the wire names count from w0, so the first group reads
    // #1 with w0.
    want += " {#" + std::to_string(n + 1) + "} {" + w + " $" + value + "} {" + w + " cnt " +
            std::to_string(256 + n) + "} {therm ABCD} {coil z " + std::to_string(100 + n) + "}";
  }
  want += " {tag " + Id(1) + "} {trans " + Id(2) + "} {channel 26} {Pan $1234} {Retry from cold}";
  EXPECT_EQ(Decoded<TProtocol_L8_5148>().Feed(BoardMessage(0x11, 0x62, data)), Lines{want});
}

TEST(JennicBoot, Messages) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    Lines lines;
  };
  // The first byte counts the bytes after it, checksum included, and the checksum is the XOR of
  // everything before it: 02 ^ 32 = 30. A known type with the wrong length is normally reported as
  // Illegal with its bytes; an unknown type yields its bytes without a name.
  const Case cases[] = {
      {"chip ID request", {0x02, 0x32, 0x30}, {"Chip ID Request "}},
      {"a data byte too many", {0x03, 0x32, 0x00, 0x31}, {"Illegal  32 00"}},
      {"bad checksum", {0x02, 0x32, 0x31}, {}},
      {"flash erase response", {0x03, 0x08, 0x05, 0x0E}, {"Flash Erase Response 05"}},
      {"flash programme", {0x07, 0x09, 0x01, 0x02, 0x03, 0x04, 0x05, 0x0F},
       {"Flash Programme  09 01 02 03 04 05"}},
      {"flash programme too short", {0x06, 0x09, 0x01, 0x02, 0x03, 0x04, 0x0B}, {"Illegal  09 01 02 03 04"}},
      {"read request of any length but 8", {0x03, 0x0B, 0xEE, 0xE6}, {"Flash Read Request  0B EE"}},
      {"unknown type", {0x03, 0x40, 0x11, 0x52}, {" 40 11"}},
      {"two messages in a row", {0x02, 0x25, 0x27, 0x02, 0x07, 0x05},
       {"Read Flash ID Request ", "Flash Erase Request "}},
  };
  for (const Case& c : cases) {
    Decoded<TProtocol_JennicBoot> d;
    EXPECT_EQ(d.Feed(c.bytes), c.lines) << c.name;
  }
}

TEST(JennicBoot, LengthZeroTakes256Bytes) {
  Decoded<TProtocol_JennicBoot> d;
  std::vector<uint8_t> bytes = {0x00, 0x20};  // RAM Read Data, 254 more data bytes, checksum
  // The checksum covers the length byte too, but a length of 0 changes nothing in an XOR, so it
  // can start from the type byte.
  uint8_t cs = 0x20;
  for (int i = 0; i < 254; ++i) {
    bytes.push_back(static_cast<uint8_t>(i));
    cs ^= static_cast<uint8_t>(i);
  }
  bytes.push_back(cs);
  ASSERT_EQ(bytes.size(), 257u);
  const Lines lines = d.Feed(bytes);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 21), "RAM Read Data  20 00 ");
  // The name with its trailing space takes 14 characters. Each of the 255 bytes, the type and 254
  // data bytes, adds a space and two hex digits.
  EXPECT_EQ(lines[0].size(), 14u + 255u * 3u);
  // The next message decodes normally, so the 256-byte count ended exactly at the checksum.
  EXPECT_EQ(d.Feed({0x02, 0x32, 0x30}).back(), "Chip ID Request ");
}

TEST(JennicBoot, ResetAndRunningWithoutReport) {
  Decoded<TProtocol_JennicBoot> d;
  d.Feed({0x05, 0x32});  // a message cut short
  // The cut message still expects four bytes. Without the reset it would swallow the three bytes
  // of the next message and report nothing.
  d.decoder.Reset();
  EXPECT_EQ(d.Feed({0x02, 0x32, 0x30}), Lines{"Chip ID Request "});

  // Unlike the board format, it keeps framing with no report assigned.
  TProtocol_JennicBoot quiet;
  for (uint8_t b : {0x05, 0x32, 0x00}) quiet.NewByte(b);
  EXPECT_EQ(quiet.FRxState, TRxState_JennicBoot::sExpData);
  // Two bytes are stored after the length, the type 0x32 and one data byte; three of the five
  // announced are still to come.
  EXPECT_EQ(quiet.FRxpData, 2);
}

}  // namespace
