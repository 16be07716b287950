#pragma once
// The numbered assembler error codes that the part models and the instruction encoders can
// produce. The values are the codes the reporting services take; their texts live with the
// diagnostics. `None` means the check passed.
#include <cstdint>

namespace assembler {

enum class EncodeError : int32_t {
  None = 0,
  Syntax = 201,
  Address = 205,
  Range = 206,
  Internal = 217,
  ImmediateExpected = 229,
  IllegalSkip = 230,
  NotSupported = 231,
  Alignment = 232,
  InvalidRegister = 233,
  CpuNotSupported = 235,
  NotInputPort = 237,
  NotOutputPort = 238,
};

constexpr int32_t ErrorCode(EncodeError e) { return static_cast<int32_t>(e); }

}  // namespace assembler
