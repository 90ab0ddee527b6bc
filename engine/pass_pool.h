// Threads that help one computation with its long passes of shortening.
//
// The process keeps one pool of helper threads, started on first use and grown only as far as
// the teams working at once ask for. A computation gathers a team once, as large as its share of
// the thread budget (ComputeThreads), and hands it piece after piece of work: between pieces the
// helpers spin for a short while and then sleep, so that passes which follow each other closely
// pay no wake-up, and a computation busy elsewhere costs no processor time.
//
// Where the platform has no threads (WebAssembly without pthreads), a team is this thread alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trel {

namespace pool_detail {
struct Helper;
struct TeamState;
}  // namespace pool_detail

class PassTeam {
 public:
  PassTeam();
  // Gives the helpers back to the pool; waits for sleeping ones to take note, which takes
  // microseconds.
  ~PassTeam();
  PassTeam(const PassTeam&) = delete;
  PassTeam& operator=(const PassTeam&) = delete;

  // Makes the team `threads` strong, this thread included, as far as the pool can start threads;
  // returns the size reached (1 where the platform has none).
  unsigned Gather(unsigned threads);
  unsigned Size() const;

  // Calls work(context, index) on this thread (index 0) and on every helper (1 to Size() - 1)
  // that comes while this thread is still in it, and returns once every call has returned. Each
  // thread has its own index for the whole life of the team, so that work can give the same
  // thread the same letters pass after pass, which its cache still holds; `work` hands out its
  // pieces itself, and a thread whose own pieces are done takes those left of another's, so that
  // a helper that comes late costs nothing. When the call on this thread throws, the exception
  // leaves only after the helpers' calls have returned: `work` must then stop handing out
  // pieces before it rethrows.
  void Run(void (*work)(void*, unsigned), void* context);

  // Nanoseconds this thread has waited in Run, its own share done, for the helpers to finish.
  std::uint64_t WaitedNs() const { return waitedNs_; }

 private:
  [[maybe_unused]] pool_detail::TeamState* state_;  // none where the platform has no threads
  std::vector<pool_detail::Helper*> helpers_;
  std::uint64_t waitedNs_ = 0;
};

// Turn `turn` (from 1) of a loop that waits for another thread: a pause, and every 1024th turn
// the processor given up, so that the thread waited for gets in where there are more threads
// than cores.
void SpinPause(unsigned turn);

// The most threads one team takes, however large the budget: passes long enough to keep more of
// them busy do not come up below the word length limit.
inline constexpr unsigned kMaxTeamThreads = 64;

}  // namespace trel
