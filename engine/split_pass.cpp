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
// The most letters in one slice (about 0.2 ms on one thread): a stop waits for the slices in hand,
// so the passes of the longest words are cut finer than into kSlicesPerThread per thread.
constexpr std::size_t kLongestSlice = std::size_t{1} << 20;

constexpr SplitTuning kDefaultTuning{65'536, 8'192, 262'144, true};

std::atomic<std::size_t> tuneFrom{kDefaultTuning.from};
std::atomic<std::size_t> tuneSlice{kDefaultTuning.slice};
std::atomic<std::size_t> tuneCheckEvery{kDefaultTuning.checkEvery};
std::atomic<bool> tuneGauged{kDefaultTuning.gauged};
std::atomic<std::uint64_t> runsCounted{0};
std::atomic<std::uint64_t> stoppedCounted{0};
std::atomic<std::uint64_t> sharedNsCounted{0};
std::atomic<std::uint64_t> waitedNsCounted{0};

// Adds the time since `start` to the shared time, and what this thread waited meanwhile: in the
// team, and on its own (`waited`).
class SharedTime {
 public:
  SharedTime(const PassTeam& team, const std::uint64_t& waited)
      : team_(team), ownWaited_(waited), waited_(team.WaitedNs() + waited) {}
  ~SharedTime() {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now() - start_);
    sharedNsCounted.fetch_add(static_cast<std::uint64_t>(ns.count()), std::memory_order_relaxed);
    waitedNsCounted.fetch_add(team_.WaitedNs() + ownWaited_ - waited_, std::memory_order_relaxed);
  }

 private:
  const PassTeam& team_;
  const std::uint64_t& ownWaited_;
  std::uint64_t waited_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

std::uint64_t Now() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

}  // namespace

SplitTuning DefaultSplitTuning() {
  return kDefaultTuning;
}

SplitTuning SetSplitTuning(SplitTuning tuning) {
  const SplitTuning before{tuneFrom.load(), tuneSlice.load(), tuneCheckEvery.load(),
                           tuneGauged.load()};
  tuneFrom.store(std::max<std::size_t>(tuning.from, 2));
  tuneSlice.store(std::max<std::size_t>(tuning.slice, 2));
  tuneCheckEvery.store(std::max<std::size_t>(tuning.checkEvery, 1));
  tuneGauged.store(tuning.gauged);
  return before;
}

SplitCounts SplitCountsSoFar() {
  return {runsCounted.load(std::memory_order_relaxed),
          stoppedCounted.load(std::memory_order_relaxed),
          sharedNsCounted.load(std::memory_order_relaxed),
          waitedNsCounted.load(std::memory_order_relaxed)};
}

bool SharingGauge::MayShare() {
  if (solo_ == 0) return true;
  --solo_;
  return false;
}

void SharingGauge::Shared(std::uint64_t wallNs, std::uint64_t oneThreadNs) {
  wallNs_ += wallNs;
  oneThreadNs_ += oneThreadNs;
  if (++runs_ < kWindow) return;
  if (static_cast<double>(oneThreadNs_) < kPays * static_cast<double>(wallNs_)) {
    solo_ = backoff_;
    backoff_ = std::min(2 * backoff_, kLongestBackoff);
  } else {
    backoff_ = kFirstBackoff;
  }
  runs_ = 0;
  wallNs_ = oneThreadNs_ = 0;
}

bool SplitPass::Takes(std::size_t reach) {
  if (reach < tuneFrom.load(std::memory_order_relaxed)) return false;
  if (threads_ == 0) {
    threads_ = team_.Gather(std::max(ComputeThreads(), 1u));
    std::vector<Share> shares(threads_);
    shares_.swap(shares);
  }
  return threads_ > 1 && (!tuneGauged.load(std::memory_order_relaxed) || gauge_.MayShare());
}

QuietRunResult SplitPass::Run(const QuietRun& in, std::size_t done, std::size_t total,
                              const PassEnd* end) {
  runsCounted.fetch_add(1, std::memory_order_relaxed);
  const SharedTime timed(team_, waitedNs_);
  in_ = in;
  end_ = end;
  progressDone_ = done;
  progressTotal_ = total;
  tuning_ = {tuneFrom.load(std::memory_order_relaxed), tuneSlice.load(std::memory_order_relaxed),
             tuneCheckEvery.load(std::memory_order_relaxed)};
  // Even, as the offsets of the equal letters are.
  sliceLength_ = std::min(std::max(tuning_.slice, in.reach / (threads_ * kSlicesPerThread) + 1),
                          std::max(tuning_.slice, kLongestSlice));
  sliceLength_ += sliceLength_ & 1;
  sliceCount_ = (in.reach + sliceLength_ - 1) / sliceLength_;
  if (slices_.size() < sliceCount_) {
    slices_.resize(std::max(sliceCount_, 2 * slices_.size()));
    claims_ = std::vector<std::atomic<std::uint32_t>>(slices_.size());
    for (auto& c : claims_) c.store(generation_, std::memory_order_relaxed);
  }
  const std::size_t room = kBefore + in.reach + (sliceCount_ + 1) * kApart;
  for (std::vector<char>& s : scratch_) {
    if (s.size() < room) s.resize(std::max(room, s.size() + s.size() / 2));
  }
  ++generation_;
  DealOut(sliceCount_);
  firstStop_.store(sliceCount_, std::memory_order_relaxed);
  pending_.store(sliceCount_, std::memory_order_relaxed);
  std::uint64_t slicesBefore = 0;
  for (const Share& s : shares_) slicesBefore += s.slices.load(std::memory_order_relaxed);
  const std::uint64_t ownBefore = shares_[0].slices.load(std::memory_order_relaxed);
  const std::uint64_t start = Now();
  try {
    team_.Run(RunWork, this);
  } catch (...) {
    stoppedCounted.fetch_add(1, std::memory_order_relaxed);
    throw;
  }
  // What one thread would have taken, about: this thread's time working in the run over its share
  // of the slices (a helper's own clock would count its time off the processor too). Every helper
  // has left the run, so its count is in.
  std::uint64_t slices = 0;
  for (const Share& s : shares_) slices += s.slices.load(std::memory_order_relaxed);
  const std::uint64_t own = shares_[0].slices.load(std::memory_order_relaxed) - ownBefore;
  const double oneThread = static_cast<double>(ownBusyNs_) *
                           static_cast<double>(slices - slicesBefore) /
                           static_cast<double>(std::max<std::uint64_t>(own, 1));
  gauge_.Shared(Now() - start, static_cast<std::uint64_t>(oneThread));
  return result_;
}

void SplitPass::RunWork(void* self, unsigned index) {
  auto& p = *static_cast<SplitPass*>(self);
  if (index != 0) {
    p.RunSlices(index);
    if (p.AwaitSettled(index)) p.WriteSegments(index);
    return;
  }
  // The computation's own thread counts the time it works.
  const std::uint64_t start = Now();
  p.RunSlices(index);
  p.ownBusyNs_ = Now() - start;
  if (p.AwaitSettled(index)) {
    const std::uint64_t writing = Now();
    p.WriteSegments(index);
    p.ownBusyNs_ += Now() - writing;
  }
}

void SplitPass::RunSlices(unsigned index) {
  std::size_t sinceCheck = 0, taken = 0, done = 0;
  try {
    for (std::size_t m = NextItem(index); m != kNoItem; m = NextItem(index)) {
      ++taken;
      // Slices past a seam that fired are not needed.
      if (m > firstStop_.load(std::memory_order_relaxed)) continue;
      DoSlice(m);
      ++done;
      sinceCheck += slices_[m].end - slices_[m].begin;
      if (sinceCheck >= tuning_.checkEvery) {
        sinceCheck = 0;
        // Answers on the thread that runs the computation; the helpers have no job and pass.
        Checkpoint(Stage::Shortening, progressDone_, progressTotal_);
      }
    }
  } catch (...) {
    // The slices this thread took are never counted done, so nobody settles the run.
    stopped_.store(generation_, std::memory_order_release);
    StopDealing();
    throw;
  }
  shares_[index].slices.fetch_add(done, std::memory_order_relaxed);
  if (taken > 0 && pending_.fetch_sub(taken, std::memory_order_acq_rel) == taken) Settle();
}

void SplitPass::Settle() {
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
  result_ = out;
  to_ = nullptr;
  if (end_ != nullptr && out.stop == 0 && out.flips > 0) {
    to_ = end_->letters + (in_.at - out.last + 1);
    reversed_ = static_cast<int>((out.flips & 1) ^ 1);
    back_ = out.count[reversed_];
  }
  settled_.store(generation_, std::memory_order_release);
}

bool SplitPass::AwaitSettled(unsigned index) {
  const std::uint32_t generation = generation_;
  if (settled_.load(std::memory_order_acquire) == generation) return true;
  const auto start = std::chrono::steady_clock::now();
  bool settled = true;
  for (unsigned spin = 1; settled_.load(std::memory_order_acquire) != generation; ++spin) {
    if (stopped_.load(std::memory_order_acquire) == generation) {
      settled = false;
      break;
    }
    SpinPause(spin);
  }
  if (index == 0) {
    waitedNs_ += static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                std::chrono::steady_clock::now() - start)
                                                .count());
  }
  return settled;
}

void SplitPass::WriteSegments(unsigned index) {
  if (to_ == nullptr) return;
  if (index == 0) end_->fill(end_->context, to_ + back_, result_);
  // Segment k of the letters written lies where slice sliceCount_ - 1 - k was read, near enough,
  // so that each thread writes first where it will read in the next pass: the data cross between
  // the cores once per run, as the groups read here, not twice, as letters written for another
  // thread to read. Then whatever another has not taken yet, so that a thread taken off its core
  // holds nobody up.
  const std::uint32_t generation = generation_;
  const auto claim = [&](std::size_t k) {
    std::uint32_t seen = claims_[k].load(std::memory_order_relaxed);
    return seen != generation &&
           claims_[k].compare_exchange_strong(seen, generation, std::memory_order_relaxed);
  };
  const std::size_t n = sliceCount_;
  for (std::size_t k = n - n * (index + 1) / threads_; k < n - n * index / threads_; ++k) {
    if (claim(k)) WriteSegment(k);
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (claim(k)) WriteSegment(k);
  }
}

// Writes to_[a, b) of segment k, from the pieces of the slices that fall there.
void SplitPass::WriteSegment(std::size_t k) {
  const std::size_t stretch = end_->stretch;
  const std::size_t total = result_.count[0] + result_.count[1] + stretch;
  const std::size_t a = total * k / sliceCount_, b = total * (k + 1) / sliceCount_;
  // The reversed group: to_[p] is its letter back_ - 1 - p, so [a, b) takes its letters
  // [back_ - b, back_ - a).
  if (a < back_) {
    const std::size_t lo = back_ - std::min(b, back_), hi = back_ - a;
    for (std::size_t m = 0; m < used_; ++m) {
      const Slice& s = slices_[m];
      const int local = reversed_ ^ s.swap;
      const std::size_t from = std::max(lo, s.offset[local]);
      const std::size_t until = std::min(hi, s.offset[local] + s.result.count[local]);
      if (from >= until) continue;
      ReverseLetters(to_ + (back_ - until), Group(local, m) + (from - s.offset[local]),
                     until - from);
    }
  }
  const std::size_t forward = back_ + stretch;
  if (b > forward) {
    const std::size_t lo = std::max(a, forward) - forward, hi = b - forward;
    for (std::size_t m = 0; m < used_; ++m) {
      const Slice& s = slices_[m];
      const int local = reversed_ ^ 1 ^ s.swap;
      const std::size_t from = std::max(lo, s.offset[local]);
      const std::size_t until = std::min(hi, s.offset[local] + s.result.count[local]);
      if (from >= until) continue;
      std::memcpy(to_ + forward + from, Group(local, m) + (from - s.offset[local]), until - from);
    }
  }
}

namespace {

std::uint64_t Items(std::size_t next, std::size_t end) {
  return static_cast<std::uint64_t>(next) | static_cast<std::uint64_t>(end) << 32;
}

}  // namespace

void SplitPass::DealOut(std::size_t n) {
  for (unsigned t = 0; t < threads_; ++t) {
    shares_[t].items.store(Items(n * t / threads_, n * (t + 1) / threads_),
                           std::memory_order_relaxed);
  }
}

void SplitPass::StopDealing() {
  for (Share& s : shares_) s.items.store(0, std::memory_order_relaxed);
}

std::size_t SplitPass::NextItem(unsigned index) {
  {
    std::atomic<std::uint64_t>& own = shares_[index].items;
    std::uint64_t v = own.load(std::memory_order_relaxed);
    while ((v & 0xFFFFFFFFu) < (v >> 32)) {
      if (own.compare_exchange_weak(v, v + 1, std::memory_order_relaxed)) return v & 0xFFFFFFFFu;
    }
  }
  for (unsigned k = 1; k < threads_; ++k) {
    std::atomic<std::uint64_t>& other = shares_[(index + k) % threads_].items;
    std::uint64_t v = other.load(std::memory_order_relaxed);
    while ((v & 0xFFFFFFFFu) < (v >> 32)) {
      const std::uint64_t taken = v - (std::uint64_t{1} << 32);
      if (other.compare_exchange_weak(v, taken, std::memory_order_relaxed)) return taken >> 32;
    }
  }
  return kNoItem;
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

}  // namespace trel
