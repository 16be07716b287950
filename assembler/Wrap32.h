#pragma once
// 32-bit integer arithmetic that wraps modulo 2^32, done in uint32_t so that no operation is
// undefined behaviour. Division of INT_MIN by -1 wraps to INT_MIN and its remainder is 0.
#include <cstdint>

namespace assembler {

inline int32_t Wrap(uint32_t v) { return static_cast<int32_t>(v); }
inline uint32_t U32(int32_t v) { return static_cast<uint32_t>(v); }

inline int32_t WrapAdd(int32_t a, int32_t b) { return Wrap(U32(a) + U32(b)); }
inline int32_t WrapSub(int32_t a, int32_t b) { return Wrap(U32(a) - U32(b)); }
inline int32_t WrapMul(int32_t a, int32_t b) { return Wrap(U32(a) * U32(b)); }
inline int32_t WrapNeg(int32_t a) { return Wrap(0u - U32(a)); }

// Truncating division toward zero; the caller has ruled out a zero divisor.
inline int32_t WrapDiv(int32_t a, int32_t b) {
  if (b == -1) return WrapNeg(a);
  return a / b;
}

// The remainder of truncating division, with the dividend's sign; b is not zero.
inline int32_t WrapMod(int32_t a, int32_t b) {
  if (b == -1) return 0;
  return a % b;
}

// The low 32 bits of a 64-bit value.
inline int32_t WrapFrom64(int64_t v) { return Wrap(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

}  // namespace assembler
