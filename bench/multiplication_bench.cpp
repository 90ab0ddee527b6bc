// *s and *p of "aazz" repeated 10, 100 and 1000 times with a 100-letter right word: the engine,
// which builds the repeat once, against repeated joins that copy the growing word. Then the same
// products the way the calculator makes them with its default settings (expand, multiply,
// Skrati, compact), against the same steps with shortening off.
#include <benchmark/benchmark.h>

#include "bench/bench_words.h"
#include "engine/binary.h"
#include "engine/unary.h"
#include "testsupport/baseline.h"

namespace {

// Flag off for the engine and the baseline alike, so both multiply the words exactly as given,
// with no notation steps.
const trel::WordSettings kFlagOff{"a", "z", false};

// range(0) is the number of "aazz" repeats: 10, 100 and 1000 give left words of 40, 400 and 4000
// letters, and the right word is 100 random letters from seed 2. Only `multiply` is timed, and
// result_letters keeps the size of the last product.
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

// The engine's product: `serial` picks SerialMultiplication, otherwise ParallelMultiplication.
void Engine(benchmark::State& state, bool serial) {
  Run(state, serial, [](const trel::Word& a, const trel::Word& b, bool s) {
    return trel::ApplyBinary(
        a, b, s ? trel::BinaryOp::SerialMultiplication : trel::BinaryOp::ParallelMultiplication,
        kFlagOff);
  });
}

// The same sizes through baseline::Multiply, so its times line up with the engine's row by row.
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

// Default-constructed settings; the expansion of both operands, the product, the optional Skrati
// and the compaction all run inside the timed call.
void DefaultSettings(benchmark::State& state, bool serial, bool shortening) {
  const trel::WordSettings defaults;
  Run(state, serial, [&](const trel::Word& a, const trel::Word& b, bool s) {
    trel::Word result = trel::ApplyBinary(
        trel::ExpandNotation(a), trel::ExpandNotation(b),
        s ? trel::BinaryOp::SerialMultiplication : trel::BinaryOp::ParallelMultiplication,
        defaults);
    // With shortening off only Skrati is skipped, so the Shortened and Unshortened pairs differ by
    // that step alone.
    if (shortening) result = trel::ApplyUnary(std::move(result), trel::UnaryOp::Skrati, defaults);
    return trel::CompactNotation(result);
  });
}

void BM_SerialMultiplicationShortened(benchmark::State& state) {
  DefaultSettings(state, true, true);
}
void BM_ParallelMultiplicationShortened(benchmark::State& state) {
  DefaultSettings(state, false, true);
}
void BM_SerialMultiplicationUnshortened(benchmark::State& state) {
  DefaultSettings(state, true, false);
}
void BM_ParallelMultiplicationUnshortened(benchmark::State& state) {
  DefaultSettings(state, false, false);
}

}  // namespace

// RangeMultiplier(10) with Range(10, 1000) yields the arguments 10, 100 and 1000.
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

// The default-settings forms take 10, 30 and 100 repeats, left words of 40, 120 and 400 letters.
BENCHMARK(BM_SerialMultiplicationUnshortened)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParallelMultiplicationUnshortened)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
// One iteration per argument, so each reported time is a single run.
BENCHMARK(BM_SerialMultiplicationShortened)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParallelMultiplicationShortened)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
