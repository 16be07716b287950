// The seven keyword tables of the block files. Each is written as runs of consecutive entries,
// a run being its first index and its words; "r0..r31" stands for r0, r1 ... r31.
#include "editor/OrtaKeywords.h"

#include <cctype>
#include <deque>
#include <string>

#include "platform/Strings.h"

namespace editor {
namespace {

// The position of a word is its code in the block files, so inserting, removing or reordering one
// shifts the meaning of every later word in its run. Indexes that no run covers stay empty; to
// leave a gap, start a new run.
struct Run {
  int First;
  std::string_view Words;
};

// Entries 1 to 28 are the same in every table.
constexpr Run kCommon{1,
                      "org equ defb defw defl defs db dw dl ds include dc if else endif and or xor not mod << >> = <> "
                      "> < >= <="};

// "align time$ def report" sit at 44 to 47 in all seven tables; here "cmd" at 35 leads up to that.
// r0..r31 fills 64 to 95, and the last run ends exactly at 255 with "elseif".
constexpr Run kAvr[] = {
    {31, "disp"},
    {35, "cmd dbxo dbx dv space := checkalign low high align time$ def report bcs beq bmi bvs blt bhs bts bie bcc "
         "bne bpl bvc bge bhc btc bid r0..r31 clc clh cli cln cls clt clv clz lpm nop ret reti sec seh sei sen ses "
         "set sev sez sleep wdr ijmp icall bclr bset com neg swap inc asr lsr ror dec push pop ser lsl rol tst clr "
         "cpc sbc add cpse cp sub adc eor mov mul sbic sbis sbrc sbrs adiw sbiw rjmp rcall jmp call brbc brbs sbr "
         "cbr bld bst cbi sbi in out ld ldw x y z x+ y+ z+ reg plantcs resetcs setiooffset setinstset elpm movw spm "
         "muls mulsu fmul fmuls fmulsu pb pw break"},
    {245, "struct send device message lend loop while wend repeat until elseif"},
};

// The first run ends at 40 and 41 to 43 stay empty. d0..d7 take 160 to 167 and a0..a7 168 to 175,
// which puts ".b" at 176.
constexpr Run k68K[] = {
    {29, "div disp dcx andi ori eori blo bhs cas2 cas chk2 cmp2"},
    {44, "align time$ def report bra bsr bhi bls bcc bcs bne beq bvc bvs bpl bmi bge blt bgt ble dtb dbra dbhi "
         "dbls dbcc dbcs dbne dbeq dbvc dbvs dbpl dbmi dbge dblt dbgt dble st sf shi sls scc scs sne seq svc svs "
         "spl smi sge slt sgt sle swap dbf tas cmpm exg ext link movep moveq unlk nbcd abcd sbcd clr neg negx eor "
         "tst bchg bclr bset btst chk divs divu muls mulu jmp jsr lea pea moves movem asl asr lsl lsr rol ror roxl "
         "roxr cmp add addq addx sub subq subx move illegal nop reset rte rtr rts trapv trap stop rtd usp ccr sr pc "
         "sp d0..d7 a0..a7 .b .w .l .s divsl divul"},
};

// This is the 68K numbering with holes: each run restarts at the index its first word has there,
// such as "st" at 80 and "tas" at 98. The words from 182 on are additional, following 68K's last
// index, 181.
constexpr Run kColdfire[] = {
    {29, "div disp dcx andi ori eori blo bhs cas2 cas chk2 cmp2"},
    {44, "align time$ def report bra bsr bhi bls bcc bcs bne beq bvc bvs bpl bmi bge blt bgt ble"},
    {80, "st sf shi sls scc scs sne seq svc svs spl smi sge slt sgt sle swap"},
    {98, "tas cmpm exg ext link movep moveq unlk nbcd abcd sbcd clr neg negx eor tst bchg bclr bset btst"},
    {121, "muls mulu jmp jsr lea pea moves movem asl asr lsl lsr rol ror roxl roxr cmp add addq addx sub subq "
          "subx move illegal nop reset rte rtr rts"},
    {152, "trap stop rtd usp ccr sr pc sp d0..d7 a0..a7 .b .w .l .s"},
    {182, "movec pulse halt cpushl push pop nop2 nop3 djnz acc mask macsr extb"},
};

// The many short runs keep the gaps between groups of words. ".b" falls at 178 here, not at 176 as
// in the 68K, COLDFIRE, H8 and R3000 tables.
constexpr Run kZ80[] = {
    {29, "div"},
    {44, "align time$ def report"},
    {129, "adc add af' af f"},
    {135, "bc bit"},
    {138, "call ccf cp cpd cpdr cpi cpir cpl"},
    {147, "daa de dec"},
    {154, "di disp djnz"},
    {158, "ei"},
    {161, "ex exx"},
    {164, "halt hl i im in inc ind indr ini inir ix iy jp jr .b ld ldd lddr ldi ldir"},
    {186, "neg nop nv"},
    {192, "otdr otir out outd outi"},
    {200, "pop push r res ret reti retn rl rla rlc rlca rld rr rra rrc rrca rrd rst sbc scf set sla sp sra srl "
          "sub v"},
    {229, "sli ixl ixh iyl iyh opt"},
    {240, "b c d e h l"},
    {247, "a nz z nc"},
    {252, "po pe p m"},
};

// A range may carry a suffix: r0h..r7h fills 96 to 103 and r0l..r7l 104 to 111.
constexpr Run kH8[] = {
    {31, "disp"},
    {42, "low high align time$ def report bra brn bhi bls bcc bcs bne beq bvc bvs bpl bmi bge blt bgt ble r0..r7 "
         "ccr sp pc @"},
    {80, "nop rts rte sleep bsr jmp jsr ldc stc andc orc xorc eepmov adds subs"},
    {96, "r0h..r7h r0l..r7l biand bior bixor bild bist band bor bxor bld bst bset bclr bnot btst mulxu divxu inc "
         "dec daa das neg shal shar shll shlr rotl rotr rotxl rotxr push pop mov movfpe movtpe add cmp sub addx "
         "subx"},
    {176, ".b .w :8 .s"},
};

// "plantcs resetcs" and the loop words from 249 have the same indexes as in the AVR table.
constexpr Run kPic[] = {
    {31, "disp"},
    {40, ":= checkalign low high align time$ def report addwf andwf andlw btfss bcf bsf btfsc clrw comf clrf call "
         "clrwdt decf decfsz goto incf incfsz iorwf iorlw movf movwf movlw nop option rlf rrf retlw sleep subwf "
         "swapf tris xorlw xorwf addlw f w movfw retie return"},
    {176, "plantcs resetcs"},
    {249, "lend loop while wend repeat until elseif"},
};

// The seven ranges from lwc0..lwc3 to cop0..cop3 take four entries each, 103 to 130.
constexpr Run kR3000[] = {
    {29, "div"},
    {44, "align time$ def report lb lbu lh lhu lw lwl lwr sb sh sw swl swr addi addiu slti sltiu andi ori xori "
         "lui add addu sub subu slt sltu nor sll srl sra sllv srlv srav mult multu nop divu mfhi mthi mflo mtlo j "
         "jal jr jalr beq bne blez bgtz bltz bgez bltzal bgtzal syscall break lwc0..lwc3 swc0..swc3 mtc0..mtc3 "
         "mfc0..mfc3 ctc0..ctc3 cfc0..cfc3 cop0..cop3 bc0t bc1t bc2t bc3t bc0f bc1f bc2f bc3f tlbr tlbwi tlbwr "
         "tlbp rfe liu lis b lwi bigend littleend"},
    {176, ".b"},
};

// A table and the texts its ranges expand to (a deque, so the views into it stay valid).
struct BuiltTable {
  // Value-initialised, so an index without a word reads as an empty view.
  TOrtaTable Entries{};
  // Entries points into these strings, so a BuiltTable must not be copied: the copy's views would
  // still refer to the source object.
  std::deque<std::string> Expanded;

  void Put(int& index, std::string_view word) {
    // A word past 255 is dropped, but the index still advances.
    if (index >= 0 && index < 256) Entries[static_cast<std::size_t>(index)] = word;
    ++index;
  }

  // "r0h..r7h": the prefix, the first and last number, and the suffix.
  void PutRange(int& index, std::string_view from, std::string_view to) {
    // For "r0h" and "r7h", d is 1 and e is 2, giving prefix "r", suffix "h" and the numbers 0 and
    // 7. The end of the range is cut by the same prefix and suffix lengths, so both ends must be
    // spelled alike; std::stoi throws if there are no digits.
    std::size_t d = 0;
    while (d < from.size() && !std::isdigit(static_cast<unsigned char>(from[d]))) ++d;
    std::size_t e = d;
    while (e < from.size() && std::isdigit(static_cast<unsigned char>(from[e]))) ++e;
    const std::string_view prefix = from.substr(0, d), suffix = from.substr(e);
    const int first = std::stoi(std::string(from.substr(d, e - d)));
    const int last = std::stoi(std::string(to.substr(d, to.size() - d - suffix.size())));
    for (int n = first; n <= last; ++n) {
      Expanded.push_back(std::string(prefix) + std::to_string(n) + std::string(suffix));
      Put(index, Expanded.back());
    }
  }

  void Add(const Run& run) {
    int index = run.First;
    std::string_view rest = run.Words;
    while (!rest.empty()) {
      const std::size_t space = rest.find(' ');
      const std::string_view word = rest.substr(0, space);
      rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
      // Doubled spaces take no index. A missing space where two string literals join would fuse
      // two words and move the rest of the run down by one.
      if (word.empty()) continue;
      const std::size_t dots = word.find("..");
      // Single-dot words such as ".b" are stored as they are; only ".." after a first character
      // marks a range.
      if (dots == std::string_view::npos || dots == 0) {
        Put(index, word);
      } else {
        PutRange(index, word.substr(0, dots), word.substr(dots + 2));
      }
    }
  }

  template <std::size_t N>
  explicit BuiltTable(const Run (&runs)[N]) {
    // Later runs overwrite earlier entries. The tables start at 29 or above, so the common words
    // stay intact.
    Add(kCommon);
    for (const Run& run : runs) Add(run);
  }
};

}  // namespace

// The first call builds all seven tables, whichever CPU is asked for, and concurrent first callers
// wait for that. The returned reference stays valid until the program ends.
const TOrtaTable& OrtaTable(std::string_view CPU) {
  // Constant data, built once on first use.
  static const BuiltTable avr(kAvr), m68k(k68K), z80(kZ80), coldfire(kColdfire), h8(kH8), pic(kPic),
      r3000(kR3000);
  if (CPU == "68K") return m68k.Entries;
  if (CPU == "Z80") return z80.Entries;
  if (CPU == "COLDFIRE") return coldfire.Entries;
  if (CPU == "H8") return h8.Entries;
  if (CPU == "PIC") return pic.Entries;
  if (CPU == "R3000") return r3000.Entries;
  return avr.Entries;
}

std::string OrtaKeyword(int Code, int Index, std::string_view CPU) {
  // Index 0 is in range but also gives an empty string, as no run starts below 1. DecodeOrtaLine
  // relies on this when a line ends right after a keyword code.
  if (Index < 0 || Index > 255) return {};
  const std::string_view word = OrtaTable(CPU)[static_cast<std::size_t>(Index)];
  // Index 1 gives "ORG" for code 255 and "org" for 254 or any other code.
  return Code == 255 ? platform::UpperCase(word) : std::string(word);
}

}  // namespace editor
