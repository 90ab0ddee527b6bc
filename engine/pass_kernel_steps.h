// The letter tests every path of the pass kernel shares: the window test, and the check of the
// four windows a reversal brings together. Each path's own file includes this.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/pass_kernel.h"

namespace trel::pass_steps {

template <WindowKind K>
inline bool Removable(int a, int b, int c, int d) {
  if constexpr (K == WindowKind::Plain) {
    return std::abs(a - b) + std::abs(c - d) == std::abs(a - d) + std::abs(b - c);
  } else {
    return std::abs(a - b) + std::abs(b - c) + std::abs(c - d) == std::abs(a - d);
  }
}

inline int Value(char c) {
  return static_cast<signed char>(c);
}

// y[d], or 0 outside the word.
inline char Letter(const QuietRun& in, std::ptrdiff_t d) {
  return d < 0 || static_cast<std::size_t>(d) > in.at ? char{0} : in.r[in.at - d];
}

// Whether the reversal at d (y[d] == c) lets a pair go, given the two letters that follow c
// after the previous reversal (f, s): only the four windows across the ends can be new.
template <WindowKind K>
inline bool SeamRemoves(const QuietRun& in, std::size_t d, char f, char s) {
  const int c = Value(in.r[in.at]);
  const int y1 = Value(in.r[in.at - d + 1]), y2 = Value(in.r[in.at - d + 2]);
  if (in.hasBefore2 && Removable<K>(Value(in.before2), Value(in.before1), c, y1)) return true;
  if (in.hasBefore1 && Removable<K>(Value(in.before1), c, y1, y2)) return true;
  const std::size_t k = in.at - d;
  if (k >= 1 && Removable<K>(Value(s), Value(f), c, Value(in.r[k - 1]))) return true;
  if (k >= 2 && Removable<K>(Value(f), c, Value(in.r[k - 1]), Value(in.r[k - 2]))) return true;
  return false;
}

// Where a run stands: the letters y[0..d) are in the groups (out.count), the last flip at d,
// and the two letters after c that the flip at d brought next to it.
struct Progress {
  std::size_t d;
  char f, s;
};

#if defined(__wasm_simd128__)
// pass_kernel_wasm.cpp: the run from `from` on, and the reversal copy, on simd128.
void Simd128Run(const QuietRun& in, char* const groups[2], QuietRunResult& out,
                const Progress& from);
void ReverseSimd128(char* dst, const char* src, std::size_t n);
#endif

inline std::uint32_t PrefixXor(std::uint32_t x) {
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  return x;
}

// Entry m: the byte shuffle control (pshufb, or swizzle in WebAssembly) that gathers the 16-bit
// lanes set in m, in order, to the front.
struct PairCompressTable {
  alignas(64) std::array<std::array<std::uint8_t, 16>, 256> control;
  PairCompressTable() {
    for (unsigned m = 0; m < 256; ++m) {
      control[m].fill(0x80);
      unsigned n = 0;
      for (unsigned b = 0; b < 8; ++b) {
        if (m & (1u << b)) {
          control[m][2 * n] = static_cast<std::uint8_t>(2 * b);
          control[m][2 * n + 1] = static_cast<std::uint8_t>(2 * b + 1);
          ++n;
        }
      }
    }
  }
};
const PairCompressTable kPairCompress;

// The even bits of x, packed together.
inline std::uint32_t EvenBits(std::uint32_t x) {
  x &= 0x55555555u;
  x = (x | (x >> 1)) & 0x33333333u;
  x = (x | (x >> 2)) & 0x0F0F0F0Fu;
  x = (x | (x >> 4)) & 0x00FF00FFu;
  return (x | (x >> 8)) & 0x0000FFFFu;
}

}  // namespace trel::pass_steps
