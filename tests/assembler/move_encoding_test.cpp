/*
 * Calls the move encoders directly and compares the instruction words, the chosen instruction and
 * the error they return with fixed expectations. Small helpers build the operands, and the CPU
 * flags passed along with them decide which forms are allowed. Byte moves go through ChooseMove.
 * Pair moves go through ChooseWordMove, whose MOV and MOVW output is also run on a simulated
 * register file, so that the order of overlapping moves is judged by its effect. The last tests
 * cover the operand checks for LDW and MOVW and the MOVW encoder itself.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "assembler/MoveEncoding.h"

namespace assembler {
namespace {

// Copies just the first count words, so a refused move with a count of 0 compares equal to an
// empty list.
std::vector<uint16_t> Words(const Encoding& code) {
  return {code.words.begin(), code.words.begin() + code.count};
}

// Pointer shapes carry one of these numbers in reg, not a register number; PointerPair turns it
// into the registers, so kX becomes R27:R26.
constexpr uint32_t kX = 1, kY = 2, kZ = 3;

MoveOperand Reg(uint32_t r) { return {.shape = MoveShape::Register, .reg = r}; }
MoveOperand Imm(int32_t k) { return {.shape = MoveShape::Immediate, .value = k}; }
MoveOperand Ptr(uint32_t p) { return {.shape = MoveShape::Pointer, .reg = p}; }
MoveOperand Inc(uint32_t p) { return {.shape = MoveShape::PostIncrement, .reg = p}; }
MoveOperand Dec(uint32_t p) { return {.shape = MoveShape::PreDecrement, .reg = p}; }
MoveOperand Disp(uint32_t p, int32_t q) {
  return {.shape = MoveShape::Displaced, .reg = p, .value = q};
}
// The symbol flag stays false for an address written as a bare number, which is what the
// missing-hash warning depends on.
MoveOperand Addr(int32_t a, bool symbol = false) {
  return {.shape = MoveShape::Address, .value = a, .usedSymbol = symbol};
}

WordSource Immediate(uint32_t k) {
  WordSource source;
  source.immediate = true;
  source.k = k;
  return source;
}

// These are read during static initialization, before main, so FindPreset has to work that early.
// The three parts differ where the tests need it: ATMEGA16 has MOVW, AT8515 has LDS but no MOVW,
// and ATTINY11 can load and store only through plain Z.
const uint32_t kMega16 = FindPreset("ATMEGA16")->CPUFlags;
const uint32_t kAt8515 = FindPreset("AT8515")->CPUFlags;
const uint32_t kTiny11 = FindPreset("ATTINY11")->CPUFlags;

using E = EncodeError;

// One row for ChooseMove. For example, LD R16, Y+5 gives 0x810D: 0x8008 for the Y form, 0x0100 for
// register 16 and 5 in the low displacement bits. Z+63 needs all six displacement bits, which are
// scattered over the word, hence 0xAE07 for R0.
struct MoveCase {
  const char* what;
  MoveOperand destination;
  MoveOperand source;
  uint32_t flags;
  EncodeError error;
  // Compared only when error is None or NotSupported; the Op::NOP in the other rows is a filler.
  Op op;
  std::vector<uint16_t> words;
};

// clang-format off
const MoveCase kMoves[] = {
    {"LD R1, R2", Reg(1), Reg(2), kMega16, E::None, Op::MOV, {0x2C12}},
    {"LD R16, #5", Reg(16), Imm(5), kMega16, E::None, Op::LDI, {0xE005}},
    {"LD R16, #$1FF keeps the low byte", Reg(16), Imm(0x1FF), kMega16, E::None, Op::LDI, {0xEF0F}},
    {"LD R5, #5", Reg(5), Imm(5), kMega16, E::InvalidRegister, Op::NOP, {}},
    {"LD R16, X", Reg(16), Ptr(kX), kMega16, E::None, Op::LD_X, {0x910C}},
    {"LD R16, Y", Reg(16), Ptr(kY), kMega16, E::None, Op::LD_Y, {0x8108}},
    {"LD R16, Z", Reg(16), Ptr(kZ), kMega16, E::None, Op::LD_Z, {0x8100}},
    {"LD R16, X+", Reg(16), Inc(kX), kMega16, E::None, Op::LD_XInc, {0x910D}},
    {"LD R16, -Y", Reg(16), Dec(kY), kMega16, E::None, Op::LD_YDec, {0x910A}},
    {"LD R16, Z+", Reg(16), Inc(kZ), kMega16, E::None, Op::LD_ZInc, {0x9101}},
    {"LD R16, Y+5", Reg(16), Disp(kY, 5), kMega16, E::None, Op::LDD_Y, {0x810D}},
    {"LD R16, Z+0 is LDD", Reg(16), Disp(kZ, 0), kMega16, E::None, Op::LDD_Z, {0x8100}},
    {"LD R16, X+5", Reg(16), Disp(kX, 5), kMega16, E::Syntax, Op::NOP, {}},
    {"LD R16, Y+64", Reg(16), Disp(kY, 64), kMega16, E::Range, Op::NOP, {}},
    {"LD R16, 100", Reg(16), Addr(100), kMega16, E::None, Op::LDS, {0x9100, 0x0064}},
    {"LD R16, 65536", Reg(16), Addr(65536), kMega16, E::Range, Op::NOP, {}},
    {"LD X, R1", Ptr(kX), Reg(1), kMega16, E::None, Op::ST_X, {0x921C}},
    {"LD Y+, R1", Inc(kY), Reg(1), kMega16, E::None, Op::ST_YInc, {0x9219}},
    {"LD -Z, R1", Dec(kZ), Reg(1), kMega16, E::None, Op::ST_ZDec, {0x9212}},
    {"LD Z+63, R0", Disp(kZ, 63), Reg(0), kMega16, E::None, Op::STD_Z, {0xAE07}},
    {"LD X+5, R0", Disp(kX, 5), Reg(0), kMega16, E::Syntax, Op::NOP, {}},
    {"LD $60, R31", Addr(0x60), Reg(31), kMega16, E::None, Op::STS, {0x93F0, 0x0060}},
    {"LD #5, R0", Imm(5), Reg(0), kMega16, E::Syntax, Op::NOP, {}},
    {"LD X, Y", Ptr(kX), Ptr(kY), kMega16, E::Syntax, Op::NOP, {}},
    {"LD X, #1", Ptr(kX), Imm(1), kMega16, E::Syntax, Op::NOP, {}},
    {"LD $60, $61", Addr(0x60), Addr(0x61), kMega16, E::Syntax, Op::NOP, {}},
    {"tiny11: LD R16, Z", Reg(16), Ptr(kZ), kTiny11, E::None, Op::LD_Z, {0x8100}},
    {"tiny11: LD Z, R16", Ptr(kZ), Reg(16), kTiny11, E::None, Op::ST_Z, {0x8300}},
    {"tiny11: LD R16, X", Reg(16), Ptr(kX), kTiny11, E::NotSupported, Op::LD_X, {}},
    {"tiny11: LD R16, Y", Reg(16), Ptr(kY), kTiny11, E::NotSupported, Op::LD_Y, {}},
    {"tiny11: LD R16, Z+", Reg(16), Inc(kZ), kTiny11, E::NotSupported, Op::LD_ZInc, {}},
    {"tiny11: LD R16, Z+1", Reg(16), Disp(kZ, 1), kTiny11, E::NotSupported, Op::LDD_Z, {}},
    {"tiny11: LD R16, 100", Reg(16), Addr(100), kTiny11, E::NotSupported, Op::LDS, {}},
    {"tiny11: LD 100, R16", Addr(100), Reg(16), kTiny11, E::NotSupported, Op::STS, {}},
    {"tiny11: range before feature", Reg(16), Disp(kY, 99), kTiny11, E::Range, Op::NOP, {}},
    {"AT8515: LD R16, 100", Reg(16), Addr(100), kAt8515, E::None, Op::LDS, {0x9100, 0x0064}},
};
// clang-format on

TEST(UniversalMove, OperandShapesChooseTheInstruction) {
  for (const MoveCase& c : kMoves) {
    const MoveChoice choice = ChooseMove(c.destination, c.source, c.flags);
    EXPECT_EQ(choice.result.error, c.error) << c.what;
    // A form the CPU lacks is still reported with its instruction, because the operand shapes pick
    // it before the flags are consulted. Syntax, range and register errors come earlier and leave
    // no instruction worth comparing.
    if (c.error == EncodeError::None || c.error == EncodeError::NotSupported) {
      EXPECT_EQ(choice.op, c.op) << c.what;
    }
    // Checked for failures too: a refused move must emit no words.
    EXPECT_EQ(Words(choice.result.code), c.words) << c.what;
  }
}

TEST(UniversalMove, DirectLoadWithoutASymbolLooksLikeAForgottenHash) {
  EXPECT_TRUE(ChooseMove(Reg(16), Addr(100), kMega16).warnNotLdi);
  EXPECT_FALSE(ChooseMove(Reg(16), Addr(100, true), kMega16).warnNotLdi);  // LD R16, counter
  EXPECT_FALSE(ChooseMove(Addr(100), Reg(16), kMega16).warnNotLdi);        // stores never warn
  EXPECT_FALSE(ChooseMove(Reg(16), Imm(100), kMega16).warnNotLdi);
  EXPECT_FALSE(ChooseMove(Reg(16), Addr(-1), kMega16).warnNotLdi);  // the range error ends it
}

// Runs MOV and MOVW words on a register file, to see what a pair move really does.
void Execute(std::array<uint8_t, 32>& regs, const Encoding& code) {
  for (int i = 0; i < code.count; ++i) {
    const uint16_t w = code.words[i];
    // MOV is marked by its top six bits. The destination is the five bits from bit 4 up, while the
    // source is split, with its top bit in bit 9. So 0x2D91 has destination 25 and source 1, and
    // copies R1 to R25.
    if ((w & 0xFC00) == 0x2C00) {
      regs[(w >> 4) & 31] = regs[(w & 15) | ((w >> 5) & 16)];
    } else if ((w & 0xFF00) == 0x0100) {
      // MOVW stores pair numbers in its two nibbles, so each is doubled to give the low register.
      // In 0x01C0 the nibbles are 12 and 0, which copies R1:R0 to R25:R24.
      const uint32_t d = ((w >> 4) & 15) * 2, r = (w & 15) * 2;
      // Copying one half after the other is sound here, because two aligned pairs are either the
      // same or share no register.
      regs[d] = regs[r];
      regs[d + 1] = regs[r + 1];
    } else {
      // FAIL returns from the function, which is why Execute has to be void; the calling test
      // carries on and compares whatever the registers hold.
      FAIL() << "unexpected word " << w;
    }
  }
}

// Pairs are written high register first, so {25, 24} is R25:R24.
struct PairMoveCase {
  const char* what;
  RegisterPair destination;
  RegisterPair source;
  uint32_t flags;
  // Also fixes the expected length: one word with MOVW, two with separate MOVs.
  bool movw;
};

// MOVW needs the feature and an even low register with its odd neighbour above it, in both pairs.
// The overlapping rows force an order on the two MOVs. For R3:R2 from R2:R1 the high half must go
// first, since writing R2 first would lose the byte meant for R3. For R2:R1 from R3:R2 the low
// half must go first.
const PairMoveCase kPairMoves[] = {
    {"R25:R24 <- R1:R0 with MOVW", {25, 24}, {1, 0}, kMega16, true},
    {"R25:R24 <- R1:R0 without MOVW", {25, 24}, {1, 0}, kAt8515, false},
    {"X <- Z", {27, 26}, {31, 30}, kMega16, true},
    {"unaligned destination", {26, 25}, {1, 0}, kMega16, false},
    {"consecutive pair with an even high register", {2, 1}, {4, 3}, kMega16, false},
    {"destination low is the source high", {3, 2}, {2, 1}, kMega16, false},
    {"destination low is the source high, aligned pair", {25, 24}, {24, 23}, kMega16, false},
    {"destination high is the source low", {2, 1}, {3, 2}, kMega16, false},
    {"destination high is the source low, no MOVW", {25, 24}, {26, 25}, kAt8515, false},
    {"unrelated halves", {17, 5}, {9, 30}, kMega16, false},
    {"destination low is the source high, apart", {9, 30}, {30, 4}, kMega16, false},
    {"same pair", {21, 20}, {21, 20}, kAt8515, false},
};

TEST(WordMove, PairMovesLeaveTheSourceValueInTheDestination) {
  for (const PairMoveCase& c : kPairMoves) {
    std::array<uint8_t, 32> regs;
    // Every register gets a different byte, 0xA0 for R0 up to 0xBF for R31, so a copy from the
    // wrong register shows up.
    for (uint32_t i = 0; i < 32; ++i) regs[i] = static_cast<uint8_t>(0xA0 + i);
    // Saved before the moves run, because an overlapping destination overwrites part of the
    // source.
    const uint8_t high = regs[c.source.high], low = regs[c.source.low];
    // The last argument says whether the line follows a skip instruction.
    const WordMoveChoice choice = ChooseWordMove(c.destination, {.pair = c.source}, c.flags, false);
    ASSERT_TRUE(choice.result.ok()) << c.what;
    EXPECT_EQ(choice.usesMovw, c.movw) << c.what;
    EXPECT_EQ(choice.result.code.count, c.movw ? 1 : 2) << c.what;
    Execute(regs, choice.result.code);
    EXPECT_EQ(regs[c.destination.high], high) << c.what;
    EXPECT_EQ(regs[c.destination.low], low) << c.what;
  }
}

TEST(WordMove, DocumentedWords) {
  EXPECT_EQ(Words(ChooseWordMove({25, 24}, {.pair = {1, 0}}, kMega16, false).result.code),
            (std::vector<uint16_t>{0x01C0}));
  // Without overlap the low half is moved first: R24 from R0, then R25 from R1.
  EXPECT_EQ(Words(ChooseWordMove({25, 24}, {.pair = {1, 0}}, kAt8515, false).result.code),
            (std::vector<uint16_t>{0x2D80, 0x2D91}));
  // Two LDI instructions, low byte first: 0x34 into R26, then 0x12 into R27.
  EXPECT_EQ(Words(ChooseWordMove(PointerPair(kX), Immediate(0x1234), kMega16, false).result.code),
            (std::vector<uint16_t>{0xE3A4, 0xE1B2}));
}

// R1:R0 from R0:R1 has no working order: whichever MOV runs first destroys the byte the other
// still needs. The move is refused instead of borrowing a third register.
TEST(WordMove, ExchangingTheHalvesIsRefused) {
  const WordMoveChoice swap = ChooseWordMove({1, 0}, {.pair = {0, 1}}, kMega16, false);
  EXPECT_EQ(swap.result.error, EncodeError::InvalidRegister);
  EXPECT_EQ(swap.result.code.count, 0);
}

// LDI reaches only R16 to R31. The three cases put both halves, then only the low one, then only
// the high one below R16, so each half has to be checked separately.
TEST(WordMove, ImmediateNeedsUpperRegisters) {
  EXPECT_EQ(ChooseWordMove({15, 14}, Immediate(1), kMega16, false).result.error,
            EncodeError::InvalidRegister);
  EXPECT_EQ(ChooseWordMove({17, 15}, Immediate(1), kMega16, false).result.error,
            EncodeError::InvalidRegister);
  EXPECT_EQ(ChooseWordMove({15, 17}, Immediate(1), kMega16, false).result.error,
            EncodeError::InvalidRegister);
}

// A skip passes over a single instruction, so the second half of a two-instruction move would
// still run. Both ways of producing two instructions are tried, the immediate and the pair of
// MOVs.
TEST(WordMove, TwoWordFormsAfterASkipEmitNothing) {
  const WordMoveChoice immediate = ChooseWordMove({17, 16}, Immediate(1), kMega16, true);
  EXPECT_EQ(immediate.result.error, EncodeError::IllegalSkip);
  EXPECT_EQ(immediate.result.code.count, 0);
  const WordMoveChoice moves = ChooseWordMove({25, 24}, {.pair = {1, 0}}, kAt8515, true);
  EXPECT_EQ(moves.result.error, EncodeError::IllegalSkip);
  EXPECT_EQ(moves.result.code.count, 0);
  const WordMoveChoice movw = ChooseWordMove({25, 24}, {.pair = {1, 0}}, kMega16, true);
  EXPECT_TRUE(movw.result.ok());  // one word can be skipped
  EXPECT_EQ(movw.result.code.count, 1);
}

TEST(PairSyntax, LdwOperands) {
  RegisterPair pair;
  EXPECT_EQ(LdwOperandPair(17, 16, pair), EncodeError::None);
  EXPECT_EQ(pair.high, 17u);
  EXPECT_EQ(pair.low, 16u);
  EXPECT_EQ(LdwOperandPair(3, 9, pair), EncodeError::None);  // any two registers
  // A single register does not name a pair for LDW, while MOVW accepts one if it is even.
  EXPECT_EQ(LdwOperandPair(17, std::nullopt, pair), EncodeError::Syntax);
}

// A lone even register stands for the pair it begins, so 24 means R25:R24. With two registers the
// first must be odd and the second one below it; R2:R1 is adjacent but fails because its low
// register is odd.
TEST(PairSyntax, MovwOperands) {
  struct Case {
    uint32_t first;
    std::optional<uint32_t> second;
    EncodeError error;
    uint32_t low;
  };
  const Case cases[] = {
      {1, 0, EncodeError::None, 0},
      {31, 30, EncodeError::None, 30},
      {24, std::nullopt, EncodeError::None, 24},
      {25, std::nullopt, EncodeError::Syntax, 0},
      {2, 1, EncodeError::Syntax, 0},
      {3, 0, EncodeError::Syntax, 0},
      {0, 1, EncodeError::Syntax, 0},
  };
  for (const Case& c : cases) {
    // Starts at a number that is no register, so an accepted case passes only if the call really
    // stores the low register.
    uint32_t low = 99;
    EXPECT_EQ(MovwOperandLow(c.first, c.second, low), c.error) << c.first;
    if (c.error == EncodeError::None) {
      EXPECT_EQ(low, c.low) << c.first;
    }
  }
}

// EncodeMovw takes the low register of each pair. X from Z passes 26 and 30, which are halved to
// 13 and 15 and give 0x01DF.
TEST(PairSyntax, MovwNeedsTheFeature) {
  EXPECT_EQ(Words(EncodeMovw(24, 0, kMega16).code), (std::vector<uint16_t>{0x01C0}));
  EXPECT_EQ(Words(EncodeMovw(PointerPair(kX).low, PointerPair(kZ).low, kMega16).code),
            (std::vector<uint16_t>{0x01DF}));
  EXPECT_EQ(EncodeMovw(24, 0, kAt8515).error, EncodeError::NotSupported);
}

}  // namespace
}  // namespace assembler
