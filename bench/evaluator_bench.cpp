// Deeply nested definitions, against the straightforward evaluator that rebuilds the working
// text after every call and rescans it from the guard; and a definition whose results together
// are longer than the limit. "peak_rss_MB" is the process's peak so far (getrusage), so the
// benchmarks run from the smallest to the largest.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "testsupport/baseline.h"
#include "bench/bench_words.h"
#include "engine/unary.h"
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

double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// range(1) chooses automatic shortening: on, every call's result is shortened; off, the
// working text grows with every call.
template <typename Evaluate>
void Run(benchmark::State& state, const std::string& definition, Evaluate evaluate) {
  const trel::Arguments args = {"abc", "xyz", "", "", "", ""};
  trel::EvalSettings s{};  // a..z, compact notation on
  s.skrati = state.range(1) != 0;
  std::size_t letters = 0;
  for (auto _ : state) {
    const trel::Word result = evaluate(definition, args, s);
    letters = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["result_letters"] = static_cast<double>(letters);
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
}

trel::Word Evaluate(const std::string& d, const trel::Arguments& args,
                    const trel::EvalSettings& s) {
  return trel::EvaluateDefinition(d, args, s).result;
}

trel::Word Baseline(const std::string& d, const trel::Arguments& args,
                    const trel::EvalSettings& s) {
  std::vector<std::string> log;
  return trel::baseline::EvaluateDefinition(d, args, s, log);
}

void BM_NestedUnaryCalls(benchmark::State& state) {
  Run(state, Nested("i(", "1", ")", static_cast<int>(state.range(0))), Evaluate);
}

void BM_NestedUnaryCallsBaseline(benchmark::State& state) {
  Run(state, Nested("i(", "1", ")", static_cast<int>(state.range(0))), Baseline);
}

void BM_NestedBinaryCalls(benchmark::State& state) {
  Run(state, Nested("s(2, ", "1", ")", static_cast<int>(state.range(0))), Evaluate);
}

// Eight multiplications of about 9*10^7 letters each, flags off: the second one takes the
// working text over the limit, and the evaluation ends there with the length-limit error.
void BM_WorkingTextOverTheLimit(benchmark::State& state) {
  std::string definition = "(*s(1,2)";
  for (int k = 1; k < 8; ++k) definition += ",*s(1,2)";
  definition += ")";
  const trel::Arguments args = {
      trel::bench::Repeated("aazz", 33950), trel::bench::RandomWord(100, 2), "", "", "", ""};
  const trel::EvalSettings s{{"a", "z", false}, false};
  std::size_t lines = 0;
  for (auto _ : state) {
    try {
      trel::EvaluateDefinition(definition, args, s, [&](const trel::LogLine&) { ++lines; });
      state.SkipWithError("the working text stayed within the limit");
    } catch (const trel::LengthLimitError&) {
    }
  }
  state.counters["log_lines"] = static_cast<double>(lines);
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
}

}  // namespace

BENCHMARK(BM_NestedUnaryCalls)
    ->ArgNames({"calls", "skrati"})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({30000, 1})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedBinaryCalls)
    ->ArgNames({"calls", "skrati"})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);
// Quadratic: every call rebuilds and rescans the working text, and every line is kept.
BENCHMARK(BM_NestedUnaryCallsBaseline)
    ->ArgNames({"calls", "skrati"})
    ->Args({1000, 1})
    ->Args({3000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkingTextOverTheLimit)->Iterations(1)->Unit(benchmark::kMillisecond);

// One operation on each of many short words, as a batch call's worker computes them in one
// buffer: the cost per word of the steps around the operation (notation, shortening) shows here.
void BM_ShortWords(benchmark::State& state) {
  const std::vector<trel::Word> words =
      trel::bench::RandomWords(1'000'000, 3, 12, "abcdefghijklmnopqrstuvwxyz");
  const auto op = static_cast<trel::UnaryOp>(state.range(0));
  const trel::EvalSettings s;
  std::size_t letters = 0;
  trel::Word r;
  r.reserve(64);
  for (auto _ : state) {
    for (const trel::Word& w : words) {
      trel::InFullNotation(w, s, r);
      r = trel::ApplyUnary(std::move(r), op, s.word);
      trel::FinishResultInPlace(r, s);
      letters += r.size();
    }
  }
  benchmark::DoNotOptimize(letters);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words.size()));
}
BENCHMARK(BM_ShortWords)
    ->ArgName("op")
    ->Arg(static_cast<int>(trel::UnaryOp::E))
    ->Arg(static_cast<int>(trel::UnaryOp::Skrati))
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
