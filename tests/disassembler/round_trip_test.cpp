// Assembling, disassembling and assembling again gives the same flash image: the examples as
// they are, and a source of every instruction form the decoder writes, with each option of the
// disassembler page that changes the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "DisassemblerFixture.h"
#include "RoundTrip.h"

namespace disassembler_test {
namespace {

const std::string kEveryForm = VESK_SOURCE_DIR "/tests/disassembler/roundtrip/every_form.asm";

struct PageOptions {
  const char* name;
  bool useRegisterNames;
  bool commentAddr;
};

constexpr PageOptions kPageOptions[] = {
    {"defaults", true, false},
    {"plain register numbers", false, false},
    {"address comments", true, true},
};

// The decoder's messages share the output with the source; a user deletes them before
// assembling, the test comments them out.
bool IsDecoderMessage(const std::string& line) {
  return line.starts_with("Illegal Instruction : $") || line.starts_with("Unknown Instruction : $");
}

// Disassembles `first` through `definition` and assembles the output again; the flash images
// must be byte-identical.
void ExpectRoundTrip(shell::HeadlessAssembly& first, const std::vector<std::string>& definition,
                     const PageOptions& options) {
  SCOPED_TRACE(options.name);
  LinkedDisassembler dis(first);
  dis.ctx.Options.UseRegisterNames = options.useRegisterNames;
  dis.ctx.Options.CommentAddr = options.commentAddr;
  const std::vector<std::string>& output = dis.Run(definition);

  std::vector<std::string> source = RegisterPrelude(CpuName(first), first.Context().Parts.IOBase);
  for (const std::string& line : output) source.push_back(IsDecoderMessage(line) ? "; " + line : line);
  shell::HeadlessAssembly second;
  const std::string name = (std::filesystem::path(testing::TempDir()) / "ROUNDTRIP.ASM").string();
  ASSERT_TRUE(second.Run(name, source)) << Joined(second.ReportLines()) << "--- disassembly:\n" << Joined(output);

  const std::int64_t at = FirstDifference(first.Context().Images.FlashImage, second.Context().Images.FlashImage);
  EXPECT_EQ(at, -1) << "the images differ from $" << DefHex(static_cast<std::uint32_t>(std::max<std::int64_t>(at, 0)))
                    << "\n--- disassembly:\n" << Joined(output);
}

std::vector<std::string> ExampleSources() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(VESK_SOURCE_DIR "/examples"))
    if (entry.path().extension() == ".asm") names.push_back(entry.path().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(RoundTrip, EveryExampleDisassembledAsCodeAssemblesToTheSameImage) {
  const std::vector<std::string> examples = ExampleSources();
  ASSERT_FALSE(examples.empty());
  for (const std::string& example : examples) {
    SCOPED_TRACE(example);
    shell::HeadlessAssembly first;
    std::string error;
    ASSERT_TRUE(first.RunFile(example, error)) << error << Joined(first.ReportLines());
    const std::uint32_t end = UsedFlashEnd(first.Context().Images.FlashImage);
    ASSERT_GT(end, 0u) << "the example placed no code";
    for (const PageOptions& options : kPageOptions) ExpectRoundTrip(first, {"Z", "i" + DefHex(end)}, options);
  }
}

// The definition for the source of every form: its code as instructions, its data through each
// data writer, with named code and data labels (one of them also names a byte value in the data)
// and named displacements in table 1.
std::vector<std::string> EveryFormDefinition(shell::HeadlessAssembly& first) {
  auto at = [&](const char* label) {
    const std::int32_t value = SymbolValue(first, label);
    EXPECT_GE(value, 0) << label;
    return DefHex(static_cast<std::uint32_t>(value));
  };
  return {
      "; the source of every form",
      "t1",
      "y5 five",
      "z32 thirtytwo",
      "t1",
      "Z",
      "l0 start",
      "d" + at("buffer") + " buffer",
      "d5F SREG",
      "d0D CR",
      "i @" + at("code_end"),
      "_",
      "c; the data",
      "a @" + at("text_end"),
      "b @" + at("bytes_end"),
      "w @" + at("words_end"),
      "s @" + at("fill_end") + " A5",
  };
}

TEST(RoundTrip, EveryInstructionFormTheDecoderWritesAssemblesToTheSameImage) {
  shell::HeadlessAssembly first;
  std::string error;
  ASSERT_TRUE(first.RunFile(kEveryForm, error)) << error << Joined(first.ReportLines());
  const std::vector<std::string> definition = EveryFormDefinition(first);
  for (const PageOptions& options : kPageOptions) ExpectRoundTrip(first, definition, options);
}

// Up to 16384 instruction words (what the 64 KB that "Z" copies hold with a nop after each, the
// nop serving as the second word of the four-byte forms), disassembled with the I/O base
// `ioBase` and assembled again. Targets outside the image get their EQUs from the names the
// disassembler gave them.
void ExpectWordsRoundTrip(const std::vector<std::uint16_t>& words, std::int32_t ioBase) {
  ASSERT_LE(words.size(), 0x4000u);
  TestDisassembler dis;
  dis.ctx.Assembler.IOBase = [ioBase] { return ioBase; };
  for (std::size_t i = 0; i < words.size(); ++i)
    dis.SetFlash(4 * i, {static_cast<std::uint8_t>(words[i]), static_cast<std::uint8_t>(words[i] >> 8), 0, 0});
  const std::vector<std::string>& output = dis.Run({"Z", "i" + DefHex(static_cast<std::uint32_t>(4 * words.size()))});

  std::vector<std::string> source = RegisterPrelude("atmega128", ioBase);
  for (const std::string& equ : UnplacedCodeLabels(output)) source.push_back(equ);
  for (const std::string& line : output) source.push_back(IsDecoderMessage(line) ? "; " + line : line);
  shell::HeadlessAssembly again;
  ASSERT_TRUE(again.Run((std::filesystem::path(testing::TempDir()) / "WORDS.ASM").string(), source))
      << Joined(again.ReportLines());
  const std::vector<std::uint8_t>& image = again.Context().Images.FlashImage;
  for (std::uint32_t a = 0; a < 0x10000; ++a)
    ASSERT_EQ(image[a], dis.flash[a]) << "at $" << DefHex(a) << ", word $" << DefHex(words[a / 4]);
}

TEST(RoundTrip, EveryInstructionWordAssemblesBackToItself) {
  for (std::uint32_t quarter = 0; quarter < 4; ++quarter) {
    SCOPED_TRACE("words from $" + DefHex(quarter * 0x4000));
    std::vector<std::uint16_t> words;
    for (std::uint32_t i = 0; i < 0x4000; ++i) words.push_back(static_cast<std::uint16_t>(quarter * 0x4000 + i));
    ExpectWordsRoundTrip(words, disassembler::kGenericIOBase);
  }
}

TEST(RoundTrip, IOWordsAssembleBackToThemselvesOnAPartWithoutIOOffset) {
  std::vector<std::uint16_t> words;
  for (std::uint32_t w = 0x9800; w < 0x9C00; ++w) words.push_back(static_cast<std::uint16_t>(w));
  for (std::uint32_t w = 0xB000; w < 0xC000; ++w) words.push_back(static_cast<std::uint16_t>(w));
  ExpectWordsRoundTrip(words, 0);
}

}  // namespace
}  // namespace disassembler_test
