// Long passes of shortening shared among threads: byte for byte the result of one thread, on
// every path of the kernel and with more threads than the machine has cores; a stop in the middle
// of a shared pass changes nothing and leaves the helpers fit for the next computation.
#include "engine/split_pass.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "engine/binary.h"
#include "engine/job.h"
#include "engine/pass_kernel.h"
#include "engine/thread_budget.h"
#include "engine/unary.h"

namespace trel {
namespace {

struct Case {
  std::string name;
  Word word;
  WordSettings settings;
};

Word Repeated(const std::string& block, std::size_t length) {
  Word w;
  while (w.size() < length) w += block;
  w.resize(length);
  return w;
}

// Words whose passes hold long runs of quiet reversals (they scramble), some with a letter that
// breaks the run part way, in the letters and under the settings that choose the window test and
// the byte arithmetic; and random words, whose runs end soon.
std::vector<Case> Cases(std::size_t length) {
  const WordSettings off{"a", "z", false}, on{"a", "z", true};
  std::mt19937 rng(static_cast<unsigned>(length));
  std::vector<Case> cases = {
      {"abca", Repeated("abca", length), off},
      {"aaccbbdd", Repeated("aaccbbdd", length), off},
      {"ABCA, flag on", Repeated("ABCA", length), on},
      {"high bytes", Repeated("\x9A\xBB\xDC\x9A", length), off},
      {"a span over 127", Repeated("\x80zy\x80", length), off},
  };
  Word typo = Repeated("aaccbbdd", length);
  for (int k = 0; k < 3; ++k) typo[rng() % typo.size()] = "abcd"[rng() % 4];
  cases.push_back({"aaccbbdd with typos", typo, off});
  Word doubled, random;
  while (doubled.size() < length) doubled.append(2, static_cast<char>('a' + rng() % 3));
  while (random.size() < length) random += static_cast<char>('a' + rng() % 4);
  cases.push_back({"doubled a/b/c", doubled, off});
  cases.push_back({"random a..d, flag on", random, on});
  return cases;
}

// Tests lower the tuning and pick the kernel's path; both are put back afterwards.
class SplitPassTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = ActivePassPath(); }
  void TearDown() override {
    SetSplitTuning(DefaultSplitTuning());
    SetPassPath(path_);
  }

  static Word Shortened(const Case& c, unsigned threads) {
    ThreadShareScope share(threads);
    return ApplyUnary(c.word, UnaryOp::Skrati, c.settings);
  }

 private:
  SimdPath path_ = SimdPath::Scalar;
};

// The one-thread result of every case, then each thread count against it, on every path this
// processor has.
TEST_F(SplitPassTest, EveryPathAndThreadCountGivesTheOneThreadResult) {
  // Small enough that words of a few thousand letters are split into many slices, with passes
  // just above and just below the threshold as well.
  SetSplitTuning({400, 16, 1'000, false});
  std::vector<Case> cases;
  for (std::size_t length : {397u, 420u, 2'600u}) {
    for (Case& c : Cases(length)) cases.push_back(std::move(c));
  }
  for (SimdPath path : {SimdPath::Scalar, SimdPath::Avx2, SimdPath::Avx512, SimdPath::Simd128}) {
    if (!ProcessorRunsPath(path)) continue;
    ASSERT_EQ(SetPassPath(path), path);
    for (const Case& c : cases) {
      const Word one = Shortened(c, 1);
      for (unsigned threads : {2u, 3u, 8u}) {
        const SplitCounts before = SplitCountsSoFar();
        EXPECT_EQ(Shortened(c, threads), one)
            << c.name << ", " << c.word.size() << " letters, " << PassPathName(path) << ", "
            << threads << " threads";
        if (c.word.size() > 1'000 && c.name != "random a..d, flag on") {
          EXPECT_GT(SplitCountsSoFar().runs, before.runs) << c.name << " was not split";
        }
      }
    }
  }
}

// The sliced run itself against the kernel's, on runs whose seams fire anywhere, at the first
// equal letter of a slice too: the same flips, stop and groups, whole and, where the run ends the
// pass, written back in place over the letters it read, around the caller's stretch.
TEST_F(SplitPassTest, SlicedRunsMatchTheKernel) {
  std::mt19937 rng(808);
  const std::vector<std::vector<char>> alphabets = {
      {'a', 'b', 'c', 'd'}, {'a', 'b', 'c'}, {'\xFE', '\xFF', '\0', '\x01', '\x02'}};
  ThreadShareScope share(3);
  int stops = 0, ends = 0, runs = 0;
  for (SimdPath path : {SimdPath::Scalar, SimdPath::Avx2, SimdPath::Avx512, SimdPath::Simd128}) {
    if (!ProcessorRunsPath(path)) continue;
    ASSERT_EQ(SetPassPath(path), path);
    for (int k = 0; k < 600; ++k) {
      SetSplitTuning({2, 2 + 2 * (rng() % 20), 1'000, false});
      const std::vector<char>& letters = alphabets[k % alphabets.size()];
      std::string r(5 + rng() % 700, 'a');
      for (char& ch : r) ch = letters[rng() % letters.size()];
      // Every other run in a word that scrambles, whose runs can go to the end of the pass.
      const bool scrambling = k % 2 == 1;
      if (scrambling) {
        const std::size_t rotation = rng() % 8;
        for (std::size_t t = 0; t < r.size(); ++t) r[t] = "aaccbbdd"[(t + rotation) % 8];
      }
      const std::size_t at = r.size() - 1;
      std::size_t reach = 0;
      for (std::size_t d = 2; d <= at; d += 2) {
        if (r[at - d] == r[at]) reach = d;
      }
      if (reach == 0) continue;
      const auto any = [&] {
        return scrambling ? "abcd"[rng() % 4] : letters[rng() % letters.size()];
      };
      std::vector<char> kernel[2];
      for (auto& g : kernel) g.assign(reach + 256, '?');
      QuietRun run{};
      QuietRunResult expected;
      // The letters around the run picked at random; in a scrambling word, until it goes to the
      // end, as a few picks in 256 do.
      for (int pick = 0; pick < (scrambling ? 256 : 1); ++pick) {
        run = {r.data(),
               at,
               reach,
               any(),
               any(),
               rng() % 2 == 0,
               rng() % 2 == 0,
               any(),
               any(),
               k % 5 == 0 ? WindowKind::Monotone : WindowKind::Plain,
               true};
        expected = RunQuietReversals(run, kernel[0].data() + 64, kernel[1].data() + 64);
        if (expected.stop == 0) break;
      }
      // The split run reads its letters from a buffer with room for a stretch of the caller's,
      // and writes them back there, in place, when the run ends the pass.
      std::string stretch(rng() % 40, '|');
      std::string buffer = r + std::string(stretch.size(), '?');
      QuietRun inPlace = run;
      inPlace.r = buffer.data();
      const PassEnd end{buffer.data(), stretch.size(),
                        [](void* context, char* to, const QuietRunResult&) {
                          const auto& text = *static_cast<const std::string*>(context);
                          std::copy(text.begin(), text.end(), to);
                        },
                        &stretch};
      SplitPass split;
      ASSERT_TRUE(split.Takes(reach));
      const QuietRunResult got = split.Run(inPlace, 0, 0, &end);
      const std::string where = std::string(PassPathName(path)) + ", run " + std::to_string(k);
      ASSERT_EQ(got.stop, expected.stop) << where;
      ASSERT_EQ(got.flips, expected.flips) << where;
      ASSERT_EQ(got.last, expected.last) << where;
      std::string whole[2];
      for (int g = 0; g < 2; ++g) {
        ASSERT_EQ(got.count[g], expected.count[g]) << where;
        split.ForEachPiece(g, [&](const char* p, std::size_t n) { whole[g].append(p, n); });
        EXPECT_EQ(whole[g], std::string(kernel[g].data() + 64, expected.count[g])) << where;
      }
      if (expected.stop == 0 && expected.flips > 0) {
        const int reversed = static_cast<int>((expected.flips & 1) ^ 1);
        const std::size_t top = at - expected.last;
        EXPECT_EQ(buffer, r.substr(0, top + 1) +
                              std::string(whole[reversed].rbegin(), whole[reversed].rend()) +
                              stretch + whole[reversed ^ 1])
            << where;
      } else {
        EXPECT_EQ(buffer.substr(0, r.size()), r) << where;
      }
      stops += expected.stop != 0;
      ends += expected.stop == 0 && expected.flips > 0;
      ++runs;
    }
  }
  // Runs that end on a seam as well as runs that reach the end.
  EXPECT_GT(stops, runs / 4);
  EXPECT_GT(ends, runs / 4);
}

// The tuning in force: short words are left alone, a long one is split.
TEST_F(SplitPassTest, DefaultThreshold) {
  const SplitTuning tuning = DefaultSplitTuning();
  const WordSettings off{"a", "z", false};
  const Case shortWord{"abca", Repeated("abca", tuning.from - 64), off};
  const Case longWord{"aaccbbdd", Repeated("aaccbbdd", tuning.from + 4'096), off};
  SplitCounts before = SplitCountsSoFar();
  EXPECT_EQ(Shortened(shortWord, 8), Shortened(shortWord, 1));
  EXPECT_EQ(SplitCountsSoFar().runs, before.runs) << "a word under the threshold was split";
  const Word one = Shortened(longWord, 1);
  before = SplitCountsSoFar();
  EXPECT_EQ(Shortened(longWord, 2), one);
  EXPECT_GT(SplitCountsSoFar().runs, before.runs);
}

// The product that the calculator shortens most, with its default settings, and a scrambling
// word: two computations at once, each with its own team from the one pool.
TEST_F(SplitPassTest, TwoComputationsAtOnce) {
  SetSplitTuning({2'000, 64, 10'000, false});
  Word right;
  for (int k = 0; k < 30; ++k) right += static_cast<char>('a' + k % 26);
  const Case cases[] = {
      {"*s", ApplyBinary(Repeated("aazz", 80), right, BinaryOp::SerialMultiplication, {}), {}},
      {"aaccbbdd", Repeated("aaccbbdd", 6'000), WordSettings{"a", "z", false}}};
  Word one[2], shared[2];
  for (int k = 0; k < 2; ++k) one[k] = Shortened(cases[k], 1);
  const SplitCounts before = SplitCountsSoFar();
  {
    std::jthread other([&] { shared[1] = Shortened(cases[1], 3); });
    shared[0] = Shortened(cases[0], 3);
  }
  EXPECT_GT(SplitCountsSoFar().runs, before.runs);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(shared[k], one[k]) << cases[k].name;
}

// A stop requested from the progress report, as the window's stop key does, lands at the next
// checkpoint; with one after every slice, most of them come in the middle of a shared run.
TEST_F(SplitPassTest, StopDuringASharedRunChangesNothing) {
  SetSplitTuning({400, 16, 1, false});
  const Case c{"aaccbbdd", Repeated("aaccbbdd", 3'000), WordSettings{"a", "z", false}};
  const Word one = Shortened(c, 1);
  const SplitCounts before = SplitCountsSoFar();
  for (unsigned threads : {2u, 8u}) {
    for (int stopAt : {1, 2, 7, 40, 300}) {
      Word word = c.word;
      std::stop_source stop;
      int reports = 0;
      {
        ThreadShareScope share(threads);
        JobScope job(stop.get_token(), [&](Stage, std::size_t, std::size_t) {
          if (++reports == stopAt) stop.request_stop();
        });
        EXPECT_THROW(ApplyUnary(word, UnaryOp::Skrati, c.settings), StoppedError);
      }
      EXPECT_EQ(reports, stopAt) << "the report after the stop was made";
      EXPECT_EQ(word, c.word);
      // The pool takes the next computation as if nothing had happened.
      EXPECT_EQ(Shortened(c, threads), one) << threads << " threads, stopped at " << stopAt;
    }
  }
  EXPECT_GT(SplitCountsSoFar().stopped, before.stopped) << "no stop came during a shared run";
}

// The gauge shares while shared runs beat one thread, and backs off, longer each time, when they
// do not: runs are counted as the long-run loop asks, a window of runs at a time.
TEST(SharingGaugeTest, BacksOffWhileSharingDoesNotPay) {
  SharingGauge gauge;
  const unsigned window = SharingGauge::kWindow;
  // Fills a window of shared runs whose one-thread time is `ratio` times their time; returns how
  // many long runs then take the one-thread path before sharing is tried again.
  const auto window_then_solo = [&](double ratio) {
    for (unsigned k = 0; k < window; ++k) {
      EXPECT_TRUE(gauge.MayShare());
      gauge.Shared(1'000, static_cast<std::uint64_t>(1'000 * ratio));
    }
    unsigned solo = 0;
    while (!gauge.MayShare()) ++solo;
    return solo;
  };
  const struct {
    double ratio;
    unsigned solo;
  } windows[] = {{1.8, 0},     {1.0, 0},     {0.9, 8},   {0.5, 16},    {0.99, 32},
                 {1.3, 0},     {0.7, 8},     {0.7, 16},  {0.7, 32},    {0.7, 64},
                 {0.7, 128},   {0.7, 256},   {0.7, 512}, {0.7, 1'024}, {0.7, 2'048},
                 {0.7, 4'096}, {0.7, 4'096}, {2.0, 0},   {0.7, 8}};
  for (const auto& w : windows) EXPECT_EQ(window_then_solo(w.ratio), w.solo) << w.ratio;
}

// A process forked after the helpers started (as Python's multiprocessing does) has none of them:
// it starts its own instead of waiting for threads that are not there.
TEST_F(SplitPassTest, AForkedChildStartsHelpersOfItsOwn) {
  SetSplitTuning({400, 16, 1'000, false});
  const Case c{"abca", Repeated("abca", 1'500), WordSettings{"a", "z", false}};
  const Word one = Shortened(c, 1);
  ASSERT_EQ(Shortened(c, 3), one);  // the helpers are running now
  const SplitCounts before = SplitCountsSoFar();
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    alarm(60);  // a child that hangs is killed, and the test fails
    const bool same = Shortened(c, 3) == one && SplitCountsSoFar().runs > before.runs;
    _exit(same ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child hung or crashed";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace trel
