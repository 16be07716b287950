/*
 * Reads a byte range of a binary file and turns it into data, either emitted at the current
 * position or written to given addresses. IncludeBinStatement has ReadRequest parse the operands,
 * checks the file and cuts the range to its size, then lets ReadRange feed its lambda one chunk at
 * a time. Bad operands and an empty range are ordinary errors; a file that exists but can't be
 * read is fatal.
 */
#include "assembler/BinaryInclude.h"

#include <algorithm>
#include <filesystem>
#include <cstdint>
#include <fstream>
#include <functional>
#include <vector>

#include "assembler/AsmContext.h"
#include "assembler/DataDirectives.h"
#include "assembler/Diagnostics.h"
#include "assembler/Emission.h"
#include "assembler/KelAsm.h"
#include "assembler/StatementHelpers.h"
#include "platform/Path.h"

namespace assembler {
namespace {

namespace fs = std::filesystem;

// Stands in when no length is given; the caller cuts it to the file's size.
constexpr int64_t kWholeFile = 0x7FFFFFFF;
constexpr size_t kChunkSize = 65536;

struct BinaryRequest {
  std::string path;
  bool hasAddress = false;
  int64_t address = 0;
  int64_t length = kWholeFile;
  int64_t offset = 0;
};

// The operands; false after an error was reported.
bool ReadRequest(AsmContext& A, BinaryRequest& r) {
  // Operand failures show up in the error counter, so comparing counts catches one in any of the
  // operands.
  const int32_t errors = A.Run.nErrors;
  TExpRes name;
  Expression(A, name);
  if (A.Run.nErrors != errors) return false;
  if (name.Sort != erString) {
    ReportError(A, errSyntax);
    return false;
  }
  r.path = platform::ResolveSourceName(A.Driver.MainSourceDir, name.Str);
  if (AcceptComma(A)) {
    r.hasAddress = true;
    r.address = IntExpression(A);
    if (AcceptComma(A)) {
      r.length = IntExpression(A);
      if (AcceptComma(A)) r.offset = IntExpression(A);
    }
  }
  if (A.Run.nErrors != errors) return false;
  if (r.length < 0 || r.offset < 0) {
    ReportError(A, errRange);
    return false;
  }
  return true;
}

// Passes bytes offset .. offset + length - 1 of the open file to `take`, a chunk at a time.
bool ReadRange(AsmContext& A, std::ifstream& in, int64_t offset, int64_t length,
               const std::function<bool(const std::vector<char>&)>& take) {
  in.seekg(offset);
  std::vector<char> chunk;
  for (int64_t done = 0; done < length;) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(length - done, kChunkSize));
    chunk.resize(n);
    in.read(chunk.data(), static_cast<std::streamsize>(n));
    // A short read gives false, which the caller makes fatal; stopping for an abort gives true.
    if (!in || static_cast<size_t>(in.gcount()) != n) return false;
    if (!take(chunk)) return true;
    done += static_cast<int64_t>(n);
    // Passing the chunk size, a multiple of the pump interval, makes the pump run after a short
    // last chunk too.
    if (LongStatementAborted(A, kChunkSize)) return true;
  }
  return true;
}

}  // namespace

void IncludeBinStatement(AsmContext& A) {
  DataStatementStart(A);
  BinaryRequest r;
  if (!ReadRequest(A, r)) return;
  std::error_code ec;
  if (!fs::is_regular_file(r.path, ec)) {
    ReportError(A, errSyntax);
    return;
  }
  const uintmax_t fileSize = fs::file_size(r.path, ec);
  std::ifstream in(r.path, std::ios::binary);
  if (ec || !in) {
    ReportFatalWithText(A, FileCantBeRead(r.path));
    return;
  }
  const int64_t size = static_cast<int64_t>(std::min<uintmax_t>(fileSize, INT64_MAX));
  // With size 100, offset 90 and length 50, the sum 140 passes the end and length becomes 10. An
  // offset at or past the end leaves 0 or less, which is refused, as is an empty file.
  int64_t length = std::min(r.length, size);
  if (r.offset >= size) length = 0;
  if (r.offset + length > size) length = size - r.offset;
  if (length <= 0) {
    ReportError(A, errSyntax);
    return;
  }
  int64_t planted = 0;
  const bool read = ReadRange(A, in, r.offset, length, [&](const std::vector<char>& bytes) {
    for (const char c : bytes) {
      const uint8_t b = static_cast<uint8_t>(c);
      // With an address, bytes are written only in the output pass or a rehearsal; other passes
      // just count them.
      if (!r.hasAddress)
        EmitDataByte(A, b);
      else if (A.Run.bOutputPass)
        PlantByte(A, r.address + planted, b);
      else if (A.Rehearsal.Active)
        RehearsePlantByte(A, r.address + planted, b);
      ++planted;
    }
    return !A.Run.bAbort;
  });
  if (!read) ReportFatalWithText(A, FileCantBeRead(r.path));
}

}  // namespace assembler
