#pragma once
// The image output files a source registers: raw binary, Intel HEX, Motorola S-records, a source
// listing of data statements and a generated source unit holding the image as a constant byte
// array. Each covers the unified addresses Start .. Start + Length - 1 and reads its bytes
// through a TImageReader. Text files have CR LF line ends.
#include <cstdint>
#include <string>
#include <vector>

#include "assembler/ImageReader.h"

namespace assembler {

enum class TFileKind : uint8_t {
  ftNull = 0,
  ftBinary = 1,
  ftHex = 2,
  ftSrecHex = 3,
  ftIntelHex = 4,
  ftRaw = 5,
  ftSYM = 6,
  ftDelphiUnit = 7,
  ftHexDB = 8,
};

// One output registered by the source.
struct TFILE_Def {
  TFileKind Sort = TFileKind::ftNull;  // ftNull marks a free slot
  std::string FileName;                // as the source wrote it
  std::string UnitName;                // ftDelphiUnit
  std::string UnitVarName;             // ftDelphiUnit
  std::string Comment;                 // ftDelphiUnit
  uint32_t Start = 0;
  uint32_t Length = 0;
  uint32_t Options = 0;  // ftSYM
  uint32_t PC = 0;
  uint32_t SP = 0;
};

struct TOutputSettings {
  // Relative output names resolve against the main source's folder.
  std::string MainSourceDir;
  // Named in the comment of the generated unit.
  std::string WebAddress = "https://vesk.example.org";
};

// The covered bytes. Addresses past 0xFFFFFFFF wrap.
std::string BinaryImage(uint32_t start, uint32_t length, const TImageReader& read);

// Extended linear address records (04) whenever the upper 16 bits change, starting with one for
// `start`; data records (00) of up to 16 bytes aligned to 16-byte boundaries; the end record (01).
std::vector<std::string> IntelHexLines(uint32_t start, uint32_t length, const TImageReader& read);

// The fixed S0 header, S1, S2 or S3 data records as the end address requires, and the matching
// S9, S8 or S7 end record.
std::vector<std::string> SRecordLines(uint32_t start, uint32_t length, const TImageReader& read);

// "org $" and `db` lines of up to 16 bytes aligned to 16-byte boundaries.
std::vector<std::string> DataListingLines(uint32_t start, uint32_t length, const TImageReader& read);

// The generated source unit of `def` (its names, comment, start and length).
std::vector<std::string> UnitLines(const TFILE_Def& def, const TImageReader& read, const TOutputSettings& settings);

// The path a def's file is written to.
std::string OutputPath(const TFILE_Def& def, const TOutputSettings& settings);

// Writes one image output (ftBinary, ftIntelHex, ftSrecHex, ftHexDB, ftDelphiUnit; other kinds
// write nothing), creating its folder first. On failure returns false with a text naming the
// file in `error`, so the caller can report it and go on with the other outputs.
bool WriteImageFile(const TFILE_Def& def, const TImageReader& read, const TOutputSettings& settings,
                    std::string& error);

}  // namespace assembler
