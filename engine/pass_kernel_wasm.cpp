// The pass kernel on WebAssembly SIMD (simd128): the AVX2 path's rounds, 32 letters a step, each
// 256-bit step done as two 128-bit halves. simd128 has neither a compress instruction nor
// pshufb's zeroing by the top bit alone, but its swizzle zeroes every lane whose index is 16 or
// more, so the AVX2 path's shuffle tables work unchanged.
#include "engine/pass_kernel_steps.h"

#if defined(__wasm_simd128__)

#include <wasm_simd128.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "engine/letter_scan.h"

namespace trel::pass_steps {
namespace {

// 32 letters as two halves: lo holds letters 0..15, hi 16..31.
struct V32 {
  v128_t lo, hi;
};

inline V32 Splat(char c) {
  const v128_t v = wasm_i8x16_splat(c);
  return {v, v};
}

inline V32 LoadU(const char* p) {
  return {wasm_v128_load(p), wasm_v128_load(p + 16)};
}

inline void StoreU(char* p, V32 v) {
  wasm_v128_store(p, v.lo);
  wasm_v128_store(p + 16, v.hi);
}

inline std::uint32_t Mask(V32 v) {
  return static_cast<std::uint32_t>(wasm_i8x16_bitmask(v.lo)) |
         (static_cast<std::uint32_t>(wasm_i8x16_bitmask(v.hi)) << 16);
}

inline V32 Eq(V32 a, V32 b) {
  return {wasm_i8x16_eq(a.lo, b.lo), wasm_i8x16_eq(a.hi, b.hi)};
}

inline V32 Or(V32 a, V32 b) {
  return {wasm_v128_or(a.lo, b.lo), wasm_v128_or(a.hi, b.hi)};
}

inline v128_t Distance(v128_t a, v128_t b) {
  return wasm_i8x16_abs(wasm_i8x16_sub(a, b));
}

// The window test on bytes; sums wrap past 255, which the run's `small` allows for.
inline v128_t RemovableHalf(WindowKind kind, v128_t a, v128_t b, v128_t c, v128_t d) {
  if (kind == WindowKind::Plain) {
    return wasm_i8x16_eq(wasm_i8x16_add(Distance(a, b), Distance(c, d)),
                         wasm_i8x16_add(Distance(a, d), Distance(b, c)));
  }
  return wasm_i8x16_eq(
      wasm_i8x16_add(wasm_i8x16_add(Distance(a, b), Distance(b, c)), Distance(c, d)),
      Distance(a, d));
}

inline V32 RemovableV(WindowKind kind, V32 a, V32 b, V32 c, V32 d) {
  return {RemovableHalf(kind, a.lo, b.lo, c.lo, d.lo), RemovableHalf(kind, a.hi, b.hi, c.hi, d.hi)};
}

inline v128_t Reverse16(v128_t v) {
  return wasm_i8x16_shuffle(v, v, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
}

inline V32 SwapPairs(V32 v) {
  const auto swap = [](v128_t x) {
    return wasm_i8x16_shuffle(x, x, 1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
  };
  return {swap(v.lo), swap(v.hi)};
}

// y[e..e+32).
inline V32 Load32(const QuietRun& in, std::ptrdiff_t e) {
  if (e >= 0 && static_cast<std::size_t>(e) + 31 <= in.at) {
    const char* top = in.r + in.at - e;  // y[e]; y[e + t] = top[-t]
    return {Reverse16(wasm_v128_load(top - 15)), Reverse16(wasm_v128_load(top - 31))};
  }
  alignas(16) char staged[32];
  for (int t = 0; t < 32; ++t) staged[t] = Letter(in, e + t);
  return LoadU(staged);
}

// Byte b of entry m is the index of the b-th set bit of m; the rest 0x80, which the swizzle
// reads as zero (as it reads every index from 16 on).
struct CompressTable {
  alignas(64) std::array<std::uint64_t, 256> shuffle;
  CompressTable() {
    for (unsigned m = 0; m < 256; ++m) {
      std::uint64_t e = 0x8080808080808080ull;
      unsigned n = 0;
      for (unsigned b = 0; b < 8; ++b) {
        if (m & (1u << b)) {
          e &= ~(0xFFull << (8 * n));
          e |= static_cast<std::uint64_t>(b) << (8 * n);
          ++n;
        }
      }
      shuffle[m] = e;
    }
  }
};
const CompressTable kCompress;

// Appends the bytes of v picked by `mask` (bit t for byte t) at out; 8 bytes may be written
// past the last one picked.
inline std::size_t Compress32(V32 v, std::uint32_t mask, char* out) {
  std::size_t n = 0;
  for (int half = 0; half < 2; ++half) {
    const v128_t x = half == 0 ? v.lo : v.hi;
    const unsigned lo = (mask >> (16 * half)) & 0xFF, hi = (mask >> (16 * half + 8)) & 0xFF;
    const v128_t control = wasm_i64x2_make(static_cast<std::int64_t>(kCompress.shuffle[lo]),
                                           static_cast<std::int64_t>(kCompress.shuffle[hi] +
                                                                     0x0808080808080808ull));
    const v128_t packed = wasm_i8x16_swizzle(x, control);
    const std::uint64_t first = static_cast<std::uint64_t>(wasm_i64x2_extract_lane(packed, 0));
    const std::uint64_t second = static_cast<std::uint64_t>(wasm_i64x2_extract_lane(packed, 1));
    std::memcpy(out + n, &first, 8);
    n += static_cast<std::size_t>(__builtin_popcount(lo));
    std::memcpy(out + n, &second, 8);
    n += static_cast<std::size_t>(__builtin_popcount(hi));
  }
  return n;
}

// Appends the 16-bit lanes of v picked by `lanes` at out; returns how many.
inline std::size_t CompressPairs(V32 v, std::uint32_t lanes, char* out) {
  const unsigned lo = lanes & 0xFF, hi = (lanes >> 8) & 0xFF;
  const v128_t low = wasm_i8x16_swizzle(v.lo, wasm_v128_load(kPairCompress.control[lo].data()));
  const v128_t high = wasm_i8x16_swizzle(v.hi, wasm_v128_load(kPairCompress.control[hi].data()));
  wasm_v128_store(out, low);
  const std::size_t first = 2 * static_cast<std::size_t>(__builtin_popcount(lo));
  wasm_v128_store(out + first, high);
  return first / 2 + static_cast<std::size_t>(__builtin_popcount(hi));
}

}  // namespace

void Simd128Run(const QuietRun& in, char* const groups[2], QuietRunResult& out,
                const Progress& from) {
  constexpr std::size_t kSteps = 32;
  alignas(16) char beforeBuffer[kSteps * 32 + 96], afterBuffer[kSteps * 32 + 64];
  alignas(16) char letters[kSteps][32];
  std::uint32_t flipsAt[kSteps];
  char* const before = beforeBuffer + 32;
  char* const after = afterBuffer;
  before[-2] = from.s;
  before[-1] = from.f;

  std::size_t n[2] = {out.count[0], out.count[1]};
  const V32 c = Splat(in.r[in.at]);
  const V32 b1 = Splat(in.before1), b2 = Splat(in.before2);
  std::uint32_t parity = out.flips & 1 ? ~0u : 0u;  // of the flips so far
  std::size_t size = 1;
  for (std::size_t round = from.d; round <= in.reach && out.stop == 0;
       round += size * 32, size = std::min(kSteps, 2 * size)) {
    const std::size_t steps = std::min(size, (in.reach - round) / 32 + 1);
    std::size_t found = 0;
    for (std::size_t b = 0; b < steps; ++b) {
      const std::size_t d0 = round + 32 * b;
      const auto e0 = static_cast<std::ptrdiff_t>(d0);
      const V32 v = Load32(in, e0);
      StoreU(letters[b], v);
      std::uint32_t flips = Mask(Eq(v, c)) & 0x55555555u;
      if (d0 == from.d) flips &= ~1u;  // c itself, or a flip already taken
      if (in.reach - d0 < 31) flips &= (2u << (in.reach - d0)) - 1;
      flipsAt[b] = flips;
      // Past the end of the word these read zeros: at worst a test fires that need not, and the
      // check below then looks at that reversal itself.
      if (flips == 0) continue;
      const std::uint32_t lanes = EvenBits(flips);
      CompressPairs(Load32(in, e0 - 2), lanes, before + 2 * found);
      found += CompressPairs(Load32(in, e0 + 1), lanes, after + 2 * found);
    }
    std::size_t firing = found;
    for (std::size_t k = 0; k < found; k += 16) {
      const V32 x = LoadU(before + 2 * k);
      const V32 p = LoadU(before + 2 * k - 2);
      const V32 y = LoadU(after + 2 * k);
      const V32 xr = SwapPairs(x), pr = SwapPairs(p), yr = SwapPairs(y);
      V32 hit = Or(RemovableV(in.kind, p, pr, c, y), RemovableV(in.kind, pr, c, y, yr));
      if (in.hasBefore2) hit = Or(hit, RemovableV(in.kind, b2, b1, c, xr));
      if (in.hasBefore1) hit = Or(hit, RemovableV(in.kind, b1, c, xr, x));
      std::uint32_t tests = Mask(hit) & 0x55555555u;
      if (found - k < 16) tests &= (1u << (2 * (found - k))) - 1;
      if (tests != 0) {
        firing = k + static_cast<std::size_t>(__builtin_ctz(tests)) / 2;
        break;
      }
    }
    std::size_t used = steps;
    if (firing < found) {
      std::size_t earlier = 0, b = 0;
      for (;; ++b) {
        const auto here = static_cast<std::size_t>(__builtin_popcount(flipsAt[b]));
        if (earlier + here > firing) break;
        earlier += here;
      }
      std::uint32_t rest = flipsAt[b];
      for (std::size_t skip = firing - earlier; skip > 0; --skip) rest &= rest - 1;
      const unsigned t = static_cast<unsigned>(__builtin_ctz(rest));
      const std::size_t d = round + 32 * b + t;
      // A flip at the end of the word is checked letter by letter: the letters after c once
      // the flips before it were taken are the pair one place back.
      const char* const previous = before + 2 * firing;
      const char f = previous[-1], s = previous[-2];
      if (d + 2 > in.at && !(in.kind == WindowKind::Plain
                                 ? SeamRemoves<WindowKind::Plain>(in, d, f, s)
                                 : SeamRemoves<WindowKind::Monotone>(in, d, f, s))) {
        firing = found;
      } else {
        out.stop = d;
        flipsAt[b] &= (1u << t) - 1;
        used = b + 1;
      }
    }
    if (firing == found && found > 0) {
      before[-2] = before[2 * found - 2];
      before[-1] = before[2 * found - 1];
    }
    std::size_t lastBlock = kSteps;
    std::size_t lastStart[2] = {0, 0};
    std::uint32_t lastParity = 0;
    for (std::size_t b = 0; b < used; ++b) {
      const V32 v = LoadU(letters[b]);
      const std::uint32_t flips = flipsAt[b];
      if (flips != 0) {
        lastBlock = b;
        lastStart[0] = n[0];
        lastStart[1] = n[1];
        lastParity = parity;
      }
      if (flips == 0) {
        const std::size_t g = parity ? 0 : 1;
        StoreU(groups[g] + n[g], v);
        n[g] += 32;
        continue;
      }
      const std::uint32_t g0 = PrefixXor(flips) ^ parity;
      n[0] += Compress32(v, g0, groups[0] + n[0]);
      n[1] += Compress32(v, ~g0, groups[1] + n[1]);
      const int many = __builtin_popcount(flips);
      out.flips += static_cast<std::size_t>(many);
      if (many & 1) parity = ~parity;
    }
    if (lastBlock != kSteps) {
      const std::uint32_t flips = flipsAt[lastBlock];
      const unsigned top = 31u - static_cast<unsigned>(__builtin_clz(flips));
      const std::uint32_t g0 = PrefixXor(flips) ^ lastParity;
      const std::uint32_t below = (1u << top) - 1;
      out.last = round + 32 * lastBlock + top;
      out.count[0] = lastStart[0] + static_cast<std::size_t>(__builtin_popcount(g0 & below));
      out.count[1] = lastStart[1] + static_cast<std::size_t>(__builtin_popcount(~g0 & below));
    }
  }
}

void ReverseSimd128(char* dst, const char* src, std::size_t n) {
  std::size_t t = 0;
  for (; t + 32 <= n; t += 32) {
    const char* from = src + n - t - 32;
    wasm_v128_store(dst + t, Reverse16(wasm_v128_load(from + 16)));
    wasm_v128_store(dst + t + 16, Reverse16(wasm_v128_load(from)));
  }
  ReverseLettersPortable(dst + t, src, n - t);
}

}  // namespace trel::pass_steps

#endif  // __wasm_simd128__
