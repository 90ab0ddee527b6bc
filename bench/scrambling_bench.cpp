// Skrati of the words that its reversals scramble, at 10^5 letters, next to Skrati of a random
// 10^6-letter word in the same run: (abca)^k, (aaccbbdd)^k and random a/b/c words with every
// letter doubled; the same words written in the bytes 0x9A..0xFE (negative letter values, a span
// of about 100) and in "A".."Z" with the notation flag on; and the product that the calculator
// shortens most often, *s of aazz x100 by a 100-letter word, with its default settings.
//
// TREL_SIMD=scalar|avx2|avx512 picks the shortening kernel's path for the whole run. The
// benchmarks named *_threads take the threads the computation may use as their last argument
// (1: the passes on this thread alone), so that one run sets one thread against two; they report
// how long the long passes spent shared and, of that, waiting for the slowest thread.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench/bench_words.h"
#include "engine/binary.h"
#include "engine/split_pass.h"
#include "engine/thread_budget.h"
#include "engine/unary.h"
#include "engine/word.h"

namespace {

const trel::WordSettings kFlagOff{"a", "z", false};
const trel::WordSettings kFlagOn{"a", "z", true};

enum Family { Abca, Aaccbbdd, DoubledAbc, AabbFamily, Cycles, RandomAz };
enum Letters { LowerCase, HighBytes, UpperCaseFlagOn };

trel::Word FamilyWord(Family f, std::size_t length) {
  switch (f) {
    case Abca: return trel::bench::Repeated("abca", length / 4);
    case Aaccbbdd: return trel::bench::Repeated("aaccbbdd", length / 8);
    case AabbFamily: return trel::bench::Repeated("aabb", length / 4);
    case Cycles: return trel::bench::AlphabetCycles(length);
    case RandomAz: return trel::bench::RandomWord(length);
    case DoubledAbc: {
      std::mt19937 rng(3);
      trel::Word w;
      while (w.size() < length) w.append(2, static_cast<char>('a' + rng() % 3));
      return w;
    }
  }
  return {};
}

// The same word in other letters: spread evenly over 0x9A..0xFE (an affine map of the values,
// under which the plain window test gives the same answers), or in upper case.
trel::Word Rewritten(trel::Word w, Letters letters) {
  if (letters == LowerCase) return w;
  char highest = 'a';
  for (char c : w) highest = std::max(highest, c);
  const int step = highest == 'a' ? 1 : 100 / (highest - 'a');
  for (char& c : w) {
    c = letters == HighBytes ? static_cast<char>(0x9A + (c - 'a') * step)
                             : static_cast<char>(c - 'a' + 'A');
  }
  return w;
}

void BM_SkratiFamily(benchmark::State& state, Family f, Letters letters) {
  const trel::Word w = Rewritten(FamilyWord(f, static_cast<std::size_t>(state.range(0))), letters);
  const trel::WordSettings& s = letters == UpperCaseFlagOn ? kFlagOn : kFlagOff;
  std::size_t resultLetters = 0;
  for (auto _ : state) {
    const trel::Word result = trel::ApplyUnary(w, trel::UnaryOp::Skrati, s);
    resultLetters = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["result_letters"] = static_cast<double>(resultLetters);
}

// *s of aazz x100 by a..z x3 + a..v, the way the calculator runs it with its default settings.
void BM_ShortenedProduct(benchmark::State& state, bool serial) {
  const trel::WordSettings defaults;
  const trel::Word a = trel::bench::Repeated("aazz", static_cast<std::size_t>(state.range(0)));
  const trel::Word b = trel::bench::AlphabetCycles(100);
  std::size_t resultLetters = 0;
  for (auto _ : state) {
    trel::Word result = trel::ApplyBinary(
        trel::ExpandNotation(a), trel::ExpandNotation(b),
        serial ? trel::BinaryOp::SerialMultiplication : trel::BinaryOp::ParallelMultiplication,
        defaults);
    result =
        trel::CompactNotation(trel::ApplyUnary(std::move(result), trel::UnaryOp::Skrati, defaults));
    resultLetters = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["result_letters"] = static_cast<double>(resultLetters);
}

// The shared part of the long passes and the waiting in it, per iteration, in milliseconds.
class SharedTimes {
 public:
  void Report(benchmark::State& state) const {
    const trel::SplitCounts now = trel::SplitCountsSoFar();
    const double iterations = static_cast<double>(state.iterations());
    state.counters["shared_ms"] =
        static_cast<double>(now.sharedNs - start_.sharedNs) / 1e6 / iterations;
    state.counters["waited_ms"] =
        static_cast<double>(now.waitedNs - start_.waitedNs) / 1e6 / iterations;
    state.counters["shared_runs"] = static_cast<double>(now.runs - start_.runs) / iterations;
  }

 private:
  trel::SplitCounts start_ = trel::SplitCountsSoFar();
};

void BM_SkratiFamilyThreads(benchmark::State& state, Family f) {
  const trel::Word w = FamilyWord(f, static_cast<std::size_t>(state.range(0)));
  const trel::ThreadShareScope share(static_cast<unsigned>(state.range(1)));
  std::size_t resultLetters = 0;
  const SharedTimes times;
  for (auto _ : state) {
    const trel::Word result = trel::ApplyUnary(w, trel::UnaryOp::Skrati, kFlagOff);
    resultLetters = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  times.Report(state);
  state.counters["result_letters"] = static_cast<double>(resultLetters);
}

void BM_ShortenedProductThreads(benchmark::State& state) {
  const trel::ThreadShareScope share(static_cast<unsigned>(state.range(1)));
  const SharedTimes times;
  BM_ShortenedProduct(state, true);
  times.Report(state);
}

}  // namespace

BENCHMARK_CAPTURE(BM_SkratiFamilyThreads, abca, Abca)
    ->ArgsProduct({{200'000}, {1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SkratiFamilyThreads, aaccbbdd, Aaccbbdd)
    ->ArgsProduct({{200'000}, {1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// *s of aazz x400 by the 100-letter word: about 10^6 letters, a minute or more on one thread.
BENCHMARK(BM_ShortenedProductThreads)
    ->ArgsProduct({{400}, {1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SkratiFamily, random_az, RandomAz, LowerCase)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SkratiFamily, abca, Abca, LowerCase)
    ->Arg(100'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SkratiFamily, aaccbbdd, Aaccbbdd, LowerCase)
    ->Arg(100'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SkratiFamily, doubled_abc, DoubledAbc, LowerCase)
    ->Arg(100'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SkratiFamily, abca_high_bytes, Abca, HighBytes)
    ->Arg(100'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SkratiFamily, abca_upper_case_flag_on, Abca, UpperCaseFlagOn)
    ->Arg(100'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SkratiFamily, aaccbbdd_high_bytes, Aaccbbdd, HighBytes)
    ->Arg(100'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SkratiFamily, aaccbbdd_upper_case_flag_on, Aaccbbdd, UpperCaseFlagOn)
    ->Arg(100'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Words the engine already skips through: they must not get slower.
BENCHMARK_CAPTURE(BM_SkratiFamily, random_az, RandomAz, LowerCase)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SkratiFamily, aabb, AabbFamily, LowerCase)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SkratiFamily, az_cycles, Cycles, LowerCase)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SkratiFamily, random_az_high_bytes, RandomAz, HighBytes)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShortenedProduct, serial, true)
    ->Arg(100)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShortenedProduct, parallel, false)
    ->Arg(100)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
