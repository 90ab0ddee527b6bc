// A long run of quiet reversals (pass_kernel.h) done by several threads at once.
//
// The run is cut into slices that begin and end at equal letters, so that each slice is a run of
// its own: it starts at an equal letter, the two letters after it being those before that letter
// in the word, and ends at the first equal letter of the next slice, whose seam test it makes.
// Any thread takes the next slice, finds its flips, makes their seam tests and sorts its letters
// into two groups of its own, as if no flip came before it; the earliest seam that fires ends the
// run. The thread that finishes the last slice reads from the flips counted before each slice
// which of its groups is which, and from the letters counted before it where its groups go; then,
// where the run ends its pass, the threads copy the groups into place, each first where it will
// read in the next pass, in the same hand-off: one meeting of the threads per run.
//
// The result is the one RunQuietReversals gives, whatever the number of threads and the path.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/pass_kernel.h"
#include "engine/pass_pool.h"

namespace trel {

// When a run is split and how finely. Tests make both small to take the split path on short
// words; the defaults are measured (see the README's speed section).
struct SplitTuning {
  std::size_t from;        // runs of at least this many letters are split
  std::size_t slice;       // the least letters in one slice
  std::size_t checkEvery;  // this thread calls Checkpoint after about this many letters
  // Whether long runs take the one-thread path where sharing them does not pay (SharingGauge);
  // tests turn it off, so that every long run is split.
  bool gauged = true;
};
SplitTuning DefaultSplitTuning();
// Returns the tuning in force before.
SplitTuning SetSplitTuning(SplitTuning tuning);

// Counted over the whole process since it started.
struct SplitCounts {
  std::uint64_t runs = 0;     // runs done in slices
  std::uint64_t stopped = 0;  // of them, left by a stop request
  // Nanoseconds the gathering threads spent in the shared parts of those runs, and of that the
  // time they waited: their own slices done, for the last slice, and their letters written, for
  // the helpers to finish theirs.
  std::uint64_t sharedNs = 0, waitedNs = 0;
};
SplitCounts SplitCountsSoFar();

// Where the letters of a run that ends its pass go: back in place, over the run's own letters.
struct PassEnd {
  // The run's letters, writable (y[d] is letters[in.at - d]), with room up to in.at + stretch.
  char* letters;
  std::size_t stretch;  // letters that `fill` writes between the two groups
  // Writes the stretch at `to`, on the thread that called Run, once every slice is read.
  void (*fill)(void* context, char* to, const QuietRunResult& run);
  void* context;
};

// Whether sharing the long runs pays where the threads run. Two threads beat one only when both
// have a core: where other programs keep the helpers off theirs, the computation's thread waits for
// the slices they hold, and a shared run takes longer than one thread would. Every kWindow shared
// runs the gauge compares their time by the clock with what one thread would have taken; where
// that is less, the next long runs take the one-thread path, kFirstBackoff of them at first (few,
// as a helper taken off its core for a moment makes one window look bad) and twice as many after
// each further window that does not pay, up to kLongestBackoff, before sharing is tried again.
class SharingGauge {
 public:
  static constexpr unsigned kWindow = 32;
  static constexpr double kPays = 1.0;
  static constexpr unsigned kFirstBackoff = 8, kLongestBackoff = 4'096;
  // Whether the next long run may be shared.
  bool MayShare();
  // After a shared run: its time by the clock and what one thread would have taken.
  void Shared(std::uint64_t wallNs, std::uint64_t oneThreadNs);

 private:
  unsigned runs_ = 0, solo_ = 0, backoff_ = kFirstBackoff;
  std::uint64_t wallNs_ = 0, oneThreadNs_ = 0;
};

class SplitPass {
 public:
  // Whether a run of `reach` letters is done in slices on this thread: it is long enough, the
  // thread may use more than one (ComputeThreads, read once) and sharing pays (SharingGauge). The
  // helpers are gathered the first time; below the length nothing else happens.
  bool Takes(std::size_t reach);

  // As RunQuietReversals(in, ...), with the groups left in pieces for ForEachPiece. When `end`
  // is given and the run goes to the end of its pass with flips (stop == 0, flips > 0), its
  // letters are also written in place from end->letters + in.at - last + 1 on: group
  // (flips & 1) ^ 1 turned round, the stretch, then the other group as it is, which is what the
  // one-thread pass writes there. Calls Checkpoint(Stage::Shortening, done, total) between
  // slices; a stop leaves nothing changed but this object's pieces.
  QuietRunResult Run(const QuietRun& in, std::size_t done, std::size_t total,
                     const PassEnd* end = nullptr);

  // Calls fn(letters, n) for the pieces of group `g`, in order.
  template <typename Fn>
  void ForEachPiece(int g, Fn fn) const {
    for (std::size_t m = 0; m < used_; ++m) {
      const Slice& s = slices_[m];
      const int local = g ^ s.swap;
      if (s.result.count[local] > 0) fn(Group(local, m), s.result.count[local]);
    }
  }

 private:
  // A line of its own, as the threads write their slices' records at the same time.
  struct alignas(64) Slice {
    std::size_t begin, end;  // the run's offsets d of its first and last equal letter
    QuietRunResult result;   // of the slice alone, its offsets counted from `begin`
    int swap;                // 1 where an odd number of flips comes before the slice
    std::size_t offset[2];   // where its groups go in the run's groups (global numbering)
  };

  // What one thread takes first: items [next, end), held in one word so that the owner taking
  // from the front and another thread taking from the back never take the same one.
  struct alignas(64) Share {
    std::atomic<std::uint64_t> items{0};
    std::atomic<std::uint64_t> slices{0};  // the slices its owner has done, counted by it
  };

  static void RunWork(void* self, unsigned index);
  void RunSlices(unsigned index);
  // The slices' results put together, by the thread that finished the last of them.
  void Settle();
  // Waits until the run is settled; false when the computation was stopped instead.
  bool AwaitSettled(unsigned index);
  void WriteSegments(unsigned index);
  void DoSlice(std::size_t m);
  void WriteSegment(std::size_t k);
  std::size_t Boundary(std::size_t m) const;
  // Gives thread t the t-th of `threads_` runs of the items 0..n-1.
  void DealOut(std::size_t n);
  void StopDealing();
  // The next item for thread `index`: its own from the front, else another's from the back;
  // kNoItem when none is left.
  std::size_t NextItem(unsigned index);
  static constexpr std::size_t kNoItem = static_cast<std::size_t>(-1);
  char* Group(int local, std::size_t m) { return scratch_[local].data() + Base(m); }
  const char* Group(int local, std::size_t m) const { return scratch_[local].data() + Base(m); }
  std::size_t Base(std::size_t m) const;

  PassTeam team_;
  unsigned threads_ = 0;  // 0 until the first long run
  SplitTuning tuning_{};
  // The run in progress.
  QuietRun in_{};
  std::size_t sliceLength_ = 0, sliceCount_ = 0, used_ = 0;
  std::size_t progressDone_ = 0, progressTotal_ = 0;
  std::vector<Slice> slices_;
  std::vector<char> scratch_[2];
  std::vector<Share> shares_;
  // Counts the runs, so that the flags below need no resetting between them.
  std::uint32_t generation_ = 0;
  // Each segment of the write-back goes to the thread that claims it for this generation.
  std::vector<std::atomic<std::uint32_t>> claims_;
  // The first slice whose seam fired, as far as known.
  alignas(64) std::atomic<std::size_t> firstStop_{0};
  std::atomic<std::size_t> pending_{0};                // slices neither done nor passed over
  alignas(64) std::atomic<std::uint32_t> settled_{0};  // the generation whose results are in
  std::atomic<std::uint32_t> stopped_{0};              // the generation left by a stop request
  // Written by Settle, read once settled_ says so.
  alignas(64) QuietRunResult result_{};
  const PassEnd* end_ = nullptr;
  char* to_ = nullptr;  // where the letters go, when they are written
  int reversed_ = 0;
  std::size_t back_ = 0;         // the letters of the reversed group
  std::uint64_t waitedNs_ = 0;   // this thread's, for a slice another held
  std::uint64_t ownBusyNs_ = 0;  // this thread's time working in the run in progress
  SharingGauge gauge_;
};

}  // namespace trel
