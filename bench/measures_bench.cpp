// The six measures of a 10^6-letter word, with the notation flag off and on (on, the measures
// expand the word first).
#include <benchmark/benchmark.h>

#include "bench/bench_words.h"
#include "engine/measures.h"

namespace {

// Length of the word every measure runs on.
constexpr std::size_t kLetters = 1'000'000;

// The word is built once, from seed 3, before timing; only the measure's calls are timed, and
// their results are kept from being optimised away.
template <typename Measure>
void Run(benchmark::State& state, Measure measure) {
  const trel::Word w = trel::bench::RandomWord(kLetters, 3);
  // range(0) sets the third field, the notation flag, so arguments 0 and 1 give the same word with
  // the flag off and on.
  const trel::WordSettings s{"a", "z", state.range(0) != 0};
  for (auto _ : state) benchmark::DoNotOptimize(measure(w, s));
}

void BM_ExpandedLength(benchmark::State& state) {
  // ExpandedLength takes no settings, so the lambda drops them and its two runs time the same
  // call.
  Run(state,
      [](const trel::Word& w, const trel::WordSettings&) { return trel::ExpandedLength(w); });
}
void BM_AlternatingSum(benchmark::State& state) {
  Run(state, trel::AlternatingSum);
}
void BM_HalfPlus(benchmark::State& state) {
  Run(state, trel::HalfPlus);
}
void BM_HalfMinus(benchmark::State& state) {
  Run(state, trel::HalfMinus);
}
void BM_EndSpan(benchmark::State& state) {
  Run(state, trel::EndSpan);
}
void BM_EndClass(benchmark::State& state) {
  Run(state, trel::EndClass);
}

}  // namespace

BENCHMARK(BM_ExpandedLength)->ArgName("aa")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlternatingSum)->ArgName("aa")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HalfPlus)->ArgName("aa")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HalfMinus)->ArgName("aa")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndSpan)->ArgName("aa")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndClass)->ArgName("aa")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
