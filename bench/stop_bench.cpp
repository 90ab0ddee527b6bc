// How soon a long computation ends once a stop is requested. A thread runs the window's "*s"
// command on `aazz` x 33000 by a 100-letter word with the default settings (compact notation and
// automatic shortening on): the result nears the length limit and its shortening takes minutes.
// After the given delay the stop is requested; measured is the time from the request to the
// thread's end, the freeing of what it built included.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <stop_token>
#include <thread>

#include "bench/bench_words.h"
#include "engine/job.h"
#include "functions/commands.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_StopLongMultiplication(benchmark::State& state) {
  const trel::Word left = trel::bench::Repeated("aazz", 33000);
  const trel::Word right = trel::bench::RandomWord(100, 2);
  const trel::EvalSettings settings{trel::WordSettings{"a", "z", true}, true};
  std::atomic<int> stageAtStop{-1};
  for (auto _ : state) {
    std::atomic<bool> stopped{false};
    std::atomic<int> stage{-1};
    std::jthread worker([&](std::stop_token stop) {
      trel::JobScope scope(stop, [&](trel::Stage s, std::size_t, std::size_t) {
        stage.store(static_cast<int>(s), std::memory_order_relaxed);
      });
      try {
        benchmark::DoNotOptimize(trel::BinaryCommand(left, right, trel::BinaryOp::SerialMultiplication, settings));
      } catch (const trel::StoppedError&) {
        stopped = true;
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
    stageAtStop = stage.load();
    const Clock::time_point requested = Clock::now();
    worker.request_stop();
    worker.join();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - requested).count());
    if (!stopped) state.SkipWithError("the command ended before the stop");
  }
  // 0 shortening, 1 multiplication, 2 evaluation (engine/job.h), -1 nothing reported yet.
  state.counters["stage_at_stop"] = stageAtStop.load();
}
BENCHMARK(BM_StopLongMultiplication)
    ->ArgName("ms_before_stop")
    ->Arg(20)
    ->Arg(300)
    ->Arg(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
