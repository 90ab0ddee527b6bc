// The letter tests every path of the pass kernel shares: the window test, and the check of the
// four windows a reversal brings together. Each path's own file includes this.
#pragma once

#include <cstddef>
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

}  // namespace trel::pass_steps
