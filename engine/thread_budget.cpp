/*
 * Works out how many threads work may use: a process-wide budget taken from SetThreadBudget, else
 * TREL_THREADS, else the cores in the affinity mask, and a per-thread share that nested
 * ThreadShareScope objects set and then restore.
 */
#include "engine/thread_budget.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace trel {
namespace {

std::atomic<unsigned> budgetSet{0};
thread_local unsigned share = 0;  // 0: no scope open on this thread

unsigned FromEnvironment() {
  const char* text = std::getenv("TREL_THREADS");
  if (!text || !*text) return 0;
  char* end = nullptr;
  errno = 0;
  unsigned long n = std::strtoul(text, &end, 10);
  // Trailing text, zero, more than 4096 and a leading minus (which strtoul would wrap to a huge
  // value) all give 0, so the budget falls back to the cores.
  if (errno != 0 || *end != '\0' || n == 0 || n > 4096 || text[0] == '-') return 0;
  return static_cast<unsigned>(n);
}

}  // namespace

unsigned UsableCores() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
#endif
  // hardware_concurrency may report 0 when it cannot tell, hence the floor of 1.
  unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? n : 1;
}

unsigned ThreadBudget() {
  // A set budget is checked on every call, so SetThreadBudget takes effect at once.
  if (unsigned n = budgetSet.load(std::memory_order_relaxed)) return n;
  // Read once: the environment does not change under a running process's feet.
  static const unsigned fromEnvironment = FromEnvironment();
  if (fromEnvironment) return fromEnvironment;
  static const unsigned cores = UsableCores();
  return cores;
}

void SetThreadBudget(unsigned n) {
  budgetSet.store(n, std::memory_order_relaxed);
}

unsigned ShareFor(unsigned jobs) {
  unsigned budget = ThreadBudget();
  // Zero or one job gets the whole budget; a budget of 2 over 5 jobs rounds to 0 each, which is
  // raised to 1.
  if (jobs <= 1) return budget;
  unsigned each = budget / jobs;
  return each > 0 ? each : 1;
}

unsigned ComputeThreads() {
  return share > 0 ? share : ThreadBudget();
}

ThreadShareScope::ThreadShareScope(unsigned threads) : outer_(share) {
  share = threads > 0 ? threads : 1;
}

ThreadShareScope::~ThreadShareScope() {
  share = outer_;
}

}  // namespace trel
