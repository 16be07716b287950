/*
 * Carries out the data statements and the settings for CPU, ports and displacement. List
 * statements share ReadItemList, which evaluates comma-separated operands and hands each to a
 * callback that returns false to stop. DataList and DbxStatement split items into values through
 * ItemUnits, while DfStatement turns numbers into single-precision bytes. Output goes to the
 * current segment, whose PC sets the layout, so a statement should advance it equally from pass to
 * pass.
 */
#include "assembler/DataDirectives.h"

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "assembler/AsmContext.h"
#include "assembler/Common.h"
#include "assembler/Diagnostics.h"
#include "assembler/Emission.h"
#include "assembler/StatementHelpers.h"
#include "assembler/Wrap32.h"

namespace assembler {
namespace {

constexpr uint64_t kBytesPerPump = 65536;

// LDI R16, byte followed by ST X+, R16.
void StoreByte(AsmContext& A, uint8_t byte) {
  // LDI splits its constant: the high nibble goes to bits 8 to 11, the low nibble to bits 0 to 3.
  // Byte 0xA5 gives 0xEA05.
  EmitWord(A, static_cast<uint16_t>(0xE000u | ((byte & 0xF0u) << 4) | (byte & 0x0Fu)));
  EmitWord(A, 0x930D);
}

void EmitUnit(AsmContext& A, uint32_t value, int32_t unitSize, bool stored) {
  if (stored) {
    // Low byte first: 0x1234 as a two-byte unit stores 0x34, then 0x12.
    for (int32_t i = 0; i < unitSize; ++i) StoreByte(A, static_cast<uint8_t>(value >> (8 * i)));
  } else if (unitSize == 1) {
    EmitDataByte(A, static_cast<uint8_t>(value));
  } else if (unitSize == 2) {
    EmitDataWord(A, static_cast<uint16_t>(value));
  } else {
    EmitDataWord(A, static_cast<uint16_t>(value));
    EmitDataWord(A, static_cast<uint16_t>(value >> 16));
  }
}

// The units an item stands for: an integer, each character of a string, a float rounded. A
// template, as every item of every data list comes here and a std::function would be built for each.
template <typename UnitFn>
bool ItemUnits(AsmContext& A, const TExpRes& res, UnitFn unit) {
  switch (res.Sort) {
    case erInteger:
      unit(U32(res.Int));
      return true;
    case erString:
      // The cast stops sign extension, so character 0xE9 becomes 233 in wider units too. An empty
      // string yields no units.
      for (const char c : res.Str) unit(static_cast<unsigned char>(c));
      return true;
    case erFloat: {
      int64_t rounded = 0;
      if (!RoundToInt64(res.Float, rounded)) {
        ReportError(A, errRange);
        return false;
      }
      // Only values outside int64 are a range error; the rest wrap to 32 bits.
      unit(U32(WrapFrom64(rounded)));
      return true;
    }
    case erError:
      break;
  }
  ReportError(A, errSyntax);
  return false;
}

// IEEE single precision; values beyond its range become infinities.
uint32_t SingleBits(long double value) {
  const long double limit = std::numeric_limits<float>::max();
  float f = 0.0f;
  if (std::isnan(value))
    f = std::numeric_limits<float>::quiet_NaN();
  else if (value > limit)
    f = std::numeric_limits<float>::infinity();
  else if (value < -limit)
    f = -std::numeric_limits<float>::infinity();
  else
    f = static_cast<float>(value);
  return std::bit_cast<uint32_t>(f);
}

// Every other character counts as a one.
bool IsZeroBit(char c) { return c == '-' || c == '.' || c == '_'; }

}  // namespace

bool LongStatementAborted(AsmContext& A, uint64_t bytesDone) {
  // The pump runs only when the count lands exactly on a multiple of 65536, so callers must pass
  // counts that hit one: SpaceDirective counts single bytes, ReadRange passes a full chunk size.
  if (bytesDone % kBytesPerPump == 0) {
    SpoilWhenHooked(A);
    A.Pump();
  }
  return A.Run.bAbort;
}

void ReadItemList(AsmContext& A, ItemHandler item) {
  const int32_t errors = A.Run.nErrors;
  for (;;) {
    TSegmentRec& seg = CurrentSegment(A.Seg);
    // Refreshed before each item is evaluated, because the items before it have moved PC.
    seg.ItemPC = seg.PC;
    // Catches both an empty list and a trailing comma.
    if (IsStatementEnd(A) || IsEndOfSource(A)) {
      ReportError(A, errSyntax);
      return;
    }
    TExpRes res;
    Expression(A, res);
    // An item whose expression failed still takes its place (its value is what the evaluator
    // gives after the error), so the layout does not change between passes; the error has
    // skipped the rest of the list.
    if (A.Run.bAbort || res.Sort == erError || !item(res)) return;
    if (A.Run.nErrors != errors || !AcceptComma(A)) return;
  }
}

void DataList(AsmContext& A, int32_t unitSize, bool stored) {
  // The stored form emits instructions, two words per byte, so it skips the start-of-data step.
  if (stored)
    WarnSkippedData(A);
  else
    DataStatementStart(A);
  ReadItemList(A, [&](const TExpRes& res) {
    return ItemUnits(A, res, [&](uint32_t v) { EmitUnit(A, v, unitSize, stored); });
  });
}

void SpaceDirective(AsmContext& A, bool asVariable) {
  DataStatementStart(A);
  TRec* variable = nullptr;
  if (asVariable) {
    variable = A.Driver.PendingLabel;
    // Taken out of the pending slot so that the name is defined as a variable and not also as an
    // ordinary label.
    A.Driver.PendingLabel = nullptr;
    if (!variable) {
      ReportError(A, errSyntax);
      return;
    }
    DefineVar(A, variable, CurrentSegment(A.Seg).PC);
    // A failed definition has reported and leaves the symbol as it was.
    if (variable->Mode != T_Var) variable = nullptr;
    if (variable) variable->AddressSpace = CurrentSegment(A.Seg).AddressSpace;
  }
  const int32_t count = IntExpression(A);
  const bool hasFill = AcceptComma(A);
  const int32_t fill = hasFill ? ByteExpression(A) : 0;
  // Nothing is reserved, but a variable already defined above stays defined, with its VarSize not
  // set here.
  if (count <= 0) return;
  TSegmentRec& seg = CurrentSegment(A.Seg);
  if (!hasFill) {
    // Without a fill value only PC moves and no bytes are emitted.
    seg.PC = WrapAdd(seg.PC, count);
  } else if (A.Struct.bInStruct) {
    ReportError(A, errPlantInStructure);
  } else if (const int64_t end = static_cast<int64_t>(seg.PC) + count;
             end < static_cast<int64_t>(seg.Start) || end > static_cast<int64_t>(seg.Start) + seg.Size) {
    // The whole range is tested in 64 bits before the first byte: with Start 0, Size 100, PC 90
    // and count 20, the end 110 is refused and nothing is written.
    ReportError(A, errAddress);
  } else {
    for (int64_t i = 0; i < count; ++i) {
      EmitDataByte(A, static_cast<uint8_t>(fill));
      if (LongStatementAborted(A, static_cast<uint64_t>(i) + 1)) return;
    }
  }
  if (variable) variable->VarSize = count;
}

void DbxStatement(AsmContext& A) {
  DataStatementStart(A);
  DataDirectiveState& D = A.Data;
  D.KeyByte = static_cast<uint8_t>(IntExpression(A));
  if (!ExpectComma(A)) return;
  ReadItemList(A, [&](const TExpRes& res) {
    return ItemUnits(A, res, [&](uint32_t v) {
      const uint8_t b = static_cast<uint8_t>(v);
      // The key advances per unit, even when the data is left plain, and wraps at 8 bits. With key
      // 0x10 and step 1, bytes 0x41 and 0x42 become 0x51 and 0x53.
      EmitDataByte(A, A.Options.bDontEncryptData ? b : static_cast<uint8_t>(b ^ D.KeyByte));
      D.KeyByte = static_cast<uint8_t>(D.KeyByte + D.KeyStep);
    });
  });
}

void DbxoStatement(AsmContext& A) { A.Data.KeyStep = static_cast<uint8_t>(IntExpression(A)); }

void DfStatement(AsmContext& A) {
  DataStatementStart(A);
  ReadItemList(A, [&](const TExpRes& res) {
    long double value = 0.0L;
    if (res.Sort == erInteger) {
      value = res.Int;
    } else if (res.Sort == erFloat) {
      value = res.Float;
    } else {
      ReportError(A, errSyntax);
      return false;
    }
    const uint32_t bits = SingleBits(value);
    // Low byte first: 1.0 has the bits 0x3F800000 and is emitted as 00 00 80 3F.
    for (int i = 0; i < 4; ++i) EmitDataByte(A, static_cast<uint8_t>(bits >> (8 * i)));
    return true;
  });
}

void DgStatement(AsmContext& A) {
  WarnDataInFlow(A);
  CurrentSegment(A.Seg).bFlowsOn = false;
  std::string pattern;
  while (!IsStatementEnd(A) && !IsEndOfSource(A)) {
    // Item texts are joined, so a pattern that the lexer splits into several items still forms one
    // run of bits.
    pattern += A.Lex.ITxt;
    AcceptToken(A);
  }
  const size_t whole = pattern.size() / 8;
  for (size_t i = 0; i < whole; ++i) {
    uint8_t byte = 0;
    // The first character becomes the highest bit: --XX--X- gives 0x32.
    for (size_t bit = 0; bit < 8; ++bit) byte = static_cast<uint8_t>((byte << 1) | (IsZeroBit(pattern[i * 8 + bit]) ? 0 : 1));
    EmitDataByte(A, byte);
  }
  // Whole bytes are already out by now: 12 characters emit one byte, then report the error.
  if (whole == 0 || pattern.size() % 8 != 0) ReportError(A, errSyntax);
}

void DispStatement(AsmContext& A) {
  const int32_t disp = IntExpression(A);
  CurrentSegment(A.Seg).Disp = disp;
}

void SetInstSetStatement(AsmContext& A) { A.Parts.CPUFlags = U32(IntExpression(A)); }

void SetIoOffsetStatement(AsmContext& A) { SetIOBase(A.Parts, IntExpression(A)); }

void SetCpuStatement(AsmContext& A) {
  const int32_t errors = A.Run.nErrors;
  std::string name;
  StringExpression(A, name);
  // A failed name expression leaves the current CPU as it was.
  if (A.Run.nErrors != errors) return;
  if (!SetCPU(A.Parts, name)) ReportError(A, errCpuNotSupported);
}

void PortDeclaration(AsmContext& A, PortDirection direction) {
  DataStatementStart(A);
  TSegmentRec& seg = CurrentSegment(A.Seg);
  DeclarePort(A.Parts, seg.PC, direction);
  // A port takes up one address but emits no byte.
  seg.PC = WrapAdd(seg.PC, 1);
}

}  // namespace assembler
