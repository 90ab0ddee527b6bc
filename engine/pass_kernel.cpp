#include "engine/pass_kernel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/letter_scan.h"
#include "engine/pass_kernel_steps.h"

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trel {
namespace {

using namespace pass_steps;

// The closed form one reversal at a time: the stretch between two flips is copied once, into
// the group of its parity. Takes at most `most` flips; returns whether the run is over.
template <WindowKind K>
bool ScalarSteps(const QuietRun& in, char* const groups[2], QuietRunResult& out, Progress& at,
                 std::size_t most) {
  const char c = in.r[in.at];
  for (; most > 0; --most) {
    if (at.d >= in.reach) return true;
    // The next equal letter at an even distance: there is one, since `reach` is one.
    const std::size_t k = FindEqualDown(in.r, in.at - at.d - 2, c);
    const std::size_t next = in.at - k;
    if (SeamRemoves<K>(in, next, at.f, at.s)) {
      out.stop = next;
      return true;
    }
    const std::size_t g = (out.flips & 1) ^ 1;
    ReverseLettersPortable(groups[g] + out.count[g], in.r + k + 1, next - at.d);
    out.count[g] += next - at.d;
    ++out.flips;
    at.f = in.r[k + 1];
    at.s = in.r[k + 2];
    at.d = next;
    out.last = next;
  }
  return at.d >= in.reach;
}

#if defined(__x86_64__)

// Byte b of entry m is the index of the b-th set bit of m (the rest 0x80, which reads zero).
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

__attribute__((target("avx2"))) inline __m256i RemovableV(WindowKind kind, __m256i a, __m256i b,
                                                          __m256i c, __m256i d) {
  if (kind == WindowKind::Plain) {
    const __m256i l = _mm256_add_epi8(_mm256_abs_epi8(_mm256_sub_epi8(a, b)),
                                      _mm256_abs_epi8(_mm256_sub_epi8(c, d)));
    const __m256i r = _mm256_add_epi8(_mm256_abs_epi8(_mm256_sub_epi8(a, d)),
                                      _mm256_abs_epi8(_mm256_sub_epi8(b, c)));
    return _mm256_cmpeq_epi8(l, r);
  }
  const __m256i l = _mm256_add_epi8(_mm256_add_epi8(_mm256_abs_epi8(_mm256_sub_epi8(a, b)),
                                                    _mm256_abs_epi8(_mm256_sub_epi8(b, c))),
                                    _mm256_abs_epi8(_mm256_sub_epi8(c, d)));
  return _mm256_cmpeq_epi8(l, _mm256_abs_epi8(_mm256_sub_epi8(a, d)));
}

// y[e..e+32).
__attribute__((target("avx2"))) inline __m256i Load32(const QuietRun& in, std::ptrdiff_t e) {
  if (e >= 0 && static_cast<std::size_t>(e) + 31 <= in.at) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in.r + in.at - e - 31));
    const __m256i rev = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15,
                                         14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, rev), 0x4E);
  }
  alignas(32) char staged[32];
  for (int t = 0; t < 32; ++t) staged[t] = Letter(in, e + t);
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(staged));
}

// Appends the bytes of v picked by `mask` (bit t for byte t) at out.
__attribute__((target("avx2,popcnt"))) inline std::size_t Compress32(__m256i v, std::uint32_t mask,
                                                                     char* out) {
  std::size_t n = 0;
  for (int half = 0; half < 2; ++half) {
    const __m128i x = half == 0 ? _mm256_castsi256_si128(v) : _mm256_extracti128_si256(v, 1);
    const unsigned lo = (mask >> (16 * half)) & 0xFF, hi = (mask >> (16 * half + 8)) & 0xFF;
    const __m128i control =
        _mm_set_epi64x(static_cast<long long>(kCompress.shuffle[hi] + 0x0808080808080808ull),
                       static_cast<long long>(kCompress.shuffle[lo]));
    const __m128i packed = _mm_shuffle_epi8(x, control);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + n), packed);
    n += static_cast<std::size_t>(__builtin_popcount(lo));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + n), _mm_unpackhi_epi64(packed, packed));
    n += static_cast<std::size_t>(__builtin_popcount(hi));
  }
  return n;
}

// Appends the 16-bit lanes of v picked by `lanes` at out; returns how many.
__attribute__((target("avx2,popcnt"))) inline std::size_t CompressPairs(__m256i v,
                                                                        std::uint32_t lanes,
                                                                        char* out) {
  const unsigned lo = lanes & 0xFF, hi = (lanes >> 8) & 0xFF;
  const __m128i low = _mm_shuffle_epi8(
      _mm256_castsi256_si128(v),
      _mm_load_si128(reinterpret_cast<const __m128i*>(kPairCompress.control[lo].data())));
  const __m128i high = _mm_shuffle_epi8(
      _mm256_extracti128_si256(v, 1),
      _mm_load_si128(reinterpret_cast<const __m128i*>(kPairCompress.control[hi].data())));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), low);
  const std::size_t first = 2 * static_cast<std::size_t>(__builtin_popcount(lo));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + first), high);
  return first / 2 + static_cast<std::size_t>(__builtin_popcount(hi));
}

__attribute__((target("avx2"))) inline __m256i SwapPairs(__m256i v) {
  return _mm256_or_si256(_mm256_slli_epi16(v, 8), _mm256_srli_epi16(v, 8));
}

// The same rounds as the AVX-512 path, 32 letters a step, with shuffle tables in place of the
// compress instructions (no pext or pdep, which are slow on some processors).
__attribute__((target("avx2,popcnt,bmi,lzcnt"))) void Avx2Run(const QuietRun& in,
                                                              char* const groups[2],
                                                              QuietRunResult& out,
                                                              const Progress& from) {
  constexpr std::size_t kSteps = 32;
  alignas(32) char beforeBuffer[kSteps * 32 + 96], afterBuffer[kSteps * 32 + 64];
  alignas(32) char letters[kSteps][32];
  std::uint32_t flipsAt[kSteps];
  char* const before = beforeBuffer + 32;
  char* const after = afterBuffer;
  before[-2] = from.s;
  before[-1] = from.f;

  std::size_t n[2] = {out.count[0], out.count[1]};
  const __m256i c = _mm256_set1_epi8(in.r[in.at]);
  const __m256i b1 = _mm256_set1_epi8(in.before1), b2 = _mm256_set1_epi8(in.before2);
  std::uint32_t parity = out.flips & 1 ? ~0u : 0u;  // of the flips so far
  std::size_t size = 1;
  for (std::size_t round = from.d; round <= in.reach && out.stop == 0;
       round += size * 32, size = std::min(kSteps, 2 * size)) {
    const std::size_t steps = std::min(size, (in.reach - round) / 32 + 1);
    std::size_t found = 0;
    for (std::size_t b = 0; b < steps; ++b) {
      const std::size_t d0 = round + 32 * b;
      const auto e0 = static_cast<std::ptrdiff_t>(d0);
      const __m256i v = Load32(in, e0);
      _mm256_store_si256(reinterpret_cast<__m256i*>(letters[b]), v);
      std::uint32_t flips =
          static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, c))) & 0x55555555u;
      if (d0 == from.d) flips &= ~1u;  // c itself, or a flip already taken
      if (in.reach - d0 < 31) flips &= (2u << (in.reach - d0)) - 1;
      flipsAt[b] = flips;
      // Past the end of the word these read zeros: at worst a test fires that need not, and the
      // caller then checks that reversal itself.
      // Shuffle tables cost more than a branch here, even where it goes wrong.
      if (flips == 0) continue;
      const std::uint32_t lanes = EvenBits(flips);
      CompressPairs(Load32(in, e0 - 2), lanes, before + 2 * found);
      found += CompressPairs(Load32(in, e0 + 1), lanes, after + 2 * found);
    }
    std::size_t firing = found;
    for (std::size_t k = 0; k < found; k += 16) {
      const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(before + 2 * k));
      const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(before + 2 * k - 2));
      const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(after + 2 * k));
      const __m256i xr = SwapPairs(x), pr = SwapPairs(p), yr = SwapPairs(y);
      __m256i hit =
          _mm256_or_si256(RemovableV(in.kind, p, pr, c, y), RemovableV(in.kind, pr, c, y, yr));
      if (in.hasBefore2) hit = _mm256_or_si256(hit, RemovableV(in.kind, b2, b1, c, xr));
      if (in.hasBefore1) hit = _mm256_or_si256(hit, RemovableV(in.kind, b1, c, xr, x));
      std::uint32_t tests = static_cast<std::uint32_t>(_mm256_movemask_epi8(hit)) & 0x55555555u;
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
      // As on the AVX-512 path: a flip at the end of the word is checked letter by letter.
      // The letters after c once the flips before it were taken: the pair one place back.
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
      const __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i*>(letters[b]));
      const std::uint32_t flips = flipsAt[b];
      if (flips != 0) {
        lastBlock = b;
        lastStart[0] = n[0];
        lastStart[1] = n[1];
        lastParity = parity;
      }
      if (flips == 0) {
        const std::size_t g = parity ? 0 : 1;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(groups[g] + n[g]), v);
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

#define TREL_AVX512 "avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt,bmi,bmi2,lzcnt,pclmul"

template <WindowKind K>
__attribute__((target(TREL_AVX512))) inline __mmask64 RemovableW(__m512i a, __m512i b, __m512i c,
                                                                 __m512i d) {
  if constexpr (K == WindowKind::Plain) {
    const __m512i l = _mm512_add_epi8(_mm512_abs_epi8(_mm512_sub_epi8(a, b)),
                                      _mm512_abs_epi8(_mm512_sub_epi8(c, d)));
    const __m512i r = _mm512_add_epi8(_mm512_abs_epi8(_mm512_sub_epi8(a, d)),
                                      _mm512_abs_epi8(_mm512_sub_epi8(b, c)));
    return _mm512_cmpeq_epi8_mask(l, r);
  } else {
    const __m512i l = _mm512_add_epi8(_mm512_add_epi8(_mm512_abs_epi8(_mm512_sub_epi8(a, b)),
                                                      _mm512_abs_epi8(_mm512_sub_epi8(b, c))),
                                      _mm512_abs_epi8(_mm512_sub_epi8(c, d)));
    return _mm512_cmpeq_epi8_mask(l, _mm512_abs_epi8(_mm512_sub_epi8(a, d)));
  }
}

// y[e..e+64).
__attribute__((target(TREL_AVX512))) inline __m512i Load64(const QuietRun& in, std::ptrdiff_t e) {
  if (e >= 0 && static_cast<std::size_t>(e) + 63 <= in.at) {
    const __m512i v = _mm512_loadu_si512(in.r + in.at - e - 63);
    const __m512i rev = _mm512_set_epi8(
        0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
        25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
        48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63);
    return _mm512_maskz_permutexvar_epi8(~0ull, rev,
                                         v);  // the unmasked form trips -Wmaybe-uninitialized
  }
  alignas(64) char staged[64];
  for (int t = 0; t < 64; ++t) staged[t] = Letter(in, e + t);
  return _mm512_load_si512(staged);
}

// Bit t: the parity of the set bits of `bits` at 0..t.
__attribute__((target(TREL_AVX512))) inline std::uint64_t PrefixParity(std::uint64_t bits) {
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_clmulepi64_si128(
      _mm_cvtsi64_si128(static_cast<long long>(bits)), _mm_set1_epi64x(-1), 0)));
}

// 64 letters a step, in rounds of up to 16 steps. A round first finds the flips and gathers the
// two letters on either side of each into dense arrays, so that the seam tests run 64 flips at a
// time (the letters after the previous flip are the same arrays read one place back); then it
// partitions its letters up to the first flip whose test fires.
template <WindowKind K>
__attribute__((target(TREL_AVX512))) void Avx512Run(const QuietRun& in, char* const groups[2],
                                                    QuietRunResult& out, const Progress& from) {
  constexpr std::size_t kSteps = 16;
  // Flips fall on even offsets, so the two letters before a flip, y[d-2] y[d-1], and the two
  // after it, y[d+1] y[d+2], are each one 16-bit lane of a vector loaded two places back or one
  // place on: one word compress gathers a pair.
  alignas(64) char beforeBuffer[kSteps * 64 + 192], afterBuffer[kSteps * 64 + 128];
  alignas(64) char letters[kSteps][64];
  std::uint64_t flipsAt[kSteps];
  // Pair -1 holds the letters after the last flip of the rounds before.
  char* const before = beforeBuffer + 64;
  char* const after = afterBuffer;
  before[-2] = from.s;
  before[-1] = from.f;

  // Everything the loops touch is held in locals: the compiler must otherwise assume that the
  // byte stores below may change `in`, `groups` or `out`, and reload them after every one.
  const char* const r = in.r;
  const std::size_t at = in.at, reach = in.reach;
  const bool hasBefore1 = in.hasBefore1, hasBefore2 = in.hasBefore2;
  char* const group0 = groups[0];
  char* const group1 = groups[1];
  std::size_t n0 = out.count[0], n1 = out.count[1];
  std::size_t flipCount = out.flips, stop = 0;
  const __m512i c = _mm512_set1_epi8(r[at]);
  const __m512i b1 = _mm512_set1_epi8(in.before1), b2 = _mm512_set1_epi8(in.before2);
  const __m512i rev = _mm512_set_epi8(
      0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
      26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
      49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63);
  std::uint64_t parity = flipCount & 1 ? ~0ull : 0ull;  // of the flips so far
  std::size_t size = 1;
  for (std::size_t round = from.d; round <= reach && stop == 0;
       round += size * 64, size = std::min(kSteps, 2 * size)) {
    const std::size_t steps = std::min(size, (reach - round) / 64 + 1);
    std::size_t found = 0;
    // The step's letters as stored, r[at-d0-63 .. at-d0], which turned round are y[d0..d0+64);
    // the letters one place on and two places back lie one byte lower and two higher.
    const char* stored = r + at - round - 63;
    for (std::size_t b = 0; b < steps; ++b, stored -= 64) {
      const std::size_t d0 = round + 64 * b;
      __m512i v, ahead, behind;
      std::uint64_t flips;
      if (d0 > from.d && d0 >= 2 && d0 + 64 <= at && d0 + 63 <= reach) [[likely]] {
        v = _mm512_maskz_permutexvar_epi8(~0ull, rev, _mm512_loadu_si512(stored));
        ahead = _mm512_maskz_permutexvar_epi8(~0ull, rev, _mm512_loadu_si512(stored - 1));
        behind = _mm512_maskz_permutexvar_epi8(~0ull, rev, _mm512_loadu_si512(stored + 2));
        flips = _mm512_cmpeq_epi8_mask(v, c) & 0x5555555555555555ull;
      } else {
        // Near the ends of the word or of the run.
        const auto e0 = static_cast<std::ptrdiff_t>(d0);
        v = Load64(in, e0);
        ahead = Load64(in, e0 + 1);
        behind = Load64(in, e0 - 2);
        flips = _mm512_cmpeq_epi8_mask(v, c) & 0x5555555555555555ull;
        if (d0 == from.d) flips &= ~1ull;  // c itself, or a flip already taken
        if (reach - d0 < 63) flips &= (2ull << (reach - d0)) - 1;
      }
      _mm512_store_si512(letters[b], v);
      flipsAt[b] = flips;
      // No branch on whether there are flips: in the products of the multiplications blocks
      // with and without them alternate at random.
      // Past the end of the word these read zeros: at worst a test fires that need not, and the
      // caller then checks that reversal itself.
      const auto lanes = static_cast<__mmask32>(_pext_u64(flips, 0x5555555555555555ull));
      _mm512_storeu_si512(before + 2 * found, _mm512_maskz_compress_epi16(lanes, behind));
      _mm512_storeu_si512(after + 2 * found, _mm512_maskz_compress_epi16(lanes, ahead));
      found += static_cast<std::size_t>(__builtin_popcountll(flips));
    }
    // 32 flips a step; the tests are read off the even bytes, where each operand stands once
    // the pairs have been turned round as needed.
    std::size_t firing = found;
    for (std::size_t k = 0; k < found; k += 32) {
      const __m512i x = _mm512_loadu_si512(before + 2 * k);      // s f
      const __m512i p = _mm512_loadu_si512(before + 2 * k - 2);  // previous s f
      const __m512i y = _mm512_loadu_si512(after + 2 * k);       // a1 a2
      const __m512i xr = _mm512_shldi_epi16(x, x, 8);            // f s
      const __m512i pr = _mm512_shldi_epi16(p, p, 8);
      const __m512i yr = _mm512_shldi_epi16(y, y, 8);  // a2 a1
      std::uint64_t tests = RemovableW<K>(p, pr, c, y) | RemovableW<K>(pr, c, y, yr);
      if (hasBefore2) tests |= RemovableW<K>(b2, b1, c, xr);
      if (hasBefore1) tests |= RemovableW<K>(b1, c, xr, x);
      tests &= 0x5555555555555555ull;
      if (found - k < 32) tests &= (1ull << (2 * (found - k))) - 1;
      if (tests != 0) {
        firing = k + static_cast<std::size_t>(__builtin_ctzll(tests)) / 2;
        break;
      }
    }
    std::size_t used = steps;
    if (firing < found) {
      std::size_t earlier = 0, b = 0;
      for (;; ++b) {
        const auto here = static_cast<std::size_t>(__builtin_popcountll(flipsAt[b]));
        if (earlier + here > firing) break;
        earlier += here;
      }
      const unsigned t =
          static_cast<unsigned>(__builtin_ctzll(_pdep_u64(1ull << (firing - earlier), flipsAt[b])));
      const std::size_t d = round + 64 * b + t;
      // A flip at the end of the word had zeros read for the letters after it, which may make
      // a test fire for a window the word does not have: that one is checked letter by letter.
      // It is the pass's last flip, so if it is quiet, all are.
      const char* const previous = before + 2 * firing;  // the pair one place back
      if (d + 2 > at && !SeamRemoves<K>(in, d, previous[-1], previous[-2])) {
        firing = found;
      } else {
        stop = d;
        flipsAt[b] &= (1ull << t) - 1;
        used = b + 1;
      }
    }
    if (firing == found && found > 0) {
      before[-2] = before[2 * found - 2];
      before[-1] = before[2 * found - 1];
    }
    // Where each step began: the group sizes at the last flip are worked out once, at the end.
    std::size_t startAt[kSteps];
    std::uint64_t parityAt[kSteps];
    const std::size_t roundStart0 = n0, roundStart1 = n1;
    for (std::size_t b = 0; b < used; ++b) {
      const __m512i v = _mm512_load_si512(letters[b]);
      const std::uint64_t flips = flipsAt[b];
      startAt[b] = n0;
      parityAt[b] = parity;
      const std::uint64_t g0 = PrefixParity(flips) ^ parity;
      _mm512_storeu_si512(group0 + n0, _mm512_maskz_compress_epi8(g0, v));
      _mm512_storeu_si512(group1 + n1, _mm512_maskz_compress_epi8(~g0, v));
      const auto taken = static_cast<std::size_t>(__builtin_popcountll(g0));
      n0 += taken;
      n1 += 64 - taken;
      const int many = __builtin_popcountll(flips);
      flipCount += static_cast<std::size_t>(many);
      parity ^= 0 - static_cast<std::uint64_t>(many & 1);
    }
    std::size_t lastBlock = used;
    while (lastBlock > 0 && flipsAt[lastBlock - 1] == 0) --lastBlock;
    if (lastBlock > 0) {
      const std::size_t b = lastBlock - 1;
      const std::uint64_t flips = flipsAt[b];
      const unsigned top = 63u - static_cast<unsigned>(__builtin_clzll(flips));
      const std::uint64_t g0 = PrefixParity(flips) ^ parityAt[b];
      const std::uint64_t below = (1ull << top) - 1;
      const std::size_t start1 = roundStart1 + 64 * b - (startAt[b] - roundStart0);
      out.last = round + 64 * b + top;
      out.count[0] = startAt[b] + static_cast<std::size_t>(__builtin_popcountll(g0 & below));
      out.count[1] = start1 + static_cast<std::size_t>(__builtin_popcountll(~g0 & below));
    }
  }
  out.flips = flipCount;
  out.stop = stop;
}

__attribute__((target("avx2"))) void ReverseAvx2(char* dst, const char* src, std::size_t n) {
  const __m256i rev = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14,
                                       13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  std::size_t t = 0;
  for (; t + 32 <= n; t += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + n - t - 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + t),
                        _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, rev), 0x4E));
  }
  ReverseLettersPortable(dst + t, src, n - t);
}

__attribute__((target(TREL_AVX512))) void ReverseAvx512(char* dst, const char* src, std::size_t n) {
  const __m512i rev = _mm512_set_epi8(
      0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
      26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
      49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63);
  std::size_t t = 0;
  for (; t + 64 <= n; t += 64) {
    _mm512_storeu_si512(
        dst + t, _mm512_maskz_permutexvar_epi8(~0ull, rev, _mm512_loadu_si512(src + n - t - 64)));
  }
  ReverseLettersPortable(dst + t, src, n - t);
}

#endif  // __x86_64__

#if defined(__x86_64__)
// LZCNT from the processor's own word (leaf 0x80000001, ECX bit 5): clang before 15 has no name
// for it in __builtin_cpu_supports, and the sanitizer builds use clang.
bool HasLzcnt() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) != 0 && (ecx & (1u << 5)) != 0;
}
#endif

bool Supports(SimdPath path) {
#if defined(__x86_64__)
  __builtin_cpu_init();
  switch (path) {
    case SimdPath::Scalar: return true;
    case SimdPath::Avx2:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
             __builtin_cpu_supports("bmi") && HasLzcnt();
    case SimdPath::Avx512:
      return Supports(SimdPath::Avx2) && __builtin_cpu_supports("avx512f") &&
             __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") &&
             __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2") &&
             __builtin_cpu_supports("pclmul");
    case SimdPath::Simd128: return false;
  }
  return false;
#elif defined(__wasm_simd128__)
  return path == SimdPath::Scalar || path == SimdPath::Simd128;
#else
  return path == SimdPath::Scalar;
#endif
}

SimdPath Widest(SimdPath wanted) {
  if (wanted == SimdPath::Simd128 && Supports(SimdPath::Simd128)) return SimdPath::Simd128;
  for (SimdPath p : {SimdPath::Avx512, SimdPath::Avx2}) {
    if (static_cast<int>(p) <= static_cast<int>(wanted) && Supports(p)) return p;
  }
  return SimdPath::Scalar;
}

SimdPath FromEnvironment() {
  const char* asked = std::getenv("TREL_SIMD");
  const std::string_view name = asked == nullptr ? "" : asked;
  if (name == "scalar") return SimdPath::Scalar;
  if (name == "avx2") return Widest(SimdPath::Avx2);
#if defined(__wasm_simd128__)
  return SimdPath::Simd128;
#else
  return Widest(SimdPath::Avx512);
#endif
}

std::atomic<SimdPath>& Chosen() {
  static std::atomic<SimdPath> chosen{FromEnvironment()};
  return chosen;
}

}  // namespace

SimdPath ActivePassPath() {
  return Chosen().load(std::memory_order_relaxed);
}

SimdPath SetPassPath(SimdPath wanted) {
  const SimdPath path = Widest(wanted);
  Chosen().store(path, std::memory_order_relaxed);
  return path;
}

bool ProcessorRunsPath(SimdPath path) {
  return Supports(path);
}

const char* PassPathName(SimdPath path) {
  switch (path) {
    case SimdPath::Scalar: return "scalar";
    case SimdPath::Avx2: return "avx2";
    case SimdPath::Avx512: return "avx512";
    case SimdPath::Simd128: return "simd128";
  }
  return "scalar";
}

bool PartitionPays(std::size_t stretch) {
  // Measured on products of the multiplications (stretches of about 50 letters) and on
  // (abca)^k (about 6): the narrower paths win only where the stretches are short.
  switch (ActivePassPath()) {
    case SimdPath::Avx512: return true;
    case SimdPath::Avx2: return stretch < 24;
    case SimdPath::Simd128: return stretch < 24;
    case SimdPath::Scalar: break;
  }
  return stretch < 16;
}

void ReverseLetters(char* dst, const char* src, std::size_t n) {
#if defined(__x86_64__)
  switch (ActivePassPath()) {
    case SimdPath::Avx512: ReverseAvx512(dst, src, n); return;
    case SimdPath::Avx2: ReverseAvx2(dst, src, n); return;
    default: break;
  }
#elif defined(__wasm_simd128__)
  if (ActivePassPath() == SimdPath::Simd128) {
    ReverseSimd128(dst, src, n);
    return;
  }
#endif
  ReverseLettersPortable(dst, src, n);
}

QuietRunResult RunQuietReversals(const QuietRun& in, char* group0, char* group1) {
  char* const groups[2] = {group0, group1};
  QuietRunResult out;
  Progress at{0, in.first, in.second};
#if defined(__x86_64__)
  if (in.small) {
    switch (ActivePassPath()) {
      case SimdPath::Avx512:
        if (in.kind == WindowKind::Plain) {
          Avx512Run<WindowKind::Plain>(in, groups, out, at);
        } else {
          Avx512Run<WindowKind::Monotone>(in, groups, out, at);
        }
        return out;
      case SimdPath::Avx2: Avx2Run(in, groups, out, at); return out;
      default: break;
    }
  }
#elif defined(__wasm_simd128__)
  if (in.small && ActivePassPath() == SimdPath::Simd128) {
    Simd128Run(in, groups, out, at);
    return out;
  }
#endif
  constexpr auto kAll = static_cast<std::size_t>(-1);
  if (in.kind == WindowKind::Plain) {
    ScalarSteps<WindowKind::Plain>(in, groups, out, at, kAll);
  } else {
    ScalarSteps<WindowKind::Monotone>(in, groups, out, at, kAll);
  }
  return out;
}

}  // namespace trel
