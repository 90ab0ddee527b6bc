// Skrati of random words: the engine against the literal procedure with a linear or a
// restarting RemoveInnerPairs after every reversal.
#include <benchmark/benchmark.h>

#include "bench/bench_words.h"
#include "engine/unary.h"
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

BENCHMARK_MAIN();
