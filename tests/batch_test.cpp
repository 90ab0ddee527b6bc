/*
 * Tests RunBatch, which calls a compute function once for each index below a count, spread over a
 * number of workers, and returns the failures as BatchErrors that carry an index and the thrown
 * exception. The tests check four things: each item runs exactly once, errors come back in index
 * order, and firstErrorOnly keeps only the lowest failing index. The optional deliver callback
 * must receive consecutive, fully computed runs in order. A false keepGoing or a stop request ends
 * the batch with StoppedError. The fixture sets the thread budget back to 0 after every test, so a
 * budget set in one test never reaches the next.
 */
#include "functions/batch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/job.h"
#include "engine/thread_budget.h"

namespace trel {
namespace {

using std::chrono::steady_clock;

// The default stop token has no stop source behind it, so only keepGoing or an error can end such
// a batch early.
BatchOptions Options(unsigned workers, bool firstErrorOnly = true, std::stop_token stop = {}) {
  BatchOptions options;
  options.workers = workers;
  options.firstErrorOnly = firstErrorOnly;
  options.stop = std::move(stop);
  return options;
}

class BatchTest : public ::testing::Test {
 protected:
  void TearDown() override { SetThreadBudget(0); }
};

TEST_F(BatchTest, EveryItemOnceInItsOwnSlotWhateverTheWorkers) {
  // A count of 0 checks that an empty batch calls nothing and returns no errors. A count of 1 with
  // 8 workers gives more workers than items, and 5000 makes every worker share the items.
  for (const std::size_t count : {0u, 1u, 7u, 5000u}) {
    for (const unsigned workers : {1u, 2u, 3u, 8u}) {
      // The counters are atomic because workers may run at the same time. The plain slots vector
      // is enough because only the call for index i writes slot i.
      std::vector<std::atomic<int>> calls(count);
      std::vector<std::size_t> slots(count, 0);
      const auto errors = RunBatch(count, Options(workers), [&](std::size_t i) {
        calls[i].fetch_add(1);
        slots[i] = i * i;
      });
      EXPECT_TRUE(errors.empty());
      for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(calls[i].load(), 1) << "item " << i << " of " << count << ", " << workers;
        ASSERT_EQ(slots[i], i * i);
      }
    }
  }
}

// The failing indices lie far apart. With firstErrorOnly off, all three must come back sorted
// whatever the order in which workers reached them. With it on, only index 7 may come back.
TEST_F(BatchTest, ErrorsComeInInputOrderAndTheFirstIsTheLowestIndex) {
  const std::set<std::size_t> failing = {7, 1500, 2900};
  const auto compute = [&](std::size_t i) {
    if (failing.contains(i)) throw std::runtime_error("item " + std::to_string(i));
  };
  for (const unsigned workers : {1u, 2u, 4u}) {
    const auto all = RunBatch(3000, Options(workers, false), compute);
    ASSERT_EQ(all.size(), 3u);
    std::vector<std::size_t> indices;
    for (const BatchError& e : all) indices.push_back(e.index);
    EXPECT_EQ(indices, (std::vector<std::size_t>{7, 1500, 2900}));
    try {
      // Rethrowing the stored exception_ptr shows that each BatchError keeps the exception its
      // item threw, message included.
      std::rethrow_exception(all[1].error);
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "item 1500");
    }

    const auto first = RunBatch(3000, Options(workers), compute);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].index, 7u) << workers << " workers";
  }
}

// Each call of deliver must start where the previous one ended and cover BatchRunLength(count,
// workers) items, or fewer for the last run. Each of those items must already be computed, and
// that run's errors come with it.
TEST_F(BatchTest, RunsAreDeliveredInInputOrderWhileLaterOnesAreComputed) {
  const std::set<std::size_t> failing = {300, 4100};
  for (const bool firstErrorOnly : {false, true}) {
    for (const unsigned workers : {1u, 2u, 3u}) {
      const std::size_t count = 5000;
      const std::size_t run = BatchRunLength(count, workers);
      std::vector<std::atomic<bool>> computed(count);
      std::size_t next = 0;  // the first item not yet delivered
      std::vector<std::size_t> delivered;
      const auto compute = [&](std::size_t i) {
        computed[i] = true;
        if (failing.contains(i)) throw std::runtime_error("item " + std::to_string(i));
      };
      const auto deliver = [&](std::size_t begin, std::size_t end,
                               std::span<const BatchError> errors) {
        ASSERT_EQ(begin, next);
        ASSERT_EQ(end, std::min(count, begin + run));
        for (std::size_t i = begin; i < end; ++i) {
          ASSERT_TRUE(computed[i]) << i;
        }
        for (const BatchError& e : errors) delivered.push_back(e.index);
        next = end;
      };
      const auto errors = RunBatch(count, Options(workers, firstErrorOnly), compute, {}, deliver);
      if (firstErrorOnly) {
        // Nothing from the run of the first error on: the caller raises that error instead.
        EXPECT_EQ(next, 300 / run * run) << workers;
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].index, 300u);
      } else {
        EXPECT_EQ(next, count) << workers;
        EXPECT_EQ(delivered, (std::vector<std::size_t>{300, 4100}));
        EXPECT_EQ(errors.size(), 2u);
      }
    }
  }
  // What deliver throws ends the batch, after its workers.
  EXPECT_THROW(RunBatch(
                   5000, Options(2), [](std::size_t) {}, {},
                   [](std::size_t, std::size_t, std::span<const BatchError>) {
                     // RunBatch must let this exception out rather than turn it into a BatchError.
                     throw std::logic_error("x");
                   }),
               std::logic_error);
}

// forever never returns and only leaves through CheckStop. keepGoing says false once both workers
// are inside an item, and StoppedError must follow within 500 ms of that answer. The second half
// stops the batch from an outside stop_source 100 ms in.
TEST_F(BatchTest, KeepGoingStopsLongItemsOnEveryWorkerPromptly) {
  std::atomic<int> started{0};
  const auto forever = [&](std::size_t) {
    started.fetch_add(1);
    for (;;) {
      CheckStop();  // as the engine's long loops do
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  steady_clock::time_point asked{};
  const auto keepGoing = [&] {
    if (started.load() < 2) return true;
    asked = steady_clock::now();
    return false;
  };
  EXPECT_THROW(RunBatch(10, Options(2), forever, keepGoing), StoppedError);
  EXPECT_LT(steady_clock::now() - asked, std::chrono::milliseconds(500));

  std::stop_source outside;
  // The jthread joins when the test ends, after the stop it requested has already ended the batch.
  const std::jthread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    outside.request_stop();
  });
  EXPECT_THROW(RunBatch(10, Options(2, true, outside.get_token()), forever), StoppedError);
}

// Items here never finish, so RunBatch can return only if the exception from keepGoing also stops
// both workers.
TEST_F(BatchTest, AnExceptionFromKeepGoingEndsTheWorkersAndLeaves) {
  const auto forever = [](std::size_t) {
    for (;;) CheckStop();
  };
  EXPECT_THROW(RunBatch(4, Options(2), forever, []() -> bool { throw std::logic_error("x"); }),
               std::logic_error);
}

// A budget of 8 split between 2 workers leaves each item's code ComputeThreads() == 4.
TEST_F(BatchTest, WorkersTakeTheirShareOfTheBudget) {
  SetThreadBudget(8);
  std::vector<unsigned> seen(64);
  RunBatch(seen.size(), Options(2), [&](std::size_t i) { seen[i] = ComputeThreads(); });
  for (unsigned s : seen) EXPECT_EQ(s, 4u);
  EXPECT_EQ(BatchThreads(64, 0), 8u);  // the default is the whole budget
  EXPECT_EQ(BatchThreads(3, 8), 3u);   // never more threads than items
  EXPECT_EQ(BatchThreads(0, 8), 1u);
}

}  // namespace
}  // namespace trel
