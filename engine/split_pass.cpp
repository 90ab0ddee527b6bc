#include "engine/split_pass.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/job.h"
#include "engine/letter_scan.h"
#include "engine/thread_budget.h"

namespace trel {
namespace {

// Room the kernel may write past a group's end, and before it (pass_kernel.h); a slice's groups
// start this far apart from the next slice's, so that threads never write the same bytes.
constexpr std::size_t kBefore = 64;
constexpr std::size_t kApart = 256;
// Slices per thread: enough that a thread which falls behind (more threads than cores, or
// another program on the core) leaves the rest to the others.
constexpr std::size_t kSlicesPerThread = 4;

constexpr SplitTuning kDefaultTuning{32'768, 8'192, 262'144};

std::atomic<std::size_t> tuneFrom{kDefaultTuning.from};
std::atomic<std::size_t> tuneSlice{kDefaultTuning.slice};
std::atomic<std::size_t> tuneCheckEvery{kDefaultTuning.checkEvery};
std::atomic<std::uint64_t> runsCounted{0};
std::atomic<std::uint64_t> stoppedCounted{0};
std::atomic<std::uint64_t> sharedNsCounted{0};
std::atomic<std::uint64_t> waitedNsCounted{0};

// Adds the time since `start` to the shared time, and what the team waited meanwhile.
class SharedTime {
 public:
  explicit SharedTime(const PassTeam& team) : team_(team), waited_(team.WaitedNs()) {}
  ~SharedTime() {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now() - start_);
    sharedNsCounted.fetch_add(static_cast<std::uint64_t>(ns.count()), std::memory_order_relaxed);
    waitedNsCounted.fetch_add(team_.WaitedNs() - waited_, std::memory_order_relaxed);
  }

 private:
  const PassTeam& team_;
  std::uint64_t waited_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

SplitTuning DefaultSplitTuning() {
  return kDefaultTuning;
}

SplitTuning SetSplitTuning(SplitTuning tuning) {
  const SplitTuning before{tuneFrom.load(), tuneSlice.load(), tuneCheckEvery.load()};
  tuneFrom.store(std::max<std::size_t>(tuning.from, 2));
  tuneSlice.store(std::max<std::size_t>(tuning.slice, 2));
  tuneCheckEvery.store(std::max<std::size_t>(tuning.checkEvery, 1));
  return before;
}

SplitCounts SplitCountsSoFar() {
  return {runsCounted.load(std::memory_order_relaxed),
          stoppedCounted.load(std::memory_order_relaxed),
          sharedNsCounted.load(std::memory_order_relaxed),
          waitedNsCounted.load(std::memory_order_relaxed)};
}

bool SplitPass::Takes(std::size_t reach) {
  if (reach < tuneFrom.load(std::memory_order_relaxed)) return false;
  if (threads_ == 0) threads_ = team_.Gather(std::max(ComputeThreads(), 1u));
  return threads_ > 1;
}

QuietRunResult SplitPass::Run(const QuietRun& in, std::size_t done, std::size_t total) {
  runsCounted.fetch_add(1, std::memory_order_relaxed);
  const SharedTime timed(team_);
  in_ = in;
  progressDone_ = done;
  progressTotal_ = total;
  tuning_ = {tuneFrom.load(std::memory_order_relaxed), tuneSlice.load(std::memory_order_relaxed),
             tuneCheckEvery.load(std::memory_order_relaxed)};
  // Even, as the offsets of the equal letters are.
  sliceLength_ = std::max(tuning_.slice, in.reach / (threads_ * kSlicesPerThread) + 1);
  sliceLength_ += sliceLength_ & 1;
  sliceCount_ = (in.reach + sliceLength_ - 1) / sliceLength_;
  if (slices_.size() < sliceCount_) slices_.resize(std::max(sliceCount_, 2 * slices_.size()));
  const std::size_t room = kBefore + in.reach + (sliceCount_ + 1) * kApart;
  for (std::vector<char>& s : scratch_) {
    if (s.size() < room) s.resize(std::max(room, s.size() + s.size() / 2));
  }
  next_.store(0, std::memory_order_relaxed);
  firstStop_.store(sliceCount_, std::memory_order_relaxed);
  try {
    team_.Run(RunWork, this);
  } catch (...) {
    stoppedCounted.fetch_add(1, std::memory_order_relaxed);
    throw;
  }

  // Which group each slice's groups are, and where they go.
  QuietRunResult out;
  used_ = sliceCount_;
  for (std::size_t m = 0; m < sliceCount_; ++m) {
    Slice& s = slices_[m];
    s.swap = static_cast<int>(out.flips & 1);
    for (int local = 0; local < 2; ++local) {
      s.offset[local] = out.count[local ^ s.swap];
      out.count[local ^ s.swap] += s.result.count[local];
    }
    out.flips += s.result.flips;
    if (s.result.flips > 0) out.last = s.begin + s.result.last;
    if (s.result.stop != 0) {
      out.stop = s.begin + s.result.stop;
      used_ = m + 1;
      break;
    }
  }
  return out;
}

void SplitPass::RunWork(void* self) {
  static_cast<SplitPass*>(self)->RunSlices();
}

void SplitPass::RunSlices() {
  std::size_t sinceCheck = 0;
  try {
    for (;;) {
      const std::size_t m = next_.fetch_add(1, std::memory_order_relaxed);
      // Slices are handed out in order, so once one lies past a seam that fired, all do.
      if (m >= sliceCount_ || m > firstStop_.load(std::memory_order_relaxed)) return;
      DoSlice(m);
      sinceCheck += slices_[m].end - slices_[m].begin;
      if (sinceCheck >= tuning_.checkEvery) {
        sinceCheck = 0;
        // Answers on the thread that runs the computation; the helpers have no job and pass.
        Checkpoint(Stage::Shortening, progressDone_, progressTotal_);
      }
    }
  } catch (...) {
    next_.store(sliceCount_, std::memory_order_relaxed);
    throw;
  }
}

std::size_t SplitPass::Boundary(std::size_t m) const {
  const std::size_t d = m * sliceLength_;
  if (m == 0) return 0;
  if (d >= in_.reach) return in_.reach;
  // The first equal letter from d on; the run's last one, at `reach`, bounds the search.
  return in_.at - FindEqualDown(in_.r, in_.at - d, in_.r[in_.at]);
}

std::size_t SplitPass::Base(std::size_t m) const {
  return kBefore + slices_[m].begin + m * kApart;
}

void SplitPass::DoSlice(std::size_t m) {
  Slice& s = slices_[m];
  s.begin = Boundary(m);
  s.end = Boundary(m + 1);
  s.result = QuietRunResult{};
  if (s.begin == s.end) return;  // no equal letter in this stretch of the run
  QuietRun part = in_;
  part.at = in_.at - s.begin;
  part.reach = s.end - s.begin;
  if (m > 0) {
    // The flip at `begin` brought the two letters before it next to c.
    part.first = in_.r[part.at + 1];
    part.second = in_.r[part.at + 2];
  }
  s.result = RunQuietReversals(part, Group(0, m), Group(1, m));
  if (s.result.stop != 0) {
    std::size_t first = firstStop_.load(std::memory_order_relaxed);
    while (m < first && !firstStop_.compare_exchange_weak(first, m, std::memory_order_relaxed)) {
    }
  }
}

void SplitPass::WriteBack(int reversed, char* reversedTo, char* forwardTo) {
  const SharedTime timed(team_);
  reversed_ = reversed;
  reversedTo_ = reversedTo;
  forwardTo_ = forwardTo;
  reversedCount_ = 0;
  for (std::size_t m = 0; m < used_; ++m) {
    reversedCount_ += slices_[m].result.count[reversed ^ slices_[m].swap];
  }
  next_.store(0, std::memory_order_relaxed);
  team_.Run(WriteBackWork, this);
}

void SplitPass::WriteBackWork(void* self) {
  auto& p = *static_cast<SplitPass*>(self);
  for (;;) {
    const std::size_t m = p.next_.fetch_add(1, std::memory_order_relaxed);
    if (m >= p.used_) return;
    const Slice& s = p.slices_[m];
    for (int local = 0; local < 2; ++local) {
      const std::size_t n = s.result.count[local];
      if (n == 0) continue;
      if ((local ^ s.swap) == p.reversed_) {
        ReverseLetters(p.reversedTo_ + (p.reversedCount_ - s.offset[local] - n), p.Group(local, m),
                       n);
      } else {
        std::memcpy(p.forwardTo_ + s.offset[local], p.Group(local, m), n);
      }
    }
  }
}

}  // namespace trel
