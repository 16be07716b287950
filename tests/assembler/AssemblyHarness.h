#pragma once
// Runs whole assemblies of a source held by the test, listing what the assembler says is listed
// (as the shell's services do) with locations written as "TEST.ASM:line". The clock and the run seed are fixed.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/AsmContext.h"
#include "assembler/Diagnostics.h"
#include "assembler/KelAsm.h"

namespace asmtest {

class AssemblyHarness : public assembler::Reporting, public assembler::SourceTable {
 public:
  AssemblyHarness() : ctx(std::make_unique<assembler::AsmContext>()), A(*ctx) {
    A.Report = this;
    A.Sources = this;
    A.Driver.LocalTime = [] {
      std::tm t{};
      t.tm_year = 2024 - 1900, t.tm_mon = 1, t.tm_mday = 29, t.tm_wday = 4, t.tm_hour = 0, t.tm_min = 7;
      return t;
    };
    A.Driver.NewSeed = [] { return 12345u; };
  }

  bool Run(std::vector<std::string> lines) {
    source = std::move(lines);
    report.clear();
    details.clear();
    errorCodes.clear();
    ok = assembler::Assemble(A);
    return ok;
  }

  // One pass that places its bytes, as the closing pass of a clean run does, whatever it finds.
  void OutputPass(std::vector<std::string> lines) {
    source = std::move(lines);
    report.clear();
    errorCodes.clear();
    A.Run.Pass = 2;
    A.Run.bFinalPass = A.Run.bOutputPass = true;
    A.Run.bAbort = false;
    assembler::AssemblePass(A);
  }

  // The bytes of a unified address range as blank-separated upper-case hex.
  std::string Bytes(uint32_t address, size_t count) const {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%02X", ByteAt(address + static_cast<uint32_t>(i)));
      if (!out.empty()) out += ' ';
      out += buf;
    }
    return out;
  }

  uint8_t ByteAt(uint32_t a) const {
    const assembler::MemoryImages& m = A.Images;
    if (a < 0x40000) return m.FlashImage[a];
    if (a >= 0x100000 && a < 0x110000) return m.EEROMImage[a - 0x100000];
    if (a >= 0x200000 && a < 0x200010) return m.FuseImage[a - 0x200000];
    if (a >= 0x300000 && a < 0x300030) return m.ProgSettingsImage[a - 0x300000];
    return 0xEE;  // no image there
  }

  const assembler::TRec* Symbol(const std::string& name) { return assembler::FindSymbol(A, name, false); }
  int32_t Value(const std::string& name) {
    const assembler::TRec* s = Symbol(name);
    return s ? s->IntValue : -999999;
  }

  bool HasLine(const std::string& line) const {
    for (const std::string& l : report)
      if (l == line) return true;
    return false;
  }
  int32_t Passes() const { return A.Run.Pass; }
  std::string Summary() const { return report.empty() ? "" : report.back(); }

  int AddSourceFile(const std::string& fileName, std::string& error) override {
    error = assembler::FileCantBeRead(fileName);
    return -1;
  }
  bool SourceRecord(int index, assembler::TSourceRecord& record) override {
    if (index != 0) return false;
    record.Lines = text ? nullptr : &source;
    if (text) textView = *text;
    record.Text = text ? &textView : nullptr;
    record.ShortName = "TEST.ASM";
    return true;
  }
  std::string MainFolder() override { return mainFolder; }
  void ShowErrorCounts(const std::string& e, const std::string& u, const std::string& r) override {
    counts = e + "/" + u + "/" + r;
  }
  void ShowStatus(const std::string&) override {}
  void ReportLine(const std::string& text) override { report.push_back(text); }
  void ReportDetail(const std::string& text) override { details.push_back(text); }
  std::string FormatSourceLocation(const std::string& shortName, int32_t line) override {
    return shortName + ":" + std::to_string(line);
  }
  void Report(const assembler::TReportRecord& r) override {
    using R = assembler::TReportRecord;
    if (!r.Listed) return;
    if (r.Kind == R::Error && r.Code != 0) errorCodes.push_back(r.Code);
    const char* kind = r.Kind == R::Error ? " : " : r.Kind == R::Note ? " : Note - " : " : Warning! ";
    report.push_back(r.Kind != R::Error && r.Line == 0 ? std::string(13, ' ') + r.Text
                                                       : FormatSourceLocation(r.ShortName, r.Line) + kind + r.Text);
  }
  void ClearEditorErrors() override { ++clears; }

  std::unique_ptr<assembler::AsmContext> ctx;
  assembler::AsmContext& A;
  std::vector<std::string> source;
  std::optional<std::string> text;  // when set, the main source is given as this text instead
  std::string_view textView;        // the view of it that the source record hands out
  std::string mainFolder;  // the main source's folder, which relative names resolve against
  std::vector<std::string> report;   // what the report memo would show
  std::vector<std::string> details;  // every ReportDetail, in every pass
  std::vector<int> errorCodes;       // errors counted in the closing pass (and fatal ones)
  std::string counts;
  int clears = 0;
  bool ok = false;

};

// Each case (`what`, `source`, `errors`) fails, with exactly its error codes, in a run of its own.
template <typename Case, size_t N>
void ExpectEachFails(const Case (&cases)[N]) {
  for (const auto& c : cases) {
    AssemblyHarness h;
    EXPECT_FALSE(h.Run(c.source)) << c.what;
    EXPECT_EQ(h.errorCodes, c.errors) << c.what;
  }
}

}  // namespace asmtest
