// A definition with 1,000 nested calls: every reduction rescans the working text from its start.
#include <benchmark/benchmark.h>

#include <string>

#include "functions/evaluator.h"

namespace {

std::string Nested(const std::string& open, const std::string& inner, const std::string& close,
                   int depth) {
  std::string d;
  for (int k = 0; k < depth; ++k) d += open;
  d += inner;
  for (int k = 0; k < depth; ++k) d += close;
  return d;
}

// range(1) chooses automatic shortening: on, every call's result is shortened; off, the
// working text grows with every call.
void Run(benchmark::State& state, const std::string& definition) {
  const trel::Arguments args = {"abc", "xyz", "", "", "", ""};
  trel::EvalSettings s{};  // a..z, compact notation on
  s.skrati = state.range(1) != 0;
  std::size_t letters = 0;
  for (auto _ : state) {
    const trel::Evaluation e = trel::EvaluateDefinition(definition, args, s);
    letters = e.result.size();
    benchmark::DoNotOptimize(e.result.data());
  }
  state.counters["result_letters"] = static_cast<double>(letters);
}

void BM_NestedUnaryCalls(benchmark::State& state) {
  Run(state, Nested("i(", "1", ")", static_cast<int>(state.range(0))));
}

void BM_NestedBinaryCalls(benchmark::State& state) {
  Run(state, Nested("s(2, ", "1", ")", static_cast<int>(state.range(0))));
}

}  // namespace

BENCHMARK(BM_NestedUnaryCalls)
    ->ArgNames({"calls", "skrati"})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedBinaryCalls)
    ->ArgNames({"calls", "skrati"})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
