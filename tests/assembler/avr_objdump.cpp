/*
 * Turns instruction words into a listing by way of a scratch file: DisassembleWords writes the
 * words as raw bytes, runs avr-objdump on them through a pipe, and has ParseLine pick the offset
 * and text out of each output line. Lines that are not instructions are passed over, and a
 * non-zero exit status gives no listing at all.
 */
#include "avr_objdump.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vesk_test {
namespace {

// A blank is written only when a further character follows, so runs shrink to one and leading or
// trailing blanks vanish.
std::string Normalised(std::string_view text) {
  const std::size_t comment = text.find(';');
  if (comment != std::string_view::npos) text = text.substr(0, comment);
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

// "   a:\t0d 81       \tldd\tr16, Y+5\t; 0x05" -> offset 10, "ldd r16, Y+5".
bool ParseLine(const std::string& line, uint32_t& offset, std::string& text) {
  // Headings lack the colon followed by a tab, which is how they are told from instructions.
  const std::size_t colon = line.find(":\t");
  if (colon == std::string::npos) return false;
  const std::size_t bytesEnd = line.find('\t', colon + 2);
  if (bytesEnd == std::string::npos) return false;
  try {
    offset = static_cast<uint32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
  } catch (...) {
    return false;
  }
  text = Normalised(std::string_view(line).substr(bytesEnd + 1));
  return true;
}

// The process id and test name keep tests running side by side off each other's file;
// parameterised names contain slashes, which would read as folders.
std::filesystem::path ScratchFile() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "vesk_objdump_" + std::to_string(getpid());
  if (info) name += std::string("_") + info->test_suite_name() + "_" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  return std::filesystem::temp_directory_path() / (name + ".bin");
}

}  // namespace

bool HaveAvrObjdump() { return std::system("avr-objdump --version >/dev/null 2>&1") == 0; }

std::optional<std::map<uint32_t, std::string>> DisassembleWords(const std::vector<uint16_t>& words,
                                                                std::string_view machine) {
  const std::filesystem::path file = ScratchFile();
  {
    // The inner scope closes the stream, so all bytes are on disk before objdump opens the file.
    std::ofstream out(file, std::ios::binary);
    for (uint16_t w : words) {
      // Low byte first, as AVR stores its words: 0xC063 becomes 63 C0.
      const char bytes[2] = {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)};
      out.write(bytes, 2);
    }
  }
  const std::string command =
      "avr-objdump -D -b binary -m " + std::string(machine) + " '" + file.string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string output;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = pclose(pipe);
  std::filesystem::remove(file);
  if (status != 0) return std::nullopt;
  std::map<uint32_t, std::string> listing;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    uint32_t offset;
    std::string text;
    if (ParseLine(line, offset, text)) listing[offset] = text;
  }
  return listing;
}

}  // namespace vesk_test
