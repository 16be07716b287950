// Every AVR instruction word, decoded by the disassembler, against GNU objdump as an outside
// witness. Both listings are brought to one canonical form (objdump's mnemonics, register numbers,
// numbers in decimal, jump targets as absolute addresses) and compared address by address.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <unistd.h>
#include <sstream>

#include "DisassemblerFixture.h"
#include "platform/Strings.h"

namespace {

using disassembler_test::TestDisassembler;

// Our listing writes an I/O port as a data address and objdump writes the bare port, so this is
// subtracted: LD005F becomes 0x5F - 0x20 = 63.
constexpr std::int64_t kIOBase = 0x20;  // no assembly: the generic part's

// The masks clear the bits that vary within a form: the register in bits 8-4 for lds and sts, and
// for jmp and call the high address bits as well as the bit that tells the two apart. So 0x95FD
// counts as a jmp.
bool IsTwoWord(std::uint16_t w) {
  return (w & 0xFE0F) == 0x9000 || (w & 0xFE0F) == 0x9200 || (w & 0xFE0C) == 0x940C;
}

// The word placed after `w`: the second word of a two-word instruction, and a one-word instruction
// of its own otherwise, so both listings stay in step.
std::uint16_t Companion(std::uint16_t w) {
  // The multiplier is odd, so modulo 65536 different words get different companions before the
  // adjustment below. Word 0 gets 0x1234.
  auto s = static_cast<std::uint16_t>(w * 0x9E37u + 0x1234u);
  // A two-word companion would swallow the next word under test. Flipping bit 3 takes it out of
  // each of the three patterns: 0x9000 becomes 0x9008 and 0x940C becomes 0x9404.
  if (IsTwoWord(s)) s ^= 0x0008;
  return s;
}

// Pieces are trimmed, so "r16, 0x3f" and "r16,0x3f" split alike. An empty text gives no pieces.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, sep)) parts.push_back(platform::Trim(part));
  return parts;
}

// Accepts a text only if the whole of it is a number. from_chars takes a leading minus but neither
// a plus nor a "0x" prefix, so callers strip those first.
std::optional<std::int64_t> ParseNumber(std::string_view text, int base) {
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The end check refuses a partial match: "5F" in base 10 stops after the 5 and gives no value.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// ---- our dialect to the canonical form ----

std::optional<int> OurRegister(const std::string& name) {
  // The names the decoder uses for r16 to r31 when register names are on; r0 to r15 come out as
  // plain numbers and take the branch below.
  static const std::map<std::string, int> kNames = {
      {"al", 16}, {"ah", 17}, {"bl", 18}, {"bh", 19}, {"cl", 20}, {"ch", 21}, {"rll", 22}, {"rlh", 23},
      {"rhl", 24}, {"rhh", 25}, {"xl", 26}, {"xh", 27}, {"yl", 28}, {"yh", 29}, {"zl", 30}, {"zh", 31}};
  if (auto it = kNames.find(name); it != kNames.end()) return it->second;
  if (name.size() >= 2 && name[0] == 'r')
    if (auto n = ParseNumber(name.substr(1), 10); n && *n < 32) return static_cast<int>(*n);
  // An empty result also serves as the answer "not a register", by which CanonicalMove tells loads
  // from stores.
  return std::nullopt;
}

std::string Reg(int n) { return "r" + std::to_string(n); }

std::string OurRegisterText(const std::string& name) {
  auto r = OurRegister(name);
  // The question mark keeps an unknown operand in the text, so it turns up as a readable mismatch
  // instead of ending the test.
  return r ? Reg(*r) : "?" + name;
}

// Gives a pair as its low register, which is how objdump names it: "z" becomes r30 and "r25:r24"
// becomes r24. Other movw pairs are already written by their low register.
std::string OurPair(const std::string& name) {
  static const std::map<std::string, int> kPairs = {{"x", 26}, {"y", 28}, {"z", 30}, {"r25:r24", 24}};
  if (auto it = kPairs.find(name); it != kPairs.end()) return Reg(it->second);
  return OurRegisterText(name);
}

bool IsPointer(const std::string& op) {
  static const std::set<std::string> kPointers = {"x", "x+", "-x", "y", "y+", "-y", "z", "z+", "-z"};
  return kPointers.count(op) != 0;
}

bool IsDisplacement(const std::string& op) {
  // Needs at least one digit after the sign, so "y+5" qualifies while "y+", the post-increment
  // form, does not.
  return op.size() > 2 && (op[0] == 'y' || op[0] == 'z') && op[1] == '+' && ParseNumber(op.substr(2), 10);
}

std::string Upper(const std::string& s) { return platform::UpperCase(s); }

std::string Dec(std::int64_t v) { return std::to_string(v); }

std::int64_t DataAddress(const std::string& op) { return *ParseNumber(op.substr(2), 16); }  // "LDhhhh"

std::int64_t CodeAddress(const std::string& op) {  // "Lhhhh", possibly a wrapped negative number
  // Targets before address 0 are written as wrapped 32-bit numbers. LFFFFFFFE parses as
  // 4294967294, and the cast to int32_t turns it into -2, the value that objdump's relative offset
  // leads to.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(*ParseNumber(op.substr(1), 16)));
}

std::string Immediate(const std::string& op) {  // "#n" or "#$hh"
  if (op.size() > 2 && op[1] == '$') return Dec(*ParseNumber(op.substr(2), 16));
  return Dec(*ParseNumber(op.substr(1), 10));
}

// The dialect writes "ld" for what objdump splits into mov, ldi, ld, ldd, lds, st, std and sts.
// The kinds of the two operands decide: a register first means a load or a copy, a register only
// in second place means a store.
std::string CanonicalMove(const std::vector<std::string>& ops) {
  const std::string& a = ops.at(0);
  const std::string& b = ops.at(1);
  if (OurRegister(a)) {
    const std::string d = OurRegisterText(a);
    if (OurRegister(b)) return "mov " + d + "," + OurRegisterText(b);
    if (b[0] == '#') return "ldi " + d + "," + Immediate(b);
    if (IsPointer(b)) return "ld " + d + "," + Upper(b);
    if (IsDisplacement(b)) return "ldd " + d + "," + Upper(b);
    if (b.rfind("LD", 0) == 0) return "lds " + d + "," + Dec(DataAddress(b));
  } else if (OurRegister(b)) {
    const std::string r = OurRegisterText(b);
    if (IsPointer(a)) return "st " + Upper(a) + "," + r;
    if (IsDisplacement(a)) return "std " + Upper(a) + "," + r;
    if (a.rfind("LD", 0) == 0) return "sts " + Dec(DataAddress(a)) + "," + r;
  }
  // Reached by operand combinations that fit no form. The question mark makes sure the line
  // differs from objdump's.
  return "?ld " + a + "," + b;
}

// Rewrites one operand field of our listing with objdump's mnemonic and operand order.
// Instructions whose operands need converting are handled first; the rest fall through to the loop
// at the end.
std::string CanonicalOurs(const std::string& operand) {
  auto space = operand.find(' ');
  std::string mn = operand.substr(0, space);
  std::vector<std::string> ops = space == std::string::npos ? std::vector<std::string>{} : Split(operand.substr(space + 1), ',');
  if (mn == "DEFB") {
    auto lo = *ParseNumber(ops.at(0).substr(1), 16), hi = *ParseNumber(ops.at(1).substr(1), 16);
    // Data bytes are listed low byte first: "DEFB $F8,$95" is the word 0x95F8, written as .word
    // 38392.
    return ".word " + Dec(hi * 256 + lo);
  }
  if (mn == "ld") return CanonicalMove(ops);
  static const std::map<std::string, std::string> kImmediate = {
      {"cp", "cpi"}, {"sbc", "sbci"}, {"sub", "subi"}, {"or", "ori"}, {"and", "andi"}};
  // The dialect uses one mnemonic for the register and the immediate form, and the "#" tells them
  // apart: "cp al,#$FF" becomes "cpi r16,255", while "cp r16,r17" stays cp.
  if (kImmediate.count(mn) && ops.size() == 2 && ops[1][0] == '#')
    return kImmediate.at(mn) + " " + OurRegisterText(ops[0]) + "," + Immediate(ops[1]);
  if (mn == "xor") mn = "eor";
  if (mn == "movw") return "movw " + OurPair(ops.at(0)) + "," + OurPair(ops.at(1));
  if (mn == "adiw" || mn == "sbiw") return mn + " " + OurPair(ops.at(0)) + "," + Immediate(ops.at(1));
  if (mn == "in") return "in " + OurRegisterText(ops.at(0)) + "," + Dec(DataAddress(ops.at(1)) - kIOBase);
  if (mn == "out") return "out " + Dec(DataAddress(ops.at(0)) - kIOBase) + "," + OurRegisterText(ops.at(1));
  if (mn == "cbi" || mn == "sbi" || mn == "sbic" || mn == "sbis")
    return mn + " " + Dec(DataAddress(ops.at(0)) - kIOBase) + "," + Immediate(ops.at(1));
  if (mn == "bld" || mn == "bst" || mn == "sbrc" || mn == "sbrs")
    return mn + " " + OurRegisterText(ops.at(0)) + "," + Immediate(ops.at(1));
  if (mn == "rjmp" || mn == "rcall" || mn == "jmp" || mn == "call") return mn + " " + Dec(CodeAddress(ops.at(0)));
  // Conditional branches lack the "r" of objdump's names: "beq L0108" becomes "breq 264". The
  // three-letter bld and bst were already returned above.
  if (mn.size() == 3 && mn[0] == 'b' && ops.size() == 1) return "br" + mn.substr(1) + " " + Dec(CodeAddress(ops[0]));
  std::string out = mn;
  for (std::size_t i = 0; i < ops.size(); ++i)
    out += (i ? "," : " ") + (IsPointer(ops[i]) ? Upper(ops[i]) : OurRegisterText(ops[i]));
  return out;
}

// ---- objdump to the canonical form ----

std::string ObjdumpToken(const std::string& op, std::int64_t addr) {
  // Relative targets count from the end of the one-word branch: ".+4" at 0x102 is 0x102 + 2 + 4 =
  // 0x108. The plus is cut off because ParseNumber refuses it, while the minus stays as the sign.
  if (op.size() > 1 && op[0] == '.' && (op[1] == '+' || op[1] == '-'))
    return Dec(addr + 2 + *ParseNumber(op.substr(op[1] == '+' ? 2 : 1), 10));
  if (op.rfind("0x", 0) == 0) return Dec(*ParseNumber(op.substr(2), 16));
  if (auto n = ParseNumber(op, 10)) return Dec(*n);
  return op;
}

std::string CanonicalObjdump(const std::string& text, std::int64_t addr) {
  // Drops objdump's trailing remark, which repeats an operand in another notation and would break
  // the comparison.
  std::string body = text.substr(0, text.find(';'));
  auto tab = body.find('\t');
  std::string mn = platform::Trim(body.substr(0, tab));
  std::string out = mn;
  if (tab != std::string::npos) {
    auto ops = Split(body.substr(tab + 1), ',');
    for (std::size_t i = 0; i < ops.size(); ++i) out += (i ? "," : " ") + ObjdumpToken(ops[i], addr);
  }
  return out;
}

// ---- the two listings ----

std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[65536];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

// Address to instruction text, from lines "   a:\t00 00       \tnop".
std::map<std::int64_t, std::string> ObjdumpListing(const std::string& text) {
  std::map<std::int64_t, std::string> listing;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    auto colon = line.find(":\t");
    if (colon == std::string::npos) continue;
    auto addr = ParseNumber(platform::Trim(line.substr(0, colon)), 16);
    // The second tab separates the raw bytes from the instruction. Lines that lack it, or whose
    // start is no hexadecimal address, are skipped.
    auto second = line.find('\t', colon + 2);
    if (!addr || second == std::string::npos) continue;
    listing[*addr] = CanonicalObjdump(line.substr(second + 1), *addr);
  }
  return listing;
}

// Address to instruction text, from our source lines; the address is the comment's first word.
std::map<std::int64_t, std::string> OurListing(const std::vector<std::string>& lines) {
  std::map<std::int64_t, std::string> listing;
  for (const std::string& line : lines) {
    auto semi = line.find("; ");
    // Comments start at column 48 or later, so an earlier "; " belongs to no instruction line with
    // an address. Empty lines drop out here too.
    if (line.size() < 16 || semi == std::string::npos || semi < 48) continue;
    std::string operand = platform::Trim(line.substr(16, semi - 16));
    // ORG and EQU lines occupy no flash, and an entry for one could overwrite that of the
    // instruction at the same address.
    if (operand.rfind("ORG", 0) == 0 || operand.rfind("EQU", 0) == 0) continue;
    auto addr = ParseNumber(line.substr(semi + 2, line.find(' ', semi + 2) - semi - 2), 16);
    if (addr) listing[*addr] = CanonicalOurs(operand);
  }
  return listing;
}

// Words that the decoder writes as data although objdump knows them, with objdump's mnemonic:
// the extended indirect jumps, the xmega-only instructions and des are outside its instruction set.
std::optional<std::string> PrescribedException(std::uint16_t w) {
  if (w == 0x9419) return "eijmp";
  if (w == 0x9519) return "eicall";
  if (w == 0x95F8) return "spm";  // spm Z+
  // Bits 7-4 hold the operand of des, so 16 words match.
  if ((w & 0xFF0F) == 0x940B) return "des";
  static const char* kXmega[] = {"xch", "las", "lac", "lat"};
  // The low two bits pick the name and bits 8-4 the register: 0x9216 matches with 2 in the low
  // bits, which gives "lac".
  if ((w & 0xFE0C) == 0x9204) return kXmega[w & 3];
  return std::nullopt;
}

TEST(AvrAgainstObjdump, EveryWordAgreesExceptTheListedOnes) {
  if (CommandOutput("command -v avr-objdump").empty()) GTEST_SKIP() << "avr-objdump is not installed";
  // The process number keeps test runs that go on at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("vesk-dis-objdump-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);

  std::vector<std::uint8_t> image;
  std::map<std::int64_t, std::uint16_t> wordAt;
  // The counter is wider than 16 bits because a 16-bit one would wrap to 0 before reaching the
  // limit.
  for (std::uint32_t w = 0; w < 0x10000; ++w) {
    for (std::uint16_t v : {static_cast<std::uint16_t>(w), Companion(static_cast<std::uint16_t>(w))}) {
      // Each tested word w lands at address 4 * w, followed by its companion. The map lets a
      // failure message name the word behind an address.
      wordAt[static_cast<std::int64_t>(image.size())] = v;
      image.push_back(static_cast<std::uint8_t>(v));
      image.push_back(static_cast<std::uint8_t>(v >> 8));
    }
  }
  // 65536 words with a companion each, at two bytes apiece, make 262144 bytes.
  ASSERT_EQ(image.size(), 0x40000u);
  // The temporary stream closes at the end of the statement, so the file is complete before
  // objdump opens it.
  std::ofstream((dir / "all.bin").string(), std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  // A file load reads at most 129001 bytes, so the image goes in as four 64 KB parts.
  std::vector<std::string> definition;
  for (int part = 0; part < 4; ++part) {
    std::ofstream((dir / ("part" + std::to_string(part) + ".bin")).string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()) + part * 0x10000, 0x10000);
    // Sets the load address before each file: "o10000" comes before "fpart1.bin", and so on up to
    // 0x30000.
    definition.push_back("o" + platform::IntToHex(static_cast<unsigned>(part) * 0x10000, 1));
    definition.push_back("fpart" + std::to_string(part) + ".bin");
  }
  // Goes back to address 0 before decoding, as the last load left the position in the fourth part.
  definition.push_back("o0");
  definition.push_back("i40000");

  TestDisassembler dis;
  dis.ctx.DefinitionDir = dir.string();
  // OurListing takes each address from the comment, so without this option it would find no
  // instructions.
  dis.ctx.Options.CommentAddr = true;
  const auto ours = OurListing(dis.Run(definition));
  const auto theirs = ObjdumpListing(CommandOutput("avr-objdump -D -b binary -m avr6 " + (dir / "all.bin").string()));
  std::filesystem::remove_all(dir);
  // Of the 131072 words, 192 are two-word instructions that take in their companion, which leaves
  // 130880 lines. A much shorter listing means that objdump did not do its work.
  ASSERT_GT(theirs.size(), 130000u);

  // A set, because a listed word can occur a second time as the companion of another.
  std::set<std::uint16_t> exceptionWords;
  std::vector<std::string> mismatches;
  auto differ = [&](std::int64_t addr, const std::string& expected, const std::string& got) {
    std::ostringstream m;
    m << std::hex << "word $" << wordAt.at(addr) << " at $" << addr << ": expected \"" << expected << "\", got \""
      << got << "\"";
    mismatches.push_back(m.str());
  };
  for (const auto& [addr, text] : theirs) {
    const std::uint16_t w = wordAt.at(addr);
    auto it = ours.find(addr);
    const std::string got = it == ours.end() ? "(no line)" : it->second;
    // Both sides are checked for a listed word: ours must write it as data, and objdump must give
    // the expected mnemonic. An objdump that does not know the instruction therefore fails as
    // well.
    if (auto exception = PrescribedException(w)) {
      exceptionWords.insert(w);
      if (got != ".word " + Dec(w)) differ(addr, ".word " + Dec(w), got);
      if (text.substr(0, text.find(' ')) != *exception) differ(addr, *exception + " (objdump)", text);
    } else if (got != text) {
      differ(addr, text, got);
    }
  }
  // The loop above visits only objdump's addresses. This one finds lines that we alone have, such
  // as the second word of a jmp decoded as an instruction of its own.
  for (const auto& [addr, text] : ours)
    if (!theirs.count(addr)) differ(addr, "(no line)", text);
  std::string first;
  for (std::size_t i = 0; i < std::min<std::size_t>(mismatches.size(), 20); ++i) first += mismatches[i] + "\n";
  EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " differences, the first:\n" << first;
  // Comes to 147 words. The exact count shows that the list of exceptions was met in full and
  // matched nothing beyond it.
  EXPECT_EQ(exceptionWords.size(), 2u + 1u + 16u + 4u * 32u);  // eijmp, eicall; spm Z+; des; xch, las, lac, lat
}

}  // namespace
