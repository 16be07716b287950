/*
 * Checks the AVR instruction encoder from several sides, with constant tables as the source of
 * most cases. An Op with its Operands goes through Encode, and the resulting words are compared
 * either with what avr-objdump reads back from them or with fixed hexadecimal words; refused
 * operands must give a particular error and no words. Other tests walk InstructionRows() itself to
 * check opcode bits, feature bits and the skip and flow flags. The rest call the helpers around
 * Encode directly: feature gating by part preset, register pairs, push and pop lists, values from
 * expressions, set and clear masks, and port directions. The tests share constant tables but no
 * changing state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "assembler/InstructionSet.h"
#include "avr_objdump.h"

namespace assembler {
namespace {

// Pairs an instruction with the text expected back from the disassembler. The text can use another
// mnemonic than the Op, since several instructions share one encoding: LSL r17 reads back as "add
// r17, r17", BSET with bit 3 as "sev", and SIPC as "sbic".
struct FormCase {
  // Also collected into a set by the round-trip test, so an Op absent from the table is noticed
  // there.
  Op op;
  // Offsets and targets are in bytes, not words. A relative offset counts from the following
  // instruction, so -2 is a jump to itself.
  Operands operands;
  // Compared as a whole string, so the spacing, the hex digit case and the sign in ".+2" must
  // match what DisassembleWords returns.
  std::string_view objdump;
};

// One row per instruction form; operands are chosen so that swapped or shifted fields show.
const FormCase kForms[] = {
    {Op::NOP, {}, "nop"},
    {Op::CLC, {}, "clc"},
    {Op::CLZ, {}, "clz"},
    {Op::CLN, {}, "cln"},
    {Op::CLV, {}, "clv"},
    {Op::CLS, {}, "cls"},
    {Op::CLH, {}, "clh"},
    {Op::CLT, {}, "clt"},
    {Op::CLI, {}, "cli"},
    {Op::SEC, {}, "sec"},
    {Op::SEZ, {}, "sez"},
    {Op::SEN, {}, "sen"},
    {Op::SEV, {}, "sev"},
    {Op::SES, {}, "ses"},
    {Op::SEH, {}, "seh"},
    {Op::SET, {}, "set"},
    {Op::SEI, {}, "sei"},
    {Op::SLEEP, {}, "sleep"},
    {Op::WDR, {}, "wdr"},
    {Op::RET, {}, "ret"},
    {Op::RETI, {}, "reti"},
    {Op::IJMP, {}, "ijmp"},
    {Op::ICALL, {}, "icall"},
    {Op::EIJMP, {}, "eijmp"},
    {Op::EICALL, {}, "eicall"},
    {Op::BREAK, {}, "break"},
    {Op::SPM, {}, "spm"},
    {Op::LPM, {}, "lpm"},
    {Op::ELPM, {}, "elpm"},
    {Op::COM, {.d = 19}, "com r19"},
    {Op::NEG, {.d = 2}, "neg r2"},
    {Op::SWAP, {.d = 31}, "swap r31"},
    {Op::ASR, {.d = 16}, "asr r16"},
    {Op::LSR, {.d = 7}, "lsr r7"},
    {Op::ROR, {.d = 24}, "ror r24"},
    {Op::INC, {.d = 29}, "inc r29"},
    {Op::DEC, {.d = 1}, "dec r1"},
    {Op::PUSH, {.d = 27}, "push r27"},
    {Op::POP, {.d = 0}, "pop r0"},
    {Op::LPM_Z, {.d = 16}, "lpm r16, Z"},
    {Op::LPM_ZInc, {.d = 3}, "lpm r3, Z+"},
    {Op::ELPM_Z, {.d = 20}, "elpm r20, Z"},
    {Op::ELPM_ZInc, {.d = 31}, "elpm r31, Z+"},
    {Op::LD_X, {.d = 5}, "ld r5, X"},
    {Op::LD_XInc, {.d = 6}, "ld r6, X+"},
    {Op::LD_XDec, {.d = 7}, "ld r7, -X"},
    {Op::LD_Y, {.d = 8}, "ld r8, Y"},
    {Op::LD_YInc, {.d = 9}, "ld r9, Y+"},
    {Op::LD_YDec, {.d = 10}, "ld r10, -Y"},
    {Op::LD_Z, {.d = 11}, "ld r11, Z"},
    {Op::LD_ZInc, {.d = 12}, "ld r12, Z+"},
    {Op::LD_ZDec, {.d = 13}, "ld r13, -Z"},
    {Op::ST_X, {.d = 14}, "st X, r14"},
    {Op::ST_XInc, {.d = 15}, "st X+, r15"},
    {Op::ST_XDec, {.d = 16}, "st -X, r16"},
    {Op::ST_Y, {.d = 17}, "st Y, r17"},
    {Op::ST_YInc, {.d = 18}, "st Y+, r18"},
    {Op::ST_YDec, {.d = 19}, "st -Y, r19"},
    {Op::ST_Z, {.d = 20}, "st Z, r20"},
    {Op::ST_ZInc, {.d = 21}, "st Z+, r21"},
    {Op::ST_ZDec, {.d = 22}, "st -Z, r22"},
    {Op::LDD_Y, {.d = 16, .q = 5}, "ldd r16, Y+5"},
    {Op::LDD_Z, {.d = 30, .q = 42}, "ldd r30, Z+42"},
    {Op::STD_Y, {.d = 1, .q = 25}, "std Y+25, r1"},
    {Op::STD_Z, {.d = 0, .q = 63}, "std Z+63, r0"},
    {Op::LDS, {.d = 16, .address = 0x0064}, "lds r16, 0x0064"},
    {Op::STS, {.d = 31, .address = 0xFFFF}, "sts 0xFFFF, r31"},
    {Op::ADD, {.d = 17, .r = 30}, "add r17, r30"},
    {Op::ADC, {.d = 0, .r = 31}, "adc r0, r31"},
    {Op::SUB, {.d = 16, .r = 15}, "sub r16, r15"},
    {Op::SBC, {.d = 2, .r = 3}, "sbc r2, r3"},
    {Op::AND, {.d = 4, .r = 20}, "and r4, r20"},
    {Op::OR, {.d = 31, .r = 0}, "or r31, r0"},
    {Op::EOR, {.d = 5, .r = 6}, "eor r5, r6"},
    {Op::MOV, {.d = 24, .r = 1}, "mov r24, r1"},
    {Op::CP, {.d = 7, .r = 8}, "cp r7, r8"},
    {Op::CPC, {.d = 9, .r = 10}, "cpc r9, r10"},
    {Op::CPSE, {.d = 11, .r = 27}, "cpse r11, r27"},
    {Op::MUL, {.d = 12, .r = 13}, "mul r12, r13"},
    {Op::LSL, {.d = 17}, "add r17, r17"},
    {Op::ROL, {.d = 18}, "adc r18, r18"},
    {Op::CLR, {.d = 19}, "eor r19, r19"},
    {Op::TST, {.d = 20}, "and r20, r20"},
    {Op::ANDI, {.d = 16, .k = 0xF0}, "andi r16, 0xF0"},
    {Op::ORI, {.d = 17, .k = 0x0F}, "ori r17, 0x0F"},
    {Op::LDI, {.d = 31, .k = 0xA5}, "ldi r31, 0xA5"},
    {Op::CPI, {.d = 20, .k = 0x3C}, "cpi r20, 0x3C"},
    {Op::SBCI, {.d = 21, .k = 0x01}, "sbci r21, 0x01"},
    {Op::SUBI, {.d = 22, .k = 0x80}, "subi r22, 0x80"},
    {Op::SER, {.d = 23}, "ldi r23, 0xFF"},
    {Op::ADIW, {.k = 63, .pair = 1}, "adiw r26, 0x3f"},
    {Op::SBIW, {.k = 17, .pair = 3}, "sbiw r30, 0x11"},
    {Op::BSET, {.bit = 3}, "sev"},
    {Op::BCLR, {.bit = 6}, "clt"},
    {Op::BLD, {.d = 5, .bit = 7}, "bld r5, 7"},
    {Op::BST, {.d = 31, .bit = 0}, "bst r31, 0"},
    {Op::SBRC, {.d = 16, .bit = 3}, "sbrc r16, 3"},
    {Op::SBRS, {.d = 1, .bit = 6}, "sbrs r1, 6"},
    {Op::CBI, {.bit = 7, .io = 0x1F}, "cbi 0x1f, 7"},
    {Op::SBI, {.bit = 0, .io = 0x00}, "sbi 0x00, 0"},
    {Op::SBIC, {.bit = 3, .io = 0x16}, "sbic 0x16, 3"},
    {Op::SBIS, {.bit = 1, .io = 0x05}, "sbis 0x05, 1"},
    {Op::SIPC, {.bit = 2, .io = 0x10}, "sbic 0x10, 2"},
    {Op::SIPS, {.bit = 4, .io = 0x11}, "sbis 0x11, 4"},
    {Op::SOPC, {.bit = 5, .io = 0x12}, "sbic 0x12, 5"},
    {Op::SOPS, {.bit = 6, .io = 0x13}, "sbis 0x13, 6"},
    {Op::IN, {.d = 16, .io = 0x3F}, "in r16, 0x3f"},
    {Op::OUT, {.r = 31, .io = 0x2A}, "out 0x2a, r31"},
    {Op::MULS, {.d = 16, .r = 31}, "muls r16, r31"},
    {Op::MULSU, {.d = 23, .r = 16}, "mulsu r23, r16"},
    {Op::FMUL, {.d = 17, .r = 18}, "fmul r17, r18"},
    {Op::FMULS, {.d = 19, .r = 20}, "fmuls r19, r20"},
    {Op::FMULSU, {.d = 21, .r = 22}, "fmulsu r21, r22"},
    {Op::MOVW, {.d = 24, .r = 2}, "movw r24, r2"},
    {Op::RJMP, {.offset = -2}, "rjmp .-2"},
    {Op::RCALL, {.offset = 4094}, "rcall .+4094"},
    {Op::JMP, {.target = 0x1234}, "jmp 0x1234"},
    {Op::CALL, {.target = 0x7FFFFE}, "call 0x7ffffe"},
    {Op::BCS, {.offset = -128}, "brcs .-128"},
    {Op::BEQ, {.offset = 126}, "breq .+126"},
    {Op::BMI, {.offset = 2}, "brmi .+2"},
    {Op::BVS, {.offset = -4}, "brvs .-4"},
    {Op::BLT, {.offset = 8}, "brlt .+8"},
    {Op::BHS, {.offset = 10}, "brhs .+10"},
    {Op::BTS, {.offset = 12}, "brts .+12"},
    {Op::BIE, {.offset = 14}, "brie .+14"},
    {Op::BCC, {.offset = 16}, "brcc .+16"},
    {Op::BNE, {.offset = 0}, "brne .+0"},
    {Op::BPL, {.offset = -20}, "brpl .-20"},
    {Op::BVC, {.offset = 22}, "brvc .+22"},
    {Op::BGE, {.offset = 24}, "brge .+24"},
    {Op::BHC, {.offset = 26}, "brhc .+26"},
    {Op::BTC, {.offset = 28}, "brtc .+28"},
    {Op::BID, {.offset = 30}, "brid .+30"},
    {Op::BBS, {.bit = 5, .offset = 32}, "brhs .+32"},
    {Op::BBC, {.bit = 0, .offset = -32}, "brcc .-32"},
};

// Sixteen bits, matching the range walked by the loop in EachRowNeedsExactlyItsFeatureBits.
// Encoding tests pass this mask so that a refusal comes from the operands and not from the CPU.
constexpr uint32_t kAllFeatures = 0xFFFF;

// An opcode bit inside an operand field would read as set whatever the operand was, so an operand
// of 0 there could not be encoded.
TEST(InstructionRows, OpcodesLeaveTheOperandFieldsClear) {
  for (const InstructionRow& row : InstructionRows())
    EXPECT_EQ(row.opcode & OperandMask(row.format), 0) << row.Mnemonic;
}

// Sends the largest bit patterns through Build, which takes operands that Encode refuses, such as
// k = 0xFF for ADIW or an odd register for MOVW. Offset -2 is -1 in words, so its field is all
// ones, and target 0x7FFFFE is word address 0x3FFFFF, which is 22 ones.
TEST(InstructionRows, OperandsStayInsideTheirFields) {
  // All-ones operands must not reach the opcode bits of any row.
  const Operands ones{.d = 31,
                      .r = 31,
                      .k = 0xFF,
                      .bit = 7,
                      .io = 63,
                      .pair = 3,
                      .q = 63,
                      .address = 0xFFFF,
                      .offset = -2,
                      .target = 0x7FFFFE};
  // The same operands serve every row, since a format reads just the fields it has.
  for (const InstructionRow& row : InstructionRows()) {
    // The first word is enough: where there is a second one, as in LDS or JMP, it holds address
    // bits and no opcode bits.
    const uint16_t word = Build(row.op, ones).words[0];
    // Masking out the operand bits on both sides leaves the fixed bits, which must equal the row's
    // opcode exactly. A value spilling out of its field would change one of them.
    EXPECT_EQ(word & ~OperandMask(row.format), row.opcode & ~OperandMask(row.format))
        << row.Mnemonic;
  }
}

// Encodes the whole table into one stream, disassembles it once and then looks each form up by its
// byte offset. One run of the external tool therefore serves all the cases.
TEST(InstructionForms, EveryFormDisassemblesAsExpected) {
  // The skip also drops the coverage check further down, so on a machine without the tool a new
  // row with no case goes unnoticed.
  if (!vesk_test::HaveAvrObjdump()) GTEST_SKIP() << "avr-objdump not installed";
  std::vector<uint16_t> words;
  std::vector<uint32_t> offsets;
  // A set, so two cases for the same Op count once and cannot make up for an Op that has none.
  std::set<Op> covered;
  for (const FormCase& form : kForms) {
    const EncodeResult result = Encode(form.op, form.operands, kAllFeatures);
    // A form that emitted nothing would leave its recorded offset pointing at the next form's
    // words, so the test stops here and names the culprit.
    ASSERT_TRUE(result.ok()) << form.objdump << ": " << ErrorCode(result.error);
    // The length announced by the format must agree with the words really emitted.
    ASSERT_EQ(result.code.count, WordCount(Row(form.op).format)) << form.objdump;
    // Taken before the words are appended, so it is where this form starts. The factor 2 turns a
    // word index into the byte address used by the listing. The offset cannot be computed from the
    // table index, because LDS, STS, JMP and CALL take 4 bytes and push the later forms on.
    offsets.push_back(static_cast<uint32_t>(words.size() * 2));
    for (int i = 0; i < result.code.count; ++i) words.push_back(result.code.words[i]);
    covered.insert(form.op);
  }
  // Adding an instruction row without a line in kForms fails here.
  EXPECT_EQ(covered.size(), InstructionRows().size()) << "a row has no case in the table";
  const auto listing = vesk_test::DisassembleWords(words);
  ASSERT_TRUE(listing.has_value());
  for (std::size_t i = 0; i < std::size(kForms); ++i) {
    // If an earlier word were decoded with the wrong length, the listing would have no entry at
    // this address.
    const auto it = listing->find(offsets[i]);
    ASSERT_NE(it, listing->end()) << kForms[i].objdump;
    EXPECT_EQ(it->second, kForms[i].objdump);
  }
}

// Expected words in emission order, with the second word present for LDS and JMP. For example, JMP
// to byte 0x1234 is word address 0x091A, giving 0x940C then 0x091A. SBIC with I/O 0x16 and bit 3
// packs 10110 and 011 into the low byte, 0xB3, giving 0x99B3.
struct WordCase {
  const char* what;
  Op op;
  Operands operands;
  std::vector<uint16_t> words;
};

// The words of the dialect's documented examples.
const WordCase kWordCases[] = {
    {"SBIC $36, #3 on a part with IOBase 32", Op::SBIC, {.bit = 3, .io = 0x16}, {0x99B3}},
    {"LPM R16, Z+", Op::LPM_ZInc, {.d = 16}, {0x9105}},
    {"LPM", Op::LPM, {}, {0x95C8}},
    {"LD R16, Y+5", Op::LDD_Y, {.d = 16, .q = 5}, {0x810D}},
    {"LD Z+63, R0", Op::STD_Z, {.d = 0, .q = 63}, {0xAE07}},
    {"LD R16, 100", Op::LDS, {.d = 16, .address = 100}, {0x9100, 0x0064}},
    {"JMP $1234", Op::JMP, {.target = 0x1234}, {0x940C, 0x091A}},
    {"JMP to the top of 8 MB", Op::JMP, {.target = 0x7FFFFE}, {0x95FD, 0xFFFF}},
    {"RJMP to the next instruction", Op::RJMP, {.offset = 0}, {0xC000}},
    {"RJMP to itself", Op::RJMP, {.offset = -2}, {0xCFFF}},
    {"MOV R16, #5 as LDI", Op::LDI, {.d = 16, .k = 5}, {0xE005}},
    {"PUSH R0", Op::PUSH, {.d = 0}, {0x920F}},
    {"IN R16, $36 on IOBase 32", Op::IN, {.d = 16, .io = 0x16}, {0xB306}},
    {"OUT $3F+32, R0", Op::OUT, {.r = 0, .io = 0x3F}, {0xBE0F}},
};

// Needs no external tool, so these encodings are checked even where the disassembly test is
// skipped.
TEST(InstructionForms, DocumentedExamplesGiveTheirWords) {
  for (const WordCase& c : kWordCases) {
    const EncodeResult result = Encode(c.op, c.operands, kAllFeatures);
    ASSERT_TRUE(result.ok()) << c.what;
    // Copies just the first count words, so an unused second element does not take part in the
    // comparison.
    EXPECT_EQ(std::vector<uint16_t>(result.code.words.begin(),
                                    result.code.words.begin() + result.code.count),
              c.words)
        << c.what;
  }
}

// An operand set that must be refused, with the exact error, because the code chosen depends on
// the instruction and not just on the kind of mistake.
struct RangeCase {
  const char* what;
  Op op;
  Operands operands;
  EncodeError error;
};

// Many rows lie one step past a limit. RJMP has a signed 12-bit word offset, at most 2047 words or
// 4094 bytes, so 4096 fails, as does -4098 below -4096. Similar mistakes keep different codes: an
// odd offset is Range for RJMP but Alignment for BBS, and an I/O number too large is Address for
// IN but Range for SBI.
const RangeCase kRangeCases[] = {
    {"LDI to a low register", Op::LDI, {.d = 15}, EncodeError::InvalidRegister},
    {"SER to a low register", Op::SER, {.d = 0}, EncodeError::InvalidRegister},
    {"MULS with R15", Op::MULS, {.d = 16, .r = 15}, EncodeError::InvalidRegister},
    {"FMUL with R24", Op::FMUL, {.d = 16, .r = 24}, EncodeError::InvalidRegister},
    {"MULSU with R8", Op::MULSU, {.d = 8, .r = 16}, EncodeError::InvalidRegister},
    {"ADIW #64", Op::ADIW, {.k = 64, .pair = 0}, EncodeError::Range},
    {"ADIW on pair 4", Op::ADIW, {.k = 1, .pair = 4}, EncodeError::Internal},
    {"SBI on I/O 32", Op::SBI, {.bit = 0, .io = 32}, EncodeError::Range},
    {"SBIC bit 8", Op::SBIC, {.bit = 8, .io = 1}, EncodeError::Range},
    {"IN from I/O 64", Op::IN, {.d = 0, .io = 64}, EncodeError::Address},
    {"OUT to I/O 64", Op::OUT, {.r = 0, .io = 64}, EncodeError::Address},
    {"BLD bit 8", Op::BLD, {.d = 0, .bit = 8}, EncodeError::Range},
    {"LDD displacement 64", Op::LDD_Y, {.d = 0, .q = 64}, EncodeError::Range},
    {"LDS above 64 KB", Op::LDS, {.d = 0, .address = 0x10000}, EncodeError::Range},
    {"MOVW of an odd register", Op::MOVW, {.d = 25, .r = 0}, EncodeError::Syntax},
    {"RJMP past 4 KB", Op::RJMP, {.offset = 4096}, EncodeError::Range},
    {"RJMP below -4 KB", Op::RJMP, {.offset = -4098}, EncodeError::Range},
    {"RJMP odd offset", Op::RJMP, {.offset = 3}, EncodeError::Range},
    {"JMP odd target", Op::JMP, {.target = 0x101}, EncodeError::Alignment},
    {"JMP above 8 MB", Op::JMP, {.target = 0x800000}, EncodeError::Range},
    {"BBS past 127", Op::BBS, {.bit = 0, .offset = 128}, EncodeError::Range},
    {"BBS odd offset", Op::BBS, {.bit = 0, .offset = 5}, EncodeError::Alignment},
    {"register 32", Op::COM, {.d = 32}, EncodeError::InvalidRegister},
};

TEST(InstructionForms, OutOfRangeOperandsGiveTheirCodes) {
  for (const RangeCase& c : kRangeCases) {
    const EncodeResult result = Encode(c.op, c.operands, kAllFeatures);
    EXPECT_EQ(result.error, c.error) << c.what;
    // A refused instruction leaves a count of 0, so a caller appending count words adds nothing.
    EXPECT_EQ(result.code.count, 0) << c.what;
  }
}

// The counterpart of kRangeCases: values on the limit itself must pass, which catches a comparison
// that is off by one. Just success is checked here, not the words.
TEST(InstructionForms, EdgesOfTheRangesStillEncode) {
  // Fields left out keep their defaults, so each entry names what is being pushed to its edge. For
  // BEQ, the signed 7-bit word offset runs from -64 to 63, which is -128 to 126 in bytes.
  const std::pair<Op, Operands> edges[] = {
      {Op::RJMP, {.offset = 4094}},    {Op::RJMP, {.offset = -4096}},
      {Op::BEQ, {.offset = 126}},      {Op::BEQ, {.offset = -128}},
      {Op::LDD_Z, {.q = 63}},          {Op::ADIW, {.k = 63, .pair = 3}},
      {Op::CBI, {.io = 31}},           {Op::IN, {.io = 63}},
      {Op::MULSU, {.d = 23, .r = 23}}, {Op::LDI, {.d = 16}},
      {Op::JMP, {.target = 0x7FFFFE}},
  };
  for (const auto& [op, operands] : edges)
    EXPECT_TRUE(Encode(op, operands, kAllFeatures).ok()) << Row(op).Mnemonic;
}

// Checks both directions: a row's own bits are sufficient, and each one is necessary. For a row
// with feature 0x0006, the inner loop would try 0xFFFD and 0xFFFB, and both must be refused, so
// having one of two needed bits is not enough.
TEST(FeatureGating, EachRowNeedsExactlyItsFeatureBits) {
  for (const InstructionRow& row : InstructionRows()) {
    // A row with feature 0 is tested here against a CPU with no features at all, and must be
    // accepted.
    EXPECT_EQ(CheckFeature(row.op, row.feature), EncodeError::None) << row.Mnemonic;
    // The counter is wider than the 16 bits it walks, so after 0x8000 it becomes 0x10000 and the
    // loop ends. In a 16-bit type it would wrap to 0 and never stop.
    for (uint32_t bit = 1; bit <= 0x8000; bit <<= 1) {
      if (!(row.feature & bit)) continue;
      EXPECT_EQ(CheckFeature(row.op, kAllFeatures & ~bit), EncodeError::NotSupported)
          << row.Mnemonic;
    }
  }
}

// One question to a part preset: do its CPUFlags admit this instruction form?
struct GateCase {
  std::string_view part;
  Op op;
  bool allowed;
};

// Accepted and refused forms are mixed, so a gate that always gives the same answer fails. Forms
// of one mnemonic are gated separately: ATTINY11 has LD_Z but not LD_X.
const GateCase kGateCases[] = {
    {"ATTINY11", Op::LD_Z, true},     {"ATTINY11", Op::LD_X, false},
    {"ATTINY11", Op::LPM, false},     {"ATTINY11", Op::PUSH, false},
    {"ATTINY11", Op::ADIW, false},    {"ATTINY11", Op::IJMP, false},
    {"ATTINY11", Op::ST_ZInc, false}, {"ATTINY11", Op::MOV, true},
    {"AT8515", Op::ADIW, true},       {"AT8515", Op::MOVW, false},
    {"AT8515", Op::MUL, false},       {"AT8515", Op::LPM_Z, false},
    {"AT8515", Op::LDS, true},        {"AT8515", Op::JMP, false},
    {"AT8515", Op::SPM, false},       {"ATTINY13", Op::MOVW, true},
    {"ATTINY13", Op::LPM_ZInc, true}, {"ATTINY13", Op::BREAK, true},
    {"ATTINY13", Op::MUL, false},     {"ATTINY85", Op::BREAK, false},
    {"ATTINY85", Op::CALL, false},    {"ATMEGA8", Op::FMUL, true},
    {"ATMEGA8", Op::ELPM, true},      {"ATMEGA8", Op::EIJMP, false},
    {"ATMEGA8", Op::BREAK, false},    {"ATMEGA16", Op::BREAK, true},
    {"ATMEGA2560", Op::BREAK, false}, {"ATMEGA2560", Op::EICALL, true},
    {"ATMEGA128", Op::EIJMP, false},  {"ATMEGA128", Op::ELPM_ZInc, true},
};

TEST(FeatureGating, SmallPartsRefuseWhatTheyLack) {
  for (const GateCase& c : kGateCases) {
    const PartPreset* part = FindPreset(c.part);
    // Stops the test on an unknown part name, since the pointer is dereferenced next.
    ASSERT_NE(part, nullptr) << c.part;
    EXPECT_EQ(CheckFeature(c.op, part->CPUFlags) == EncodeError::None, c.allowed)
        << c.part << " " << Row(c.op).Mnemonic;
  }
}

// Both registers are below r16, which MULS refuses with InvalidRegister when the feature is
// present. Getting NotSupported shows that the feature is checked before the operands.
TEST(FeatureGating, MissingFeatureEmitsNothingWhateverTheOperands) {
  const EncodeResult result = Encode(Op::MULS, {.d = 3, .r = 4}, FindPreset("AT8515")->CPUFlags);
  EXPECT_EQ(result.error, EncodeError::NotSupported);
  EXPECT_EQ(result.code.count, 0);
}

// INC, DEC and TST on a pair become ADIW by 1, SBIW by 1 and SBIW by 0; subtracting 0 leaves the
// pair unchanged but sets the flags. The pair number goes in bits 4 and 5: INC of pair 1 is 0x9600
// + 0x10 + 1 = 0x9611.
TEST(PairForms, IncDecTstOfAPointerPair) {
  const uint32_t mega16 = FindPreset("ATMEGA16")->CPUFlags;
  const uint32_t at8515 = FindPreset("AT8515")->CPUFlags;
  const uint32_t tiny11 = FindPreset("ATTINY11")->CPUFlags;
  EXPECT_EQ(EncodePairStep(Op::INC, 1, mega16).code.words[0], 0x9611);  // INC X
  EXPECT_EQ(EncodePairStep(Op::INC, 1, at8515).code.words[0], 0x9611);
  EXPECT_EQ(EncodePairStep(Op::DEC, 2, mega16).code.words[0], 0x9721);  // SBIW Y, 1
  EXPECT_EQ(EncodePairStep(Op::TST, 3, mega16).code.words[0], 0x9730);  // SBIW Z, 0
  // ATTINY11 lacks ADIW, as kGateCases also expects, so the pair forms built on it are refused
  // too.
  EXPECT_EQ(EncodePairStep(Op::INC, 1, tiny11).error, EncodeError::NotSupported);
  EXPECT_EQ(EncodePairStep(Op::DEC, 1, tiny11).error, EncodeError::NotSupported);
}

TEST(PairForms, RegistersOfPairsAndPointers) {
  // 9 is no valid pair number, so the first comparison, which expects 0, passes only if the
  // function really wrote its result.
  uint32_t pair = 9;
  // The low registers of the four pairs, mapped by (reg - 24) / 2 to 0 through 3; r30 gives 3.
  for (uint32_t reg : {24u, 26u, 28u, 30u}) {
    EXPECT_EQ(PairOfRegister(reg, pair), EncodeError::None);
    EXPECT_EQ(pair, (reg - 24) / 2);
  }
  // The high half of a pair cannot name it. Without a test for even numbers, r25 would divide down
  // to pair 0 and be accepted.
  for (uint32_t reg : {0u, 16u, 23u, 25u, 27u, 31u})
    EXPECT_EQ(PairOfRegister(reg, pair), EncodeError::InvalidRegister) << reg;
  EXPECT_EQ(PointerPair(1).low, 26u);
  EXPECT_EQ(PointerPair(1).high, 27u);
  EXPECT_EQ(PointerPair(3).low, 30u);
  RegisterPair regs;
  // Pair 4 would begin at r32, which does not exist. After the refusal, regs.low still has to read
  // 24, the low register of pair 0.
  EXPECT_EQ(PairRegisters(4, regs), EncodeError::Internal);
  EXPECT_EQ(regs.low, 24u);
}

// The stack returns the last byte first, so POP must take the registers in the reverse order of
// PUSH. With the same order in both, a saved pointer would come back with its bytes swapped.
TEST(RegisterLists, PairsPushHighFirstAndPopLowFirst) {
  // With isPair set, value is a pair number, so 1 means r27:r26. Without it, value is a plain
  // register number, as in the single PUSH of r0 below.
  const Encoding push = ListRegisterWords(Op::PUSH, {.isPair = true, .value = 1});
  EXPECT_EQ(push, (Encoding{{0x93BF, 0x93AF}, 2}));  // PUSH R27, PUSH R26
  const Encoding pop = ListRegisterWords(Op::POP, {.isPair = true, .value = 1});
  EXPECT_EQ(pop, (Encoding{{0x91AF, 0x91BF}, 2}));  // POP R26, POP R27
  EXPECT_EQ(ListRegisterWords(Op::PUSH, {.value = 0}), (Encoding{{0x920F, 0}, 1}));
}

// An AVR skip passes over one instruction, and each word of a push or pop list is an instruction
// of its own. From two words on, the rest of the list would still run, so the limit lies between 1
// and 2, and it matters only directly after a skip.
TEST(RegisterLists, SeveralWordsAfterASkipCannotBeSkipped) {
  EXPECT_EQ(MultiWordSkipError(true, 3), EncodeError::IllegalSkip);  // PUSH X, R0 after SBRC
  EXPECT_EQ(MultiWordSkipError(true, 2), EncodeError::IllegalSkip);
  EXPECT_EQ(MultiWordSkipError(true, 1), EncodeError::None);
  EXPECT_EQ(MultiWordSkipError(false, 3), EncodeError::None);
}

// A row for the checkers that turn a signed expression value into an unsigned operand.
struct ValueCheckCase {
  const char* what;
  // The four-byte signed input matters: negative and oversized values must reach the checker
  // whole.
  EncodeError (*check)(int32_t, uint32_t&);
  int32_t value;
  EncodeError error;
  uint32_t result;
};

// Range has to be judged before any narrowing. Displacement -1 cut to six bits would be 63, and
// address 65536 cut to 16 bits would be 0, both of which look valid.
const ValueCheckCase kValueChecks[] = {
    {"bit 0", CheckBitNumber, 0, EncodeError::None, 0},
    {"bit 7", CheckBitNumber, 7, EncodeError::None, 7},
    {"bit 8", CheckBitNumber, 8, EncodeError::Range, 0},
    {"bit -1 (low byte 255)", CheckBitNumber, -1, EncodeError::Range, 0},
    {"bit 264 (low byte 8, above 127)", CheckBitNumber, 264, EncodeError::Range, 0},
    {"imm6 63", CheckImm6, 63, EncodeError::None, 63},
    {"imm6 64", CheckImm6, 64, EncodeError::Range, 0},
    {"imm6 -128", CheckImm6, -128, EncodeError::Range, 0},
    {"displacement 0", CheckDisplacement, 0, EncodeError::None, 0},
    {"displacement 63", CheckDisplacement, 63, EncodeError::None, 63},
    {"displacement 64", CheckDisplacement, 64, EncodeError::Range, 0},
    {"displacement -1", CheckDisplacement, -1, EncodeError::Range, 0},
    {"address 65535", CheckDataAddress, 65535, EncodeError::None, 65535},
    {"address 65536", CheckDataAddress, 65536, EncodeError::Range, 0},
    {"address -1", CheckDataAddress, -1, EncodeError::Range, 0},
};

TEST(OperandChecks, ValuesFromExpressions) {
  for (const ValueCheckCase& c : kValueChecks) {
    uint32_t out = 0;
    EXPECT_EQ(c.check(c.value, out), c.error) << c.what;
    // The output is compared on success alone, so the 0 in the result column of a failing row is
    // not an expectation.
    if (c.error == EncodeError::None) {
      EXPECT_EQ(out, c.result) << c.what;
    }
  }
}

// Immediate forms have a 4-bit register field covering r16 to r31. The FMUL group has 3 bits
// covering r16 to r23, so r24 would need a fourth bit.
TEST(OperandChecks, RegisterClasses) {
  EXPECT_EQ(CheckUpperRegister(15), EncodeError::InvalidRegister);
  EXPECT_EQ(CheckUpperRegister(16), EncodeError::None);
  EXPECT_EQ(CheckUpperRegister(31), EncodeError::None);
  EXPECT_EQ(CheckMulRegister(23), EncodeError::None);
  EXPECT_EQ(CheckMulRegister(24), EncodeError::InvalidRegister);
  EXPECT_EQ(CheckMulRegister(15), EncodeError::InvalidRegister);
}

// A register mnemonic written with an immediate is switched to its immediate instruction. AVR has
// no add-immediate for a single register, so ADD gives nullopt.
TEST(ImmediateForms, RegisterOrImmediateMnemonics) {
  EXPECT_EQ(ImmediateFormOf(Op::AND), Op::ANDI);
  EXPECT_EQ(ImmediateFormOf(Op::OR), Op::ORI);
  EXPECT_EQ(ImmediateFormOf(Op::MOV), Op::LDI);
  EXPECT_EQ(ImmediateFormOf(Op::CP), Op::CPI);
  EXPECT_EQ(ImmediateFormOf(Op::SBC), Op::SBCI);
  EXPECT_EQ(ImmediateFormOf(Op::SUB), Op::SUBI);
  EXPECT_EQ(ImmediateFormOf(Op::ADD), std::nullopt);
  // The mapping looks at the mnemonic alone; that the register must be r16 or above comes out
  // later, when the immediate form is encoded.
  EXPECT_EQ(Encode(Op::LDI, {.d = 5, .k = 5}, kAllFeatures).error, EncodeError::InvalidRegister);
}

// The first argument selects clearing, which is ANDI with the complement: 0x0F becomes 0xF0,
// giving 0x7F00 for r16. Setting is ORI with the value as given. The flag is raised for 3 and not
// for 0x0F, since 3 could be meant as a bit number, while as a mask it sets bits 0 and 1.
TEST(ImmediateForms, SetAndClearBitsAreMasks) {
  const MaskResult cbr = EncodeSetClearBits(true, 16, 0x0F);
  EXPECT_EQ(cbr.result.code.words[0], 0x7F00);  // ANDI R16, $F0
  EXPECT_FALSE(cbr.markNotBitPosition);
  const MaskResult sbr = EncodeSetClearBits(false, 17, 3);
  EXPECT_EQ(sbr.result.code.words[0], 0x6013);  // ORI R17, 3
  EXPECT_TRUE(sbr.markNotBitPosition);
  EXPECT_EQ(EncodeSetClearBits(false, 15, 1).result.error, EncodeError::InvalidRegister);
  // The limit of 0 to 255 applies to the value as written, before the complement is taken.
  EXPECT_EQ(EncodeSetClearBits(true, 16, 256).result.error, EncodeError::Range);
  EXPECT_EQ(EncodeSetClearBits(true, 16, -1).result.error, EncodeError::Range);
}

// Tells whether operands may follow the mnemonic on this part. AT8515 does have LPM, but just the
// bare form, so the answer is false while CheckFeature for plain LPM still succeeds.
TEST(ProgramLoads, OperandsOnlyWithTheExtendedForms) {
  EXPECT_TRUE(ProgramLoadTakesOperands(Op::LPM, FindPreset("ATMEGA16")->CPUFlags));
  EXPECT_FALSE(ProgramLoadTakesOperands(Op::LPM, FindPreset("AT8515")->CPUFlags));
  EXPECT_TRUE(ProgramLoadTakesOperands(Op::ELPM, FindPreset("ATMEGA128")->CPUFlags));
  EXPECT_FALSE(ProgramLoadTakesOperands(Op::ELPM, FindPreset("ATTINY85")->CPUFlags));
  EXPECT_EQ(CheckFeature(Op::LPM, FindPreset("AT8515")->CPUFlags), EncodeError::None);
  EXPECT_EQ(CheckFeature(Op::ELPM_Z, FindPreset("ATTINY85")->CPUFlags), EncodeError::NotSupported);
}

TEST(SkipPorts, DirectionMapDecides) {
  PartModelState parts;
  StartPartModelsPass(parts);
  // Ports are declared by data-space address, but CheckSkipPort takes the I/O number, which is 32
  // lower: 0x36 - 0x20 = 0x16.
  DeclarePort(parts, 0x36, PortDirection::Output);  // I/O 0x16 on IOBase 32
  DeclarePort(parts, 0x39, PortDirection::Input);   // I/O 0x19
  struct Case {
    Op op;
    uint32_t io;
    bool ioWarnings;
    EncodeError error;
    bool warn;
  };
  // SIPC and SIPS insist on an input port, SOPC and SOPS on an output port, and an undeclared port
  // such as 0x05 does not count as an input. SBIC accepts either direction and merely warns on an
  // output when the warnings are on. I/O numbers above 31 give Range, ahead of any direction error
  // or warning.
  const Case cases[] = {
      {Op::SIPC, 0x16, false, EncodeError::NotInputPort, false},
      {Op::SOPC, 0x16, false, EncodeError::None, false},
      {Op::SOPS, 0x19, false, EncodeError::NotOutputPort, false},
      {Op::SIPS, 0x19, false, EncodeError::None, false},
      {Op::SIPC, 0x05, false, EncodeError::NotInputPort, false},
      {Op::SBIC, 0x16, true, EncodeError::None, true},
      {Op::SBIS, 0x16, false, EncodeError::None, false},
      {Op::SBIC, 0x19, true, EncodeError::None, false},
      {Op::SBIC, 32, true, EncodeError::Range, false},
      {Op::SOPC, 40, false, EncodeError::Range, false},
  };
  for (const Case& c : cases) {
    const PortCheck check = CheckSkipPort(c.op, parts, c.io, c.ioWarnings);
    EXPECT_EQ(check.error, c.error) << Row(c.op).Mnemonic << " " << c.io;
    EXPECT_EQ(check.warnTestingOutput, c.warn) << Row(c.op).Mnemonic << " " << c.io;
  }
}

// Collects the mnemonics by flag into sets, so the order of the rows does not matter. A new row
// with either flag set must be added to the expected names.
TEST(SkipPorts, SkipFlagsAndFlowFlags) {
  std::set<std::string_view> skips;
  std::set<std::string_view> stops;
  for (const InstructionRow& row : InstructionRows()) {
    if (row.skip) skips.insert(row.Mnemonic);
    if (row.flowsOff) stops.insert(row.Mnemonic);
  }
  EXPECT_EQ(skips, (std::set<std::string_view>{"CPSE", "SBRC", "SBRS", "SBIC", "SBIS", "SIPC",
                                               "SIPS", "SOPC", "SOPS"}));
  // Calls and conditional branches are absent because execution can continue at the instruction
  // after them.
  EXPECT_EQ(stops, (std::set<std::string_view>{"RET", "RETI", "IJMP", "EIJMP", "RJMP", "JMP"}));
  // The warning needs both halves: the line before is a skip, and this instruction is a skip as
  // well.
  EXPECT_TRUE(WarnSkipOfSkip(Op::SBRC, true));
  EXPECT_FALSE(WarnSkipOfSkip(Op::SBRC, false));
  EXPECT_FALSE(WarnSkipOfSkip(Op::ADD, true));
}

}  // namespace
}  // namespace assembler
