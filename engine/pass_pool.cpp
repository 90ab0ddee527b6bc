#include "engine/pass_pool.h"

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define TREL_NO_THREADS 1
#endif

#if !defined(TREL_NO_THREADS)
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#if defined(__unix__)
#include <pthread.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#endif

namespace trel {

#if defined(TREL_NO_THREADS)

namespace pool_detail {
struct TeamState {};
}  // namespace pool_detail

PassTeam::PassTeam() : state_(nullptr) {}
PassTeam::~PassTeam() = default;
unsigned PassTeam::Gather(unsigned) {
  return 1;
}
unsigned PassTeam::Size() const {
  return 1;
}
void PassTeam::Run(void (*work)(void*, unsigned), void* context) {
  work(context, 0);
}
void SpinPause(unsigned) {}

#else

namespace pool_detail {

// How long a helper spins for the next piece of work before it sleeps: longer than the gap
// between two long passes, which is the serial rest of a pass (microseconds), and short enough
// that a computation which left its long passes behind soon stops costing a core.
constexpr std::chrono::microseconds kSpinFor{200};

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

struct TeamState {
  // The work posted last: its generation in the high half; the low half counts the helpers in
  // it, and kClosed is set once the gathering thread has left it, after which nobody joins.
  alignas(64) std::atomic<std::uint64_t> job{0};
  // The generation of the work posted last, on which sleeping helpers wait.
  std::atomic<std::uint32_t> bell{0};
  std::atomic<std::uint32_t> sleepers{0};
  void (*work)(void*, unsigned) = nullptr;
  void* context = nullptr;
  alignas(64) std::atomic<std::uint32_t> members{0};
  std::atomic<bool> dissolved{false};
};

constexpr std::uint64_t kClosed = std::uint64_t{1} << 31;
constexpr std::uint64_t kInJob = kClosed - 1;

struct Helper {
  std::atomic<TeamState*> team{nullptr};
  std::atomic<std::uint32_t> assigned{0};  // counts assignments; an idle helper sleeps on it
  std::uint32_t firstBell = 0;             // the team's bell when it was assigned
  unsigned index = 0;                      // its place in the team
};

// Waits until the team's bell differs from `seen`, spinning first.
std::uint32_t AwaitBell(TeamState& t, std::uint32_t seen) {
  const auto until = std::chrono::steady_clock::now() + kSpinFor;
  for (unsigned spin = 1;; ++spin) {
    const std::uint32_t bell = t.bell.load(std::memory_order_acquire);
    if (bell != seen) return bell;
    if (spin % 256 != 0 || std::chrono::steady_clock::now() < until) {
      Pause();
      continue;
    }
    // Announced before the bell is read again, and the poster reads the count after ringing:
    // one of the two sees the other, so no ring is missed.
    t.sleepers.fetch_add(1, std::memory_order_seq_cst);
    if (t.bell.load(std::memory_order_seq_cst) == seen)
      t.bell.wait(seen, std::memory_order_seq_cst);
    t.sleepers.fetch_sub(1, std::memory_order_relaxed);
    spin = 0;
  }
}

void Serve(TeamState& t, std::uint32_t seen, unsigned index) {
  for (;;) {
    const std::uint32_t bell = AwaitBell(t, seen);
    seen = bell;
    if (t.dissolved.load(std::memory_order_acquire)) return;
    std::uint64_t job = t.job.load(std::memory_order_acquire);
    while ((job >> 32) == bell && (job & kClosed) == 0) {
      if (t.job.compare_exchange_weak(job, job + 1, std::memory_order_acq_rel)) {
        t.work(t.context, index);
        t.job.fetch_sub(1, std::memory_order_release);
        break;
      }
    }
  }
}

void HelperMain(Helper* h) {
  for (;;) {
    std::uint32_t assigned = h->assigned.load(std::memory_order_acquire);
    TeamState* t = h->team.load(std::memory_order_acquire);
    if (t == nullptr) {
      h->assigned.wait(assigned, std::memory_order_acquire);
      continue;
    }
    Serve(*t, h->firstBell, h->index);
    // Free before the team hears of it: the team hands this helper on once the count drops.
    h->team.store(nullptr, std::memory_order_relaxed);
    t->members.fetch_sub(1, std::memory_order_release);
  }
}

// The helpers not in a team. Threads are never ended: they sleep while idle, and the process's
// end takes them down. The pool itself is never destroyed, so that a computation still running
// while the process ends finds it intact.
class Pool {
 public:
  // Up to `n` idle helpers, starting threads where too few are idle.
  std::vector<Helper*> Take(unsigned n) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Helper*> taken;
    while (taken.size() < n && !idle_.empty()) {
      taken.push_back(idle_.back());
      idle_.pop_back();
    }
    while (taken.size() < n) {
      auto* h = new Helper;
      try {
        std::thread(HelperMain, h).detach();
      } catch (const std::system_error&) {
        delete h;  // the system has no thread to give: the team is smaller
        break;
      }
      taken.push_back(h);
    }
    return taken;
  }
  void Give(const std::vector<Helper*>& helpers) {
    std::lock_guard<std::mutex> lock(mutex_);
    idle_.insert(idle_.end(), helpers.begin(), helpers.end());
  }

 private:
  std::mutex mutex_;
  std::vector<Helper*> idle_;
};

std::atomic<Pool*> pool{nullptr};

// A child process that fork made has only the thread that called fork: the helpers it would
// find idle are not there, and the pool's lock may have been held by a thread that is not there
// either. It starts a pool of its own.
void ForgetThePool() {
  pool.store(new Pool, std::memory_order_relaxed);
}

Pool& ThePool() {
  static const bool started = [] {
    pool.store(new Pool, std::memory_order_relaxed);
#if defined(__unix__)
    pthread_atfork(nullptr, nullptr, ForgetThePool);
#endif
    return true;
  }();
  (void)started;
  return *pool.load(std::memory_order_relaxed);
}

}  // namespace pool_detail

using namespace pool_detail;

PassTeam::PassTeam() : state_(nullptr) {}

PassTeam::~PassTeam() {
  if (helpers_.empty()) {
    delete state_;
    return;
  }
  TeamState& t = *state_;
  t.dissolved.store(true, std::memory_order_release);
  t.bell.fetch_add(1, std::memory_order_seq_cst);
  if (t.sleepers.load(std::memory_order_seq_cst) > 0) t.bell.notify_all();
  for (unsigned spin = 1; t.members.load(std::memory_order_acquire) > 0; ++spin) {
    if (spin % 64 == 0) {
      std::this_thread::yield();
    } else {
      Pause();
    }
  }
  ThePool().Give(helpers_);
  delete state_;
}

void SpinPause(unsigned turn) {
  if (turn % 1024 == 0) {
    std::this_thread::yield();
  } else {
    Pause();
  }
}

unsigned PassTeam::Gather(unsigned threads) {
  if (threads > kMaxTeamThreads) threads = kMaxTeamThreads;
  if (Size() >= threads) return Size();
  if (state_ == nullptr) state_ = new TeamState;
  const std::vector<Helper*> more = ThePool().Take(threads - Size());
  for (Helper* h : more) {
    state_->members.fetch_add(1, std::memory_order_relaxed);
    h->firstBell = state_->bell.load(std::memory_order_relaxed);
    h->index = Size();
    h->team.store(state_, std::memory_order_release);
    h->assigned.fetch_add(1, std::memory_order_release);
    h->assigned.notify_one();
    helpers_.push_back(h);
  }
  return Size();
}

unsigned PassTeam::Size() const {
  return static_cast<unsigned>(helpers_.size()) + 1;
}

void PassTeam::Run(void (*work)(void*, unsigned), void* context) {
  if (helpers_.empty()) {
    work(context, 0);
    return;
  }
  TeamState& t = *state_;
  t.work = work;
  t.context = context;
  const std::uint32_t bell = t.bell.load(std::memory_order_relaxed) + 1;
  t.job.store(std::uint64_t{bell} << 32, std::memory_order_relaxed);
  t.bell.store(bell, std::memory_order_seq_cst);
  if (t.sleepers.load(std::memory_order_seq_cst) > 0) t.bell.notify_all();
  // Closes the work to latecomers and waits for those in it, also when `work` throws here.
  struct Close {
    TeamState& t;
    std::uint64_t& waitedNs;
    ~Close() {
      if ((t.job.fetch_or(kClosed, std::memory_order_acq_rel) & kInJob) == 0) return;
      const auto start = std::chrono::steady_clock::now();
      for (unsigned spin = 1; (t.job.load(std::memory_order_acquire) & kInJob) != 0; ++spin) {
        SpinPause(spin);
      }
      waitedNs += static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                 std::chrono::steady_clock::now() - start)
                                                 .count());
    }
  } close{t, waitedNs_};
  work(context, 0);
}

#endif

}  // namespace trel
