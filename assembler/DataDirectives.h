#pragma once
// The statements that put data rather than instructions into the current segment: byte, word and
// long lists, lists stored by generated instructions, reserved and filled space, variables,
// bytes XORed with a running key, floats, bit patterns, and the directives that set assembler
// parameters from the source.
#include <cstdint>
#include <functional>

#include "assembler/PartModels.h"

namespace assembler {

struct AsmContext;
struct TExpRes;

struct DataDirectiveState {
  uint8_t KeyByte = 0;  // the running key of DBX
  uint8_t KeyStep = 0;  // what the key grows by after each byte; 0 at every pass start
};

// Reads the items of a list, setting ItemPC before each; `item` takes each value and returns
// false to end the list (having reported why). An empty list or a trailing comma is 201.
void ReadItemList(AsmContext& A, const std::function<bool(const TExpRes&)>& item);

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
