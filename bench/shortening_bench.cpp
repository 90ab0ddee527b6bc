// Skrati of random words: the engine against the literal procedure with a linear or a
// restarting RemoveInnerPairs after every reversal. Then the structured words: periods whose
// reversals all meet palindromes ((aabb)^k), periods that scramble ((abca)^k), and a word whose
// dual holds an "A" under the notation flag, against the same word without it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_words.h"
#include "engine/shortening.h"
#include "engine/unary.h"
#include "engine/word.h"
#include "testsupport/baseline.h"

namespace {

const trel::WordSettings kFlagOff{"a", "z", false};

template <typename Shorten>
void Run(benchmark::State& state, Shorten shorten, bool cycles = false) {
  const auto length = static_cast<std::size_t>(state.range(0));
  const trel::Word w =
      cycles ? trel::bench::AlphabetCycles(length) : trel::bench::RandomWord(length);
  std::size_t letters = 0;
  for (auto _ : state) {
    const trel::Word result = shorten(w);
    letters = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["result_letters"] = static_cast<double>(letters);
}

void BM_Skrati(benchmark::State& state) {
  Run(state,
      [](const trel::Word& w) { return trel::ApplyUnary(w, trel::UnaryOp::Skrati, kFlagOff); });
}

void BM_SkratiBaselineLinearRip(benchmark::State& state) {
  Run(state, [](const trel::Word& w) { return trel::baseline::Skrati(w, kFlagOff, true); });
}

void BM_SkratiBaselineRestartingRip(benchmark::State& state) {
  Run(state, [](const trel::Word& w) { return trel::baseline::Skrati(w, kFlagOff, false); });
}

void BM_RemoveInnerPairs(benchmark::State& state) {
  Run(state, [](const trel::Word& w) {
    return trel::ApplyUnary(w, trel::UnaryOp::RemoveInnerPairs, kFlagOff);
  });
}

void BM_SkratiAlphabetCycles(benchmark::State& state) {
  Run(
      state,
      [](const trel::Word& w) { return trel::ApplyUnary(w, trel::UnaryOp::Skrati, kFlagOff); },
      true);
}

void BM_SkratiAlphabetCyclesBaselineLinearRip(benchmark::State& state) {
  Run(
      state, [](const trel::Word& w) { return trel::baseline::Skrati(w, kFlagOff, true); }, true);
}

void BM_SkratiPeriodic(benchmark::State& state, const char* block) {
  const auto length = static_cast<std::size_t>(state.range(0));
  const trel::Word w = trel::bench::Repeated(block, length / 4);
  std::size_t letters = 0;
  for (auto _ : state) {
    const trel::Word result = trel::ApplyUnary(w, trel::UnaryOp::Skrati, kFlagOff);
    letters = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["result_letters"] = static_cast<double>(letters);
}

// d(1) the way the calculator runs it with its default settings: expand, D, Skrati, compact.
// The byte 0x9A in front becomes "A", and the shortening then meets a word in compact notation.
void BM_DualOfNotationWord(benchmark::State& state) {
  const trel::WordSettings defaults;
  const trel::Word tail = trel::bench::Repeated("aabb", 500);
  const trel::Word w = state.range(0) != 0 ? "\x9A" + tail : tail;
  std::size_t letters = 0;
  for (auto _ : state) {
    trel::Word result = trel::ApplyUnary(trel::ExpandNotation(w), trel::UnaryOp::D, defaults);
    result =
        trel::CompactNotation(trel::ApplyUnary(std::move(result), trel::UnaryOp::Skrati, defaults));
    letters = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["result_letters"] = static_cast<double>(letters);
}

}  // namespace

BENCHMARK(BM_Skrati)->RangeMultiplier(10)->Range(1'000, 1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkratiBaselineLinearRip)
    ->RangeMultiplier(10)
    ->Range(1'000, 100'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkratiBaselineRestartingRip)
    ->RangeMultiplier(10)
    ->Range(1'000, 10'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkratiAlphabetCycles)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkratiAlphabetCyclesBaselineLinearRip)
    ->RangeMultiplier(10)
    ->Range(10'000, 100'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveInnerPairs)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Skrati)->Arg(50'000)->Arg(200'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SkratiPeriodic, aabb, "aabb")
    ->Arg(50'000)
    ->Arg(100'000)
    ->Arg(200'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SkratiPeriodic, abca, "abca")
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// 0: the word without the byte; 1: with it.
BENCHMARK(BM_DualOfNotationWord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Many words of one length, one after the other: the cost of shortening short words, where the
// call's own setup counts as much as the scans.
void BM_SkratiManyWords(benchmark::State& state, const char* letters) {
  const auto length = static_cast<std::size_t>(state.range(0));
  const std::vector<trel::Word> words =
      trel::bench::RandomWords(20'000, length, length, letters, 3);
  const trel::WordSettings s;
  std::size_t letters_left = 0;
  for (auto _ : state) {
    for (const trel::Word& w : words) letters_left += trel::Skrati(w, s).size();
  }
  benchmark::DoNotOptimize(letters_left);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words.size()));
}
BENCHMARK_CAPTURE(BM_SkratiManyWords, a_to_z, "abcdefghijklmnopqrstuvwxyz")
    ->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SkratiManyWords, abcd, "abcd")
    ->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
