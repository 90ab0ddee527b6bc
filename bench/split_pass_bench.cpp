// One long run of quiet reversals, as a pass of Skrati over a scrambling word meets it, on one
// thread (the kernel, then the write-back of its two groups) and shared among 2 threads (the
// slices, then the shared write-back), at lengths around the length from which runs are shared.
// The time of one run on one thread against two tells where sharing starts to pay.
//
// Next to it, what a shared pass cannot avoid: about half of the letters a thread writes back were
// made on another core, and BM_CopyMadeOn times copying letters that this core or another has just
// written.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_words.h"
#include "engine/pass_kernel.h"
#include "engine/split_pass.h"
#include "engine/thread_budget.h"

namespace {

// A run of (aaccbbdd)^k, stored last letter first as the shortening keeps it, with the letters
// around it picked so that every reversal in it is quiet and the run goes to its end.
struct LongRun {
  std::string r;
  trel::QuietRun run{};
  std::vector<char> g0, g1;
  explicit LongRun(std::size_t reach) {
    const trel::Word y = trel::bench::Repeated("aaccbbdd", reach / 8 + 2);
    r.assign(y.rbegin(), y.rend());
    const std::size_t at = r.size() - 1;
    std::size_t last = 0;
    for (std::size_t d = 2; d <= reach; d += 2) {
      if (r[at - d] == r[at]) last = d;
    }
    g0.assign(last + 256, 0);
    g1.assign(last + 256, 0);
    const char letters[] = "abcd";
    for (int pick = 0; pick < 256; ++pick) {
      run = {r.data(),
             at,
             last,
             letters[pick & 3],
             letters[(pick >> 2) & 3],
             true,
             true,
             letters[(pick >> 4) & 3],
             letters[(pick >> 6) & 3],
             trel::WindowKind::Plain,
             true};
      if (trel::RunQuietReversals(run, g0.data() + 64, g1.data() + 64).stop == 0) return;
    }
  }
};

void BM_QuietRun(benchmark::State& state) {
  const auto threads = static_cast<unsigned>(state.range(0));
  const LongRun long_run(static_cast<std::size_t>(state.range(1)));
  const trel::QuietRun& run = long_run.run;
  const trel::ThreadShareScope share(threads);
  const trel::SplitTuning before =
      trel::SetSplitTuning({2, trel::DefaultSplitTuning().slice, 1u << 30, false});
  std::vector<char> groups[2], to(run.at + 64);
  for (auto& g : groups) g.assign(run.reach + 256, 0);
  trel::SplitPass split;
  // The letters go where the shortening would write them in place, here into a copy of the word,
  // so that every iteration reads the same run.
  const trel::PassEnd end{to.data(), 0, [](void*, char*, const trel::QuietRunResult&) {}, nullptr};
  trel::QuietRunResult done;
  // The fastest run as well as the mean: on a shared machine the mean takes in every time
  // another program held a core, which hits two threads harder than one.
  double fastest = 1e300;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (threads > 1 && split.Takes(run.reach)) {
      done = split.Run(run, 0, 0, &end);
    } else {
      done = trel::RunQuietReversals(run, groups[0].data() + 64, groups[1].data() + 64);
      char* at = to.data() + (run.at - done.last + 1);
      trel::ReverseLetters(at, groups[1].data() + 64, done.count[1]);
      std::memcpy(at + done.count[1], groups[0].data() + 64, done.count[0]);
    }
    benchmark::DoNotOptimize(to.data());
    fastest = std::min(
        fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["fastest_us"] = fastest * 1e6;
  trel::SetSplitTuning(before);
  state.counters["flips"] = static_cast<double>(done.flips);
  state.counters["stop"] = static_cast<double>(done.stop);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(run.reach));
}

// Copies `bytes` letters that were just written by this thread (0) or by another one (1), which
// then waits; only the copy is timed.
void BM_CopyMadeOn(benchmark::State& state) {
  const bool otherCore = state.range(0) == 1;
  const auto bytes = static_cast<std::size_t>(state.range(1));
  std::vector<char> made(bytes), copy(bytes);
  std::atomic<int> turn{0};  // 1: the other thread writes; 2: it has; -1: it leaves
  std::thread other([&] {
    for (char fill = 0;; ++fill) {
      int t;
      while ((t = turn.load(std::memory_order_acquire)) != 1) {
        if (t == -1) return;
      }
      std::memset(made.data(), fill, bytes);
      turn.store(2, std::memory_order_release);
    }
  });
  char fill = 0;
  for (auto _ : state) {
    if (otherCore) {
      turn.store(1, std::memory_order_release);
      while (turn.load(std::memory_order_acquire) != 2) {
      }
    } else {
      std::memset(made.data(), ++fill, bytes);
    }
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(copy.data(), made.data(), bytes);
    benchmark::DoNotOptimize(copy.data());
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  turn.store(-1, std::memory_order_release);
  other.join();
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

}  // namespace

BENCHMARK(BM_CopyMadeOn)
    ->ArgNames({"other_core", "bytes"})
    ->ArgsProduct({{0, 1}, {32'768, 65'536, 131'072}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_QuietRun)
    ->ArgsProduct({{1, 2}, {4'096, 8'192, 16'384, 32'768, 65'536, 262'144, 1'048'576}})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
