// Whether letters packed in 2 bits would speed up the partition that shortening runs on words of
// at most 4 distinct letters. Both forms below do the same work over one scrambled word: find
// the flips (c at even offsets), take the parity of the chunks by prefix XOR, and split the
// letters into the two groups. The byte form is the one the engine runs (AVX-512 compress); the
// packed form keeps 32 letters in a 64-bit word and splits them with BMI2 pext, the only compress
// that works on 2-bit fields. Each checks its groups against the other's before it is timed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_words.h"
#include "engine/unary.h"
#include "engine/word.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace {

#define BENCH_AVX512 "avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt,bmi,bmi2,pclmul"

bool HasAvx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2") &&
         __builtin_cpu_supports("pclmul");
}

// (abca)^k after Skrati: a pseudo-random sequence of abca and acba blocks, the shape these
// passes meet.
const std::string& Scrambled() {
  static const std::string w = trel::ApplyUnary(trel::bench::Repeated("abca", 10'000),
                                                trel::UnaryOp::Skrati, trel::WordSettings{});
  return w;
}

struct Groups {
  std::vector<char> g[2];
  std::size_t n[2] = {0, 0};
};

__attribute__((target(BENCH_AVX512))) std::uint64_t PrefixParity(std::uint64_t bits) {
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_clmulepi64_si128(
      _mm_cvtsi64_si128(static_cast<long long>(bits)), _mm_set1_epi64x(-1), 0)));
}

// One letter a byte, 64 at a step.
__attribute__((target(BENCH_AVX512))) void BytePartition(const std::string& w, char c,
                                                         Groups& out) {
  const std::size_t blocks = w.size() / 64;
  const __m512i cv = _mm512_set1_epi8(c);
  char* const g0 = out.g[0].data();
  char* const g1 = out.g[1].data();
  std::size_t n0 = 0, n1 = 0;
  std::uint64_t parity = 0;
  for (std::size_t b = 0; b < blocks; ++b) {
    const __m512i v = _mm512_loadu_si512(w.data() + 64 * b);
    const std::uint64_t flips = _mm512_cmpeq_epi8_mask(v, cv) & 0x5555555555555555ull;
    const std::uint64_t mask = PrefixParity(flips) ^ parity;
    _mm512_storeu_si512(g0 + n0, _mm512_maskz_compress_epi8(mask, v));
    _mm512_storeu_si512(g1 + n1, _mm512_maskz_compress_epi8(~mask, v));
    const auto taken = static_cast<std::size_t>(__builtin_popcountll(mask));
    n0 += taken;
    n1 += 64 - taken;
    if (__builtin_popcountll(flips) & 1) parity = ~parity;
  }
  out.n[0] = n0;
  out.n[1] = n1;
}

// Letters as 2-bit codes a=0, b=1, c=2, d=3; letter t of word k at bits 2(t mod 32).
std::vector<std::uint64_t> Pack(const std::string& w) {
  std::vector<std::uint64_t> p(w.size() / 32, 0);
  for (std::size_t t = 0; t < p.size() * 32; ++t) {
    p[t / 32] |= static_cast<std::uint64_t>((w[t] - 'a') & 3) << (2 * (t % 32));
  }
  return p;
}

// Appends the low `bits` bits of v to a packed stream.
struct BitStream {
  std::uint64_t* words;
  std::uint64_t acc = 0;
  unsigned fill = 0;
  std::size_t at = 0;
  void Append(std::uint64_t v, unsigned bits) {
    acc |= v << fill;
    if (fill + bits >= 64) {
      words[at++] = acc;
      acc = fill == 0 ? 0 : v >> (64 - fill);
      fill = fill + bits - 64;
    } else {
      fill += bits;
    }
  }
  void Finish() {
    if (fill > 0) words[at++] = acc;
  }
};

// 2 bits a letter, 32 at a step, split with pext.
__attribute__((target(BENCH_AVX512))) void PackedPartition(const std::vector<std::uint64_t>& p,
                                                           unsigned code,
                                                           std::vector<std::uint64_t> out[2],
                                                           std::size_t letters[2]) {
  const std::uint64_t pattern = 0x5555555555555555ull * code;
  BitStream s0{out[0].data()}, s1{out[1].data()};
  std::uint32_t parity = 0;
  std::size_t n0 = 0;
  for (const std::uint64_t w : p) {
    const std::uint64_t x = w ^ pattern;
    // Bit 2t: letter t equals c; only the letters at even t are flips.
    const std::uint64_t equal = ~(x | (x >> 1)) & 0x1111111111111111ull;
    const auto flips = static_cast<std::uint32_t>(_pext_u64(equal, 0x5555555555555555ull));
    const std::uint32_t mask = static_cast<std::uint32_t>(PrefixParity(flips)) ^ parity;
    const std::uint64_t fields = _pdep_u64(mask, 0x5555555555555555ull) * 3;
    const auto taken = static_cast<unsigned>(__builtin_popcount(mask));
    s0.Append(_pext_u64(w, fields), 2 * taken);
    s1.Append(_pext_u64(w, ~fields), 2 * (32 - taken));
    n0 += taken;
    if (__builtin_popcount(flips) & 1) parity = ~parity;
  }
  s0.Finish();
  s1.Finish();
  letters[0] = n0;
  letters[1] = p.size() * 32 - n0;
}

std::string Unpack(const std::vector<std::uint64_t>& p, std::size_t n) {
  std::string w(n, 'a');
  for (std::size_t t = 0; t < n; ++t) w[t] = static_cast<char>('a' + ((p[t / 32] >> (2 * (t % 32))) & 3));
  return w;
}

// The two forms must split the word alike, or the timings mean nothing.
void CheckAgree() {
  static bool checked = false;
  if (checked) return;
  const std::string w = Scrambled().substr(0, Scrambled().size() / 64 * 64);
  Groups bytes;
  for (auto& g : bytes.g) g.resize(w.size() + 64);
  BytePartition(w, 'a', bytes);
  std::vector<std::uint64_t> packed[2] = {std::vector<std::uint64_t>(w.size() / 32 + 2),
                                          std::vector<std::uint64_t>(w.size() / 32 + 2)};
  std::size_t n[2];
  PackedPartition(Pack(w), 0, packed, n);
  for (int g = 0; g < 2; ++g) {
    if (n[g] != bytes.n[g] ||
        Unpack(packed[g], n[g]) != std::string(bytes.g[g].data(), bytes.n[g])) {
      std::fprintf(stderr, "the packed partition disagrees with the byte one (group %d)\n", g);
      std::abort();
    }
  }
  checked = true;
}

void BM_BytePartition(benchmark::State& state) {
  if (!HasAvx512()) {
    state.SkipWithError("no AVX-512 VBMI2 here");
    return;
  }
  CheckAgree();
  const std::string w = Scrambled().substr(0, Scrambled().size() / 64 * 64);
  Groups out;
  for (auto& g : out.g) g.resize(w.size() + 64);
  for (auto _ : state) {
    BytePartition(w, 'a', out);
    benchmark::DoNotOptimize(out.g[0].data());
    benchmark::DoNotOptimize(out.g[1].data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * w.size()));
}

void BM_PackedPartition(benchmark::State& state) {
  if (!HasAvx512()) {
    state.SkipWithError("no AVX-512 VBMI2 here");
    return;
  }
  CheckAgree();
  const std::string w = Scrambled().substr(0, Scrambled().size() / 64 * 64);
  const std::vector<std::uint64_t> p = Pack(w);
  std::vector<std::uint64_t> out[2] = {std::vector<std::uint64_t>(w.size() / 32 + 2),
                                       std::vector<std::uint64_t>(w.size() / 32 + 2)};
  std::size_t n[2];
  for (auto _ : state) {
    PackedPartition(p, 0, out, n);
    benchmark::DoNotOptimize(out[0].data());
    benchmark::DoNotOptimize(out[1].data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * w.size()));
}

}  // namespace

BENCHMARK(BM_BytePartition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PackedPartition)->Unit(benchmark::kMicrosecond);

#endif  // __x86_64__

BENCHMARK_MAIN();
