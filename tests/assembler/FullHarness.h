#pragma once
// A run's whole outcome, for tests that run one source two ways and compare everything it leaves:
// every record as handed over (listed or not), every report line, the symbols, outputs,
// segments, branch sites and pump counters, and the images.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "AssemblyHarness.h"

namespace asmtest {

class FullHarness : public asmtest::AssemblyHarness {
 public:
  void Report(const assembler::TReportRecord& r) override {
    std::ostringstream s;
    s << r.Kind << '|' << r.ShortName << '|' << r.SourceIndex << '|' << r.Line << '|' << r.MarkLine << '|'
      << r.Code << '|' << r.Text << '|' << r.Pass << '|' << r.Listed << r.Marked << r.Fatal;
    records.push_back(s.str());
  }
  void ReportLine(const std::string& text) override { records.push_back("line|" + text); }
  bool SourceRecord(int index, assembler::TSourceRecord& record) override {
    if (!AssemblyHarness::SourceRecord(index, record)) return false;
    if (versioned) record.Version = &version;
    return true;
  }

  std::string State() const {
    std::ostringstream s;
    s << ok << '|' << A.Run.Pass << '|' << A.Run.nErrors << A.Run.nUndef << A.Run.nRedef << A.Run.bAbort << '|'
      << A.Driver.StatementCount << '|' << A.Driver.MessagePumpCount << '|' << A.Driver.ItemsAtLastPump << '|'
      << A.Lex.ItemsRead << '|' << pumps << '\n';
    for (const assembler::TRec* sym = A.Syms.AllSymbolsHead; sym; sym = sym->AllSymbolsNext)
      s << sym->Name << '=' << sym->Mode << ':' << sym->IntValue << ':' << sym->StrValue << ':' << sym->LastPass
        << ':' << sym->ReferenceCount << '\n';
    for (int i = 1; i < A.Outputs.OutputCount; ++i) {
      const assembler::TFILE_Def& d = A.Outputs.OutputFiles[static_cast<size_t>(i)];
      s << "out " << static_cast<int>(d.Sort) << ' ' << d.FileName << ' ' << d.Start << ' ' << d.Length << '\n';
    }
    for (const assembler::TSegmentRec& seg : A.Seg.Segments)
      s << seg.PC << ',' << seg.bFlowsOn << seg.bSkipPending << ';';
    // The branch sites outlive the run: the next one compares its branches' forms with them.
    s << "\nsites " << A.Branch.BranchSiteIndex << ':';
    for (const assembler::BranchSite& site : A.Branch.BranchSites) s << site.bLong << site.StatementNo << ',';
    return s.str();
  }
  bool SameImages(const FullHarness& o) const {
    const assembler::MemoryImages &a = A.Images, &b = o.A.Images;
    return a.FlashImage == b.FlashImage && a.EEROMImage == b.EEROMImage && a.FuseImage == b.FuseImage &&
           a.ProgSettingsImage == b.ProgSettingsImage;
  }

  std::vector<std::string> records;
  uint64_t version = 1;
  bool versioned = false;
  int pumps = 0;
};

}  // namespace asmtest
