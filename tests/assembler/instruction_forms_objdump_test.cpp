// Every instruction form the statements assemble, in one source, disassembled by GNU objdump as
// an outside witness: each line's words must read back as the expected instruction. objdump
// writes its own spellings (TST as AND, BSET 0 as SEC, branch offsets as .+n from the word after).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "EncoderHarness.h"
#include "avr_objdump.h"

namespace {

// One table row: a statement and what its words must disassemble to. Order matters, because a
// setcpu row affects the rows after it. Where a statement becomes two instructions, their order is
// checked as well: ldw r2:r1, r1:r0 must copy r1 to r2 before it overwrites r1.
struct Form {
  // Starts with blanks so that the test can put a label in front of it. Addresses of I/O registers
  // are written as data addresses, $20 above the number objdump shows, so cbi $25 reads back as
  // 0x05.
  const char* source;
  const char* objdump;  // instructions separated by " ; "; empty for a line that emits nothing
};

// clang-format off
const Form kForms[] = {
    {"  nop", "nop"},
    {"  clc", "clc"}, {"  clz", "clz"}, {"  cln", "cln"}, {"  clv", "clv"},
    {"  cls", "cls"}, {"  clh", "clh"}, {"  clt", "clt"}, {"  cli", "cli"},
    {"  sec", "sec"}, {"  sez", "sez"}, {"  sen", "sen"}, {"  sev", "sev"},
    {"  ses", "ses"}, {"  seh", "seh"}, {"  set", "set"}, {"  sei", "sei"},
    {"  sleep", "sleep"}, {"  wdr", "wdr"}, {"  ret", "ret"}, {"  reti", "reti"},
    {"  ijmp", "ijmp"}, {"  icall", "icall"}, {"  break", "break"}, {"  spm", "spm"},
    {"  setcpu \"atmega2560\"", ""},
    {"  eijmp", "eijmp"}, {"  eicall", "eicall"},
    {"  setcpu \"m128\"", ""},
    {"  com r5", "com r5"}, {"  neg r6", "neg r6"}, {"  swap r7", "swap r7"},
    {"  asr r8", "asr r8"}, {"  lsr r9", "lsr r9"}, {"  ror r10", "ror r10"},
    {"  lsl r11", "add r11, r11"}, {"  rol r12", "adc r12, r12"}, {"  clr r13", "eor r13, r13"},
    {"  tst r14", "and r14, r14"}, {"  ser r20", "ldi r20, 0xFF"},
    {"  inc r1", "inc r1"}, {"  dec r2", "dec r2"},
    {"  inc x", "adiw r26, 0x01"}, {"  dec y", "sbiw r28, 0x01"}, {"  tst z", "sbiw r30, 0x00"},
    {"  add r1, r2", "add r1, r2"}, {"  adc r3, r31", "adc r3, r31"},
    {"  cpc r16, r4", "cpc r16, r4"}, {"  eor r5, r6", "eor r5, r6"},
    {"  xor r7, r8", "eor r7, r8"}, {"  cpse r9, r10", "cpse r9, r10"},
    {"  mul r11, r12", "mul r11, r12"},
    {"  and r1, r2", "and r1, r2"}, {"  and r16, #$0F", "andi r16, 0x0F"},
    {"  or r3, r4", "or r3, r4"}, {"  or r17, #$F0", "ori r17, 0xF0"},
    {"  mov r5, r6", "mov r5, r6"}, {"  mov r18, #5", "ldi r18, 0x05"},
    {"  cp r7, r8", "cp r7, r8"}, {"  cp r19, #1", "cpi r19, 0x01"},
    {"  sbc r9, r10", "sbc r9, r10"}, {"  sbc r20, #2", "sbci r20, 0x02"},
    {"  sub r11, r12", "sub r11, r12"}, {"  sub r21, #3", "subi r21, 0x03"},
    {"  sbr r22, #$30", "ori r22, 0x30"}, {"  cbr r23, #$30", "andi r23, 0xCF"},
    {"  adiw r24, #63", "adiw r24, 0x3f"}, {"  sbiw z, #32", "sbiw r30, 0x20"},
    {"  bset #6", "set"}, {"  bclr #2", "cln"},
    {"  bld r1, #2", "bld r1, 2"}, {"  bst r31, #7", "bst r31, 7"},
    {"  sbrc r2, #3", "sbrc r2, 3"}, {"  sbrs r3, #4", "sbrs r3, 4"},
    {"  cbi $25, #1", "cbi 0x05, 1"}, {"  sbi $3F, #7", "sbi 0x1f, 7"},
    {"  sbic $20, #0", "sbic 0x00, 0"}, {"  sbis $21, #5", "sbis 0x01, 5"},
    {"  sipc PINB, #2", "sbic 0x03, 2"}, {"  sips PINB, #3", "sbis 0x03, 3"},
    {"  sopc PORTB, #4", "sbic 0x05, 4"}, {"  sops PORTB, #5", "sbis 0x05, 5"},
    {"  in r16, $5F", "in r16, 0x3f"}, {"  out $3F, r1", "out 0x1f, r1"},
    {"  muls r16, r31", "muls r16, r31"}, {"  mulsu r18, r23", "mulsu r18, r23"},
    {"  fmul r20, r21", "fmul r20, r21"}, {"  fmuls r22, r16", "fmuls r22, r16"},
    {"  fmulsu r17, r19", "fmulsu r17, r19"},
    {"  lpm", "lpm"}, {"  lpm r0, z", "lpm r0, Z"}, {"  lpm r1, z+", "lpm r1, Z+"},
    {"  elpm", "elpm"}, {"  elpm r2, z", "elpm r2, Z"}, {"  elpm r3, z+", "elpm r3, Z+"},
    {"  push r3", "push r3"}, {"  push x", "push r27 ; push r26"},
    {"  push r0, y", "push r0 ; push r29 ; push r28"},
    {"  pop z", "pop r30 ; pop r31"}, {"  pop r31, r30", "pop r31 ; pop r30"},
    {"  rjmp $+2", "rjmp .+0"}, {"  rjp $", "rjmp .-2"}, {"  rcall $+4", "rcall .+2"},
    {"  rjmp $-4094", "rjmp .-4096"}, {"  rcall $+4096", "rcall .+4094"},
    {"  jmp $1234", "jmp 0x1234"}, {"  call $3FFFE", "call 0x3fffe"},
    {"  jp $+2", "rjmp .+0"}, {"  bra $", "rjmp .-2"}, {"  jp $3000", "jmp 0x3000"},
    {"  bsr $", "rcall .-2"}, {"  bsr $3000", "call 0x3000"},
    {"  bbc #1, $", "brne .-2"}, {"  brbc #4, $+2", "brge .+0"},
    {"  bbs #7, $+4", "brie .+2"}, {"  brbs #0, $-126", "brcs .-128"},
    {"  bcs $", "brcs .-2"}, {"  brcs $", "brcs .-2"}, {"  blo $", "brcs .-2"}, {"  brlo $", "brcs .-2"},
    {"  beq $", "breq .-2"}, {"  breq $+128", "breq .+126"},
    {"  bmi $", "brmi .-2"}, {"  brmi $", "brmi .-2"}, {"  bvs $", "brvs .-2"}, {"  brvs $", "brvs .-2"},
    {"  blt $", "brlt .-2"}, {"  brlt $", "brlt .-2"}, {"  bhs $", "brhs .-2"}, {"  brhs $", "brhs .-2"},
    {"  bts $", "brts .-2"}, {"  brts $", "brts .-2"}, {"  bie $", "brie .-2"}, {"  brie $", "brie .-2"},
    {"  bcc $", "brcc .-2"}, {"  brcc $", "brcc .-2"}, {"  bsh $", "brcc .-2"}, {"  brsh $", "brcc .-2"},
    {"  bne $", "brne .-2"}, {"  brne $", "brne .-2"}, {"  bpl $", "brpl .-2"}, {"  brpl $", "brpl .-2"},
    {"  bvc $", "brvc .-2"}, {"  brvc $", "brvc .-2"}, {"  bge $", "brge .-2"}, {"  brge $", "brge .-2"},
    {"  bhc $", "brhc .-2"}, {"  brhc $", "brhc .-2"}, {"  btc $", "brtc .-2"}, {"  brtc $", "brtc .-2"},
    {"  bid $", "brid .-2"}, {"  brid $", "brid .-2"},
    // Out of reach: the opposite branch over the next word, then a relative jump.
    {"  brne $+300", "breq .+2 ; rjmp .+296"}, {"  bcs $-200", "brcc .+2 ; rjmp .-204"},
    {"  ld r5, r6", "mov r5, r6"}, {"  ld r16, #$A5", "ldi r16, 0xA5"},
    {"  ld r0, x", "ld r0, X"}, {"  ld r1, x+", "ld r1, X+"}, {"  ld r2, -x", "ld r2, -X"},
    {"  ld r3, y", "ld r3, Y"}, {"  ld r4, y+", "ld r4, Y+"}, {"  ld r5, -y", "ld r5, -Y"},
    {"  ld r6, z", "ld r6, Z"}, {"  ld r7, z+", "ld r7, Z+"}, {"  ld r8, -z", "ld r8, -Z"},
    {"  ld r16, y+5", "ldd r16, Y+5"}, {"  ld r17, z+63", "ldd r17, Z+63"},
    {"  ld r18, buffer", "lds r18, 0x0100"},
    {"  ld x, r9", "st X, r9"}, {"  ld x+, r10", "st X+, r10"}, {"  ld -x, r11", "st -X, r11"},
    {"  ld y, r12", "st Y, r12"}, {"  ld y+, r13", "st Y+, r13"}, {"  ld -y, r14", "st -Y, r14"},
    {"  ld z, r15", "st Z, r15"}, {"  ld z+, r16", "st Z+, r16"}, {"  ld -z, r17", "st -Z, r17"},
    {"  ld y+1, r18", "std Y+1, r18"}, {"  ld z+63, r0", "std Z+63, r0"},
    {"  ld buffer+1, r19", "sts 0x0101, r19"},
    {"  ldi r30, 255", "ldi r30, 0xFF"}, {"  ldi r31, #-1", "ldi r31, 0xFF"},
    {"  ldw x, #$1234", "ldi r26, 0x34 ; ldi r27, 0x12"},
    {"  ldw r25:r24, r1:r0", "movw r24, r0"},
    {"  ldw z, y", "movw r30, r28"},
    {"  ldw r3:r2, r5:r4", "movw r2, r4"},
    {"  ldw r2:r1, r4:r3", "mov r1, r3 ; mov r2, r4"},
    {"  ldw r2:r1, r1:r0", "mov r2, r1 ; mov r1, r0"},
    {"  movw r16, r18", "movw r16, r18"}, {"  movw r17:r16, r19:r18", "movw r16, r18"},
    {"  movw x, z", "movw r26, r30"},
};
// clang-format on

const std::vector<std::string> kPrelude = {
    "buffer equ $0100",
    "  org $23", "PINB ds_in", "  org $25", "PORTB ds_out", "  org 0",
};

// Builds the name that marks where form i starts. The test uses it twice, to define the label in
// the source and to ask for its address afterwards, so both must come from here.
std::string Label(size_t i) { return "F" + std::to_string(i); }

// Assembles the whole table as one program and cuts the listing back into forms by label address.
// Branch rows are written relative to $, so their expected text does not depend on where the form
// lands. For brne $+300, the jump is the second word and its offset counts from the word after it,
// 4 bytes past the start, which gives .+296.
TEST(InstructionFormsObjdump, EveryFormReadsBackAsItsInstruction) {
  // The disassembler is an external tool, so a machine without it skips the test instead of
  // failing it.
  if (!vesk_test::HaveAvrObjdump()) GTEST_SKIP() << "avr-objdump is not installed";
  // The prelude has to come first, because the forms use buffer, PINB and PORTB. It ends by
  // setting the origin back to 0, where the first form then starts.
  std::vector<std::string> source = kPrelude;
  // Each form gets a label, even a setcpu line that emits nothing, so the form before it can still
  // find its end.
  for (size_t i = 0; i < std::size(kForms); ++i) source.push_back(Label(i) + ": " + kForms[i].source);

  asmtest::EncoderHarness h;
  // A single rejected form stops the test here, since the label addresses and words would no
  // longer match the table.
  ASSERT_TRUE(h.Assemble(source)) << h.Outcome();
  // The program as 16-bit words. The listing and the labels count in bytes, so the size is doubled
  // wherever it serves as an address.
  const std::vector<uint16_t> words = h.Words();
  const auto listing = vesk_test::DisassembleWords(words);
  // Without a listing there is nothing to compare, and the loop below would read through an empty
  // optional.
  ASSERT_TRUE(listing.has_value());

  for (size_t i = 0; i < std::size(kForms); ++i) {
    // A setcpu row has the same address as the row after it, so there are no instructions of its
    // own to compare.
    if (*kForms[i].objdump == '\0') continue;
    const uint32_t start = static_cast<uint32_t>(h.Value(Label(i)));
    // A form ends where the next label begins, and the last one ends with the program. Taking the
    // end from labels avoids assuming a length: nop is one word, jmp $1234 is two words but one
    // instruction, and an out-of-reach branch is two instructions.
    const uint32_t end = i + 1 < std::size(kForms) ? static_cast<uint32_t>(h.Value(Label(i + 1)))
                                                    : static_cast<uint32_t>(words.size() * 2);
    std::string text;
    // Gathers the instructions from start up to but not including end, in address order. For ldw
    // x, #$1234 it finds two entries and joins them as "ldi r26, 0x34 ; ldi r27, 0x12", the
    // separator used in the table. If a form emitted a word too many, the extra instruction would
    // show up in this text.
    for (auto it = listing->lower_bound(start); it != listing->end() && it->first < end; ++it)
      text += (text.empty() ? "" : " ; ") + it->second;
    // Does not stop at the first mismatch, so one run names all the forms that read back wrongly,
    // each with its source line.
    EXPECT_EQ(text, kForms[i].objdump) << kForms[i].source;
  }
}

}  // namespace
