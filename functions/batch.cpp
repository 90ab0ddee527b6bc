#include "functions/batch.h"

#include <algorithm>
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
std::size_t RunLength(std::size_t count, unsigned threads) {
  const std::size_t perThread = count / (std::size_t{threads} * 16);
  return std::clamp<std::size_t>(perThread, 1, 256);
}

struct SharedState {
  std::atomic<std::size_t> next{0};
  // The lowest index whose item failed, when only the first error is wanted: later items
  // need not be computed. Items below it still are, since one of them may fail too.
  std::atomic<std::size_t> firstFailed{std::numeric_limits<std::size_t>::max()};
  std::mutex mutex;
  std::condition_variable finished;
  unsigned running = 0;
  std::vector<BatchError> errors;
};

}  // namespace

unsigned BatchThreads(std::size_t count, unsigned workers) {
  const unsigned wanted = workers > 0 ? workers : ThreadBudget();
  const std::size_t runs = (count + RunLength(count, wanted) - 1) / RunLength(count, wanted);
  return static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(wanted, runs)));
}

std::vector<BatchError> RunBatch(std::size_t count, const BatchOptions& options,
                                 const std::function<void(std::size_t)>& compute,
                                 const std::function<bool()>& keepGoing) {
  if (count == 0) return {};
  const unsigned threads = BatchThreads(count, options.workers);
  const std::size_t run = RunLength(count, threads);
  const unsigned share = ShareFor(threads);
  std::stop_source stop;
  SharedState state;
  state.running = threads;

  const auto work = [&] {
    const JobScope scope(stop.get_token());
    const ThreadShareScope shareScope(share);
    std::vector<BatchError> mine;
    for (;;) {
      const std::size_t begin = state.next.fetch_add(run, std::memory_order_relaxed);
      if (begin >= count || stop.stop_requested()) break;
      const std::size_t end = std::min(count, begin + run);
      if (options.firstErrorOnly && begin > state.firstFailed.load(std::memory_order_relaxed)) {
        break;  // every later run starts later still
      }
      for (std::size_t i = begin; i < end; ++i) {
        try {
          compute(i);
        } catch (const StoppedError&) {
          if (stop.stop_requested()) break;
          mine.push_back({i, std::current_exception()});
        } catch (...) {
          mine.push_back({i, std::current_exception()});
        }
        if (options.firstErrorOnly && !mine.empty()) {
          std::size_t seen = state.firstFailed.load(std::memory_order_relaxed);
          while (i < seen && !state.firstFailed.compare_exchange_weak(seen, i)) {
          }
          break;
        }
      }
      if (options.firstErrorOnly && !mine.empty()) break;
    }
    const std::lock_guard lock(state.mutex);
    state.errors.insert(state.errors.end(), std::make_move_iterator(mine.begin()),
                        std::make_move_iterator(mine.end()));
    if (--state.running == 0) state.finished.notify_all();
  };

  std::vector<std::jthread> pool;
  pool.reserve(threads);
  try {
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
  } catch (...) {
    // A thread that could not be started never counts itself down.
    stop.request_stop();
    {
      const std::lock_guard lock(state.mutex);
      state.running -= threads - static_cast<unsigned>(pool.size());
    }
    pool.clear();
    throw;
  }
  bool stopped = false;
  {
    std::unique_lock lock(state.mutex);
    while (state.running > 0) {
      if (state.finished.wait_for(lock, std::chrono::milliseconds(50),
                                  [&] { return state.running == 0; })) {
        break;
      }
      if (stopped) continue;
      lock.unlock();
      // keepGoing may take locks of its own (Python's GIL); it is not called under ours.
      bool goOn = !options.stop.stop_requested();
      if (goOn && keepGoing) {
        try {
          goOn = keepGoing();
        } catch (...) {
          stop.request_stop();
          pool.clear();  // joins
          throw;
        }
      }
      lock.lock();
      if (!goOn) {
        stopped = true;
        stop.request_stop();
      }
    }
  }
  pool.clear();
  if (stopped || stop.stop_requested()) throw StoppedError();

  std::sort(state.errors.begin(), state.errors.end(),
            [](const BatchError& a, const BatchError& b) { return a.index < b.index; });
  if (options.firstErrorOnly && state.errors.size() > 1) state.errors.resize(1);
  return std::move(state.errors);
}

}  // namespace trel
