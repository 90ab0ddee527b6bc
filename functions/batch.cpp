#include "functions/batch.h"

#include <algorithm>
#include <bit>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

#include "engine/job.h"
#include "engine/thread_budget.h"

namespace trel {
namespace {

// Items a thread takes at once: large enough that the shared counter is not contended on
// short words, small enough that one thread does not hold the last long items alone.
// A power of two, so that finding an item's run costs a shift rather than a division.
std::size_t RunLength(std::size_t count, unsigned threads) {
  const std::size_t perThread = count / (std::size_t{threads} * 16);
  return std::bit_floor(std::clamp<std::size_t>(perThread, 1, 256));
}

struct SharedState {
  explicit SharedState(std::size_t runs) : done(runs), errors(runs) {}
  std::atomic<std::size_t> nextRun{0};
  // The lowest index whose item failed, when only the first error is wanted: later items
  // need not be computed. Items below it still are, since one of them may fail too.
  std::atomic<std::size_t> firstFailed{std::numeric_limits<std::size_t>::max()};
  // Set with release by the worker that ended a run; the errors of a run are its worker's
  // until then, and the caller's after.
  std::vector<std::atomic<bool>> done;
  std::vector<std::vector<BatchError>> errors;
  std::atomic<unsigned> running{0};
  std::mutex mutex;
  std::condition_variable finished;
};

// How long the calling thread sleeps when the next run to deliver is not done yet, at first.
// The workers never wake it for a run (a wake-up per run would cost them more than a short
// word), so it comes back on its own: twice as late when it found nothing, sooner when it
// found many runs waiting, so that it wakes about once a run however slow the items.
constexpr auto kDeliveryNap = std::chrono::microseconds(200);
constexpr auto kShortestNap = std::chrono::microseconds(50);
constexpr std::size_t kRunsPerNap = 4;
constexpr auto kLookEvery = std::chrono::milliseconds(50);

}  // namespace

unsigned BatchThreads(std::size_t count, unsigned workers) {
  const unsigned wanted = workers > 0 ? workers : ThreadBudget();
  const std::size_t runs = (count + RunLength(count, wanted) - 1) / RunLength(count, wanted);
  return static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(wanted, runs)));
}

std::size_t BatchRunLength(std::size_t count, unsigned workers) {
  return RunLength(count, BatchThreads(count, workers));
}

std::vector<BatchError> RunBatch(std::size_t count, const BatchOptions& options,
                                 const std::function<void(std::size_t)>& compute,
                                 const std::function<bool()>& keepGoing,
                                 const BatchDeliver& deliver) {
  if (count == 0) return {};
  const unsigned threads = BatchThreads(count, options.workers);
  const std::size_t run = RunLength(count, threads);
  const std::size_t runs = (count + run - 1) / run;
  const unsigned share = ShareFor(threads);
  std::stop_source stop;
  SharedState state(runs);
  state.running = threads;

  const auto work = [&] {
    const JobScope scope(stop.get_token());
    const ThreadShareScope shareScope(share);
    bool failed = false;
    while (!failed) {
      const std::size_t r = state.nextRun.fetch_add(1, std::memory_order_relaxed);
      if (r >= runs || stop.stop_requested()) break;
      const std::size_t begin = r * run;
      const std::size_t end = std::min(count, begin + run);
      if (options.firstErrorOnly && begin > state.firstFailed.load(std::memory_order_relaxed)) {
        break;  // every later run starts later still
      }
      std::vector<BatchError>& mine = state.errors[r];
      bool stopped = false;
      for (std::size_t i = begin; i < end; ++i) {
        try {
          compute(i);
        } catch (const StoppedError&) {
          if (stop.stop_requested()) {
            stopped = true;
            break;
          }
          mine.push_back({i, std::current_exception()});
        } catch (...) {
          mine.push_back({i, std::current_exception()});
        }
        if (options.firstErrorOnly && !mine.empty()) {
          std::size_t seen = state.firstFailed.load(std::memory_order_relaxed);
          while (i < seen && !state.firstFailed.compare_exchange_weak(seen, i)) {
          }
          failed = true;
          break;
        }
      }
      if (stopped) break;
      state.done[r].store(true, std::memory_order_release);
    }
    if (state.running.fetch_sub(1) == 1) {
      const std::lock_guard lock(state.mutex);
      state.finished.notify_all();
    }
  };

  std::vector<std::jthread> pool;
  pool.reserve(threads);
  const auto stopAll = [&] {
    stop.request_stop();
    pool.clear();  // joins
  };
  try {
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
  } catch (...) {
    // A thread that could not be started never counts itself down; none is waited for.
    stopAll();
    throw;
  }

  std::size_t delivered = 0;  // runs handed to deliver, or skipped from the first error on
  auto nextLook = std::chrono::steady_clock::now() + kLookEvery;
  // Delivers the runs ready in order, until keepGoing is due: runs that come faster than the
  // caller takes them must not keep Ctrl+C waiting.
  const auto deliverReady = [&] {
    while (delivered < runs && state.done[delivered].load(std::memory_order_acquire)) {
      const std::vector<BatchError>& errors = state.errors[delivered];
      if (options.firstErrorOnly && !errors.empty()) {
        delivered = runs;
        break;
      }
      const std::size_t begin = delivered * run;
      deliver(begin, std::min(count, begin + run), errors);
      ++delivered;
      if (std::chrono::steady_clock::now() >= nextLook) break;
    }
  };
  bool stopped = false;
  std::chrono::steady_clock::duration nap = kDeliveryNap;
  try {
    for (;;) {
      const bool allEnded = state.running.load() == 0;
      const std::size_t deliveredBefore = delivered;
      if (deliver && !stopped) deliverReady();
      if (delivered == deliveredBefore) {
        nap = std::min<std::chrono::steady_clock::duration>(2 * nap, kLookEvery);
      } else if (delivered - deliveredBefore > kRunsPerNap) {
        nap = std::max<std::chrono::steady_clock::duration>(nap / 2, kShortestNap);
      }
      if (allEnded && (!deliver || stopped || delivered == runs ||
                       !state.done[delivered].load(std::memory_order_acquire))) {
        break;
      }
      const auto now = std::chrono::steady_clock::now();
      if (now >= nextLook && !stopped) {
        nextLook = now + kLookEvery;
        // keepGoing may take locks of its own (Python's GIL); it is not called under ours.
        bool goOn = !options.stop.stop_requested();
        if (goOn && keepGoing) goOn = keepGoing();
        if (!goOn) {
          stopped = true;
          stop.request_stop();
        }
      }
      if (allEnded) continue;  // runs are left to deliver
      const bool waitForRuns = deliver && !stopped && delivered < runs;
      std::unique_lock lock(state.mutex);
      state.finished.wait_until(
          lock, waitForRuns ? std::min(nextLook, std::chrono::steady_clock::now() + nap) : nextLook,
          [&] { return state.running.load() == 0; });
    }
  } catch (...) {
    stopAll();
    throw;
  }
  pool.clear();
  if (stopped || stop.stop_requested()) throw StoppedError();

  std::vector<BatchError> errors;
  for (std::vector<BatchError>& e : state.errors) {
    errors.insert(errors.end(), std::make_move_iterator(e.begin()),
                  std::make_move_iterator(e.end()));
    if (options.firstErrorOnly && !errors.empty()) break;
  }
  return errors;
}

}  // namespace trel
