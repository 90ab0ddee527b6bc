// Letter moves and searches that both the shortening and its vector kernel take, in their
// portable form: SSE2, which every x86-64 processor has, else a word or a letter at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trel {

// What FindEqualDown gives when there is no such letter.
inline constexpr std::size_t kNoLetter = static_cast<std::size_t>(-1);

// dst[t] = src[n - 1 - t] for t < n; the ranges do not overlap.
inline void ReverseLettersPortable(char* dst, const char* src, std::size_t n) {
  std::size_t t = 0;
#if defined(__SSE2__)
  for (; t + 16 <= n; t += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + n - t - 16));
    v = _mm_shuffle_epi32(v, 0x1B);  // the four 32-bit lanes in reverse order
    v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);   // the halves of each lane
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));  // the bytes of each half
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + t), v);
  }
#endif
  for (; t + 8 <= n; t += 8) {
    std::uint64_t word;
    std::memcpy(&word, src + n - t - 8, 8);
    word = __builtin_bswap64(word);
    std::memcpy(dst + t, &word, 8);
  }
  for (; t < n; ++t) dst[t] = src[n - 1 - t];
}

// The largest index k' <= k with r[k'] == c and k - k' even, or kNoLetter.
inline std::size_t FindEqualDown(const char* r, std::size_t k, char c) {
#if defined(__SSE2__)
  const __m128i needle = _mm_set1_epi8(c);
  while (k >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + k - 15));
    // Bit b stands for index k - 15 + b: the odd bits are those at an even distance from k.
    const unsigned hits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, needle))) & 0xAAAAu;
    if (hits != 0) return k - 15 + static_cast<std::size_t>(31 - __builtin_clz(hits));
    k -= 16;
  }
#endif
  for (;; k -= 2) {
    if (r[k] == c) return k;
    if (k < 2) return kNoLetter;
  }
}

}  // namespace trel
