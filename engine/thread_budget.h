// How many threads the process may keep busy, and how a computation learns its share.
//
// One budget for the whole process, so that nothing oversubscribes the machine: whoever runs
// several computations at once (trelc's jobs, the Python module's batch workers) divides the
// budget among them with ShareFor and opens a ThreadShareScope on each worker thread; whoever
// splits one computation across threads (the long passes of shortening) asks ComputeThreads how
// many it may use on the thread it runs on.
#pragma once

namespace trel {

// The cores this process may run on (its CPU affinity mask), at least 1.
unsigned UsableCores();

// The process's budget: set by SetThreadBudget, else the environment variable TREL_THREADS (a
// whole number from 1), else UsableCores().
unsigned ThreadBudget();
// n >= 1 sets the budget; 0 returns it to TREL_THREADS or the cores.
void SetThreadBudget(unsigned n);

// The share of each of `jobs` computations running at once: the budget divided among them,
// rounded down, and never less than 1 (8 cores and 3 jobs give 2 threads each).
unsigned ShareFor(unsigned jobs);

// The threads a computation on this thread may use: that of the innermost ThreadShareScope
// open on it, else the whole ThreadBudget().
unsigned ComputeThreads();

class ThreadShareScope {
 public:
  explicit ThreadShareScope(unsigned threads);
  ~ThreadShareScope();
  ThreadShareScope(const ThreadShareScope&) = delete;
  ThreadShareScope& operator=(const ThreadShareScope&) = delete;

 private:
  unsigned outer_;
};

}  // namespace trel
