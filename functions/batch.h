// One computation over many items on several threads, with results in input order.
//
// The items are numbered 0..count-1; the caller computes item i into its own slot i (a vector
// sized beforehand), so the order of the results never depends on which thread computed what,
// nor on how many there were. Threads take consecutive runs of items from a shared counter,
// so a few long items do not leave the others idle.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <span>
#include <stop_token>
#include <vector>

namespace trel {

struct BatchOptions {
  // The threads that compute; 0 takes the process's whole ThreadBudget(). Each thread opens a
  // ThreadShareScope of ShareFor(workers), so that work split inside one item stays within the
  // budget too.
  unsigned workers = 0;
  // Stop at the first error in input order: items after it are not computed, and only that
  // error is returned. Otherwise every item is computed and every error returned.
  bool firstErrorOnly = true;
  // A stop request from outside ends the batch as keepGoing returning false does.
  std::stop_token stop;
};

struct BatchError {
  std::size_t index = 0;
  std::exception_ptr error;
};

// Takes the items [begin, end) of one run, all computed, with the errors of those items in
// index order.
using BatchDeliver =
    std::function<void(std::size_t begin, std::size_t end, std::span<const BatchError> errors)>;

// Calls compute(i) once for every i in [0, count), with a JobScope open on every worker, so
// the engine's long loops stop on request. compute must be safe to call from several threads
// at once for different i. The items of one run (BatchRunLength) are computed by one worker,
// in index order. Returns the errors that compute threw, in index order (at most one with
// firstErrorOnly; then it is the error of the lowest index, whatever the workers).
//
// keepGoing, when given, is called on the calling thread about every 50 ms while the workers
// run (and not on any worker); returning false stops them all. A stopped batch throws
// StoppedError once every worker has ended: nothing runs on after RunBatch returns or throws.
//
// deliver, when given, is called on the calling thread with every run in input order as soon
// as it and the runs before it are computed, while the workers go on with later runs: the
// caller turns results into its own form meanwhile, rather than after the last item. With
// firstErrorOnly, no run is delivered from the one holding the first error on. What
// keepGoing or deliver throw stops the workers and leaves RunBatch once they have ended.
std::vector<BatchError> RunBatch(std::size_t count, const BatchOptions& options,
                                 const std::function<void(std::size_t)>& compute,
                                 const std::function<bool()>& keepGoing = {},
                                 const BatchDeliver& deliver = {});

// The threads RunBatch uses for `count` items: options.workers (or the budget), never more
// than there are runs of items to hand out.
unsigned BatchThreads(std::size_t count, unsigned workers);

// The items of one run, which RunBatch hands to one worker at once: items i and k are in one
// run when i / BatchRunLength(...) == k / BatchRunLength(...). A power of two.
std::size_t BatchRunLength(std::size_t count, unsigned workers);

}  // namespace trel
