#pragma once
// The statements that put data rather than instructions into the current segment: byte, word and
// long lists, lists stored by generated instructions, reserved and filled space, variables,
// bytes XORed with a running key, floats, bit patterns, and the directives that set assembler
// parameters from the source.
#include <cstdint>

#include "assembler/PartModels.h"

namespace assembler {

struct AsmContext;
struct TExpRes;

struct DataDirectiveState {
  uint8_t KeyByte = 0;  // the running key of DBX
  uint8_t KeyStep = 0;  // what the key grows by after each byte; 0 at every pass start
};

// What a list does with each item: a callable borrowed for the one call of ReadItemList, called
// through one pointer, so a list costs no allocation however many items it has.
class ItemHandler {
 public:
  template <typename F>
  ItemHandler(const F& handler)  // NOLINT(google-explicit-constructor): lambdas convert as they are
      : handler_(&handler), call_([](const void* h, const TExpRes& res) { return (*static_cast<const F*>(h))(res); }) {}
  bool operator()(const TExpRes& res) const { return call_(handler_, res); }

 private:
  const void* handler_;
  bool (*call_)(const void*, const TExpRes&);
};

// Reads the items of a list, setting ItemPC before each; `item` takes each value and returns
// false to end the list (having reported why). An empty list or a trailing comma is 201.
void ReadItemList(AsmContext& A, ItemHandler item);

// DB/DW/DL (unit size 1, 2, 4) and, with `stored`, PB/PW/PL: each byte becomes LDI R16, byte
// and ST X+, R16.
void DataList(AsmContext& A, int32_t unitSize, bool stored);
// DS/DEFS count [, fill]; DV also defines the statement's label as a variable of that size.
void SpaceDirective(AsmContext& A, bool asVariable);
void DbxStatement(AsmContext& A);
void DbxoStatement(AsmContext& A);
void DfStatement(AsmContext& A);
void DgStatement(AsmContext& A);
void DispStatement(AsmContext& A);
void SetInstSetStatement(AsmContext& A);
void SetIoOffsetStatement(AsmContext& A);
void SetCpuStatement(AsmContext& A);
// DS_IN / DS_OUT: declares the I/O port at the current position and steps over it.
void PortDeclaration(AsmContext& A, PortDirection direction);

// Polls the pump every so many bytes of one long statement; true when the run was aborted.
bool LongStatementAborted(AsmContext& A, uint64_t bytesDone);

}  // namespace assembler
