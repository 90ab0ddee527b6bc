// *s and *p of "aazz" repeated 10, 100 and 1000 times with a 100-letter right word: the engine,
// which builds the repeat once, against repeated joins that copy the growing word.
#include <benchmark/benchmark.h>

#include "bench/bench_words.h"
#include "engine/binary.h"
#include "testsupport/baseline.h"

namespace {

const trel::WordSettings kFlagOff{"a", "z", false};

template <typename Multiply>
void Run(benchmark::State& state, bool serial, Multiply multiply) {
  const trel::Word a = trel::bench::Repeated("aazz", static_cast<std::size_t>(state.range(0)));
  const trel::Word b = trel::bench::RandomWord(100, 2);
  std::size_t letters = 0;
  for (auto _ : state) {
    const trel::Word result = multiply(a, b, serial);
    letters = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["result_letters"] = static_cast<double>(letters);
}

void Engine(benchmark::State& state, bool serial) {
  Run(state, serial, [](const trel::Word& a, const trel::Word& b, bool s) {
    return trel::ApplyBinary(
        a, b, s ? trel::BinaryOp::SerialMultiplication : trel::BinaryOp::ParallelMultiplication,
        kFlagOff);
  });
}

void Baseline(benchmark::State& state, bool serial) {
  Run(state, serial, [](const trel::Word& a, const trel::Word& b, bool s) {
    return trel::baseline::Multiply(a, b, s, kFlagOff);
  });
}

void BM_SerialMultiplication(benchmark::State& state) {
  Engine(state, true);
}
void BM_ParallelMultiplication(benchmark::State& state) {
  Engine(state, false);
}
void BM_SerialMultiplicationBaseline(benchmark::State& state) {
  Baseline(state, true);
}
void BM_ParallelMultiplicationBaseline(benchmark::State& state) {
  Baseline(state, false);
}

}  // namespace

BENCHMARK(BM_SerialMultiplication)
    ->RangeMultiplier(10)
    ->Range(10, 1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParallelMultiplication)
    ->RangeMultiplier(10)
    ->Range(10, 1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerialMultiplicationBaseline)
    ->RangeMultiplier(10)
    ->Range(10, 1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParallelMultiplicationBaseline)
    ->RangeMultiplier(10)
    ->Range(10, 1000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
