// A run of reversals that remove nothing, within one pass of ReverseBetweenEquals, done as one
// partition of the letters it passes instead of one reversal at a time. Chosen at run time by what
// the processor offers; every path gives the same result.
#pragma once

#include <cstddef>

namespace trel {

// Simd128 is WebAssembly's, in a build made with its SIMD instructions; the x86 paths exist only
// on x86-64.
enum class SimdPath { Scalar, Avx2, Avx512, Simd128 };

// The widest path this processor runs, lowered by the environment variable
// TREL_SIMD=scalar|avx2|avx512|simd128 (never raised above what the processor has).
SimdPath ActivePassPath();
// Tests and benchmarks reach every path with this; returns the path now in force, which is the
// one asked for or, if the processor lacks it, the widest it has below that.
SimdPath SetPassPath(SimdPath wanted);
// Whether the processor itself runs the path (the environment variable aside).
bool ProcessorRunsPath(SimdPath path);
const char* PassPathName(SimdPath path);

// The window tests that read the same backwards, on letter values:
// Plain: |w1 - w2| + |w3 - w4| = |w1 - w4| + |w2 - w3|;
// Monotone: |w1 - w2| + |w2 - w3| + |w3 - w4| = |w1 - w4| (four letters that each stand for two,
// measured in full notation).
enum class WindowKind { Plain, Monotone };

// The rest of the word from the pass's current equal letter on, y[0] = c, ..., y[at], read from
// `r`, which holds it last letter first: y[d] = r[at - d].
struct QuietRun {
  const char* r;
  std::size_t at;
  std::size_t reach;  // the largest d at which an equal letter may still be compared
  // The letters before c (x[i-2], x[i-1]) and whether the word has them.
  char before2, before1;
  bool hasBefore2, hasBefore1;
  // The letters after c in the stretch as it stands, x[i+1] and x[i+2].
  char first, second;
  WindowKind kind;
  // The letter values lie within 127 (Plain) or 85 (Monotone) of each other, so that byte
  // arithmetic, wrapping past 255, still tells equal sums of distances from unequal ones.
  bool small;
};

struct QuietRunResult {
  std::size_t flips = 0;  // reversals that removed nothing
  std::size_t last = 0;   // d of the last of them; 0 when there was none
  std::size_t stop = 0;   // d of the next equal letter, whose reversal removes letters; 0 if none
  // Letters y[0..last) in two groups, in word order: those of the stretches reversed an odd
  // number of times (group 1, which holds y[0..first flip)) and those reversed an even number.
  std::size_t count[2] = {0, 0};
};

// Follows the reversals at d = 2, 4, ... where y[d] == c, up to `reach`, while none removes a
// letter. `group0` and `group1` must each hold reach + 128 letters, with 64 more before them.
QuietRunResult RunQuietReversals(const QuietRun& in, char* group0, char* group1);

// Whether the partition beats moving the stretches one at a time, on the path in force, for runs
// whose stretches between flips are `stretch` letters long on average.
bool PartitionPays(std::size_t stretch);

// dst[t] = src[n - 1 - t] for t < n, on the path in force; the ranges do not overlap.
void ReverseLetters(char* dst, const char* src, std::size_t n);

}  // namespace trel
