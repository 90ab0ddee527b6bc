#include <gtest/gtest.h>

#include <stop_token>
#include <string>
#include <vector>

#include "engine/job.h"
#include "engine/unary.h"

namespace trel {
namespace {

constexpr unsigned kRemoveInnerPairs = 12;
constexpr unsigned kReverseBetweenEquals = 13;
constexpr unsigned kSkrati = 14;

struct Row {
  unsigned code;
  const char* word;
  bool aa;
  const char* result;
};

void CheckRows(std::initializer_list<Row> rows) {
  for (const Row& r : rows) {
    const WordSettings s{"a", "z", r.aa};
    EXPECT_EQ(ApplyUnary(r.word, r.code, s), r.result)
        << "code " << r.code << " on \"" << r.word << "\" aa=" << r.aa;
  }
}

TEST(Shortening, RemovableWindows) {
  CheckRows({
      // |w1 - w2| + |w3 - w4| = |w1 - w4| + |w2 - w3|: the inner pair goes.
      {kRemoveInnerPairs, "abab", false, "ab"},
      {kRemoveInnerPairs, "adbc", false, "ac"},
      {kRemoveInnerPairs, "abcb", false, "ab"},
      {kRemoveInnerPairs, "aaab", false, "ab"},
      {kRemoveInnerPairs, "abbc", false, "ac"},
      {kRemoveInnerPairs, "bcac", false, "bc"},
      {kRemoveInnerPairs, "abcd", false, "abcd"},
      {kRemoveInnerPairs, "abba", false, "abba"},
      {kRemoveInnerPairs, "aabb", false, "aabb"},
      {kRemoveInnerPairs, "abca", false, "abca"},
      {kRemoveInnerPairs, "acba", false, "acba"},
      // Letter values are signed: 0x80 is -128, 0xFF is -1 (as unsigned bytes it would go).
      {kRemoveInnerPairs, "a\x80\x80\xFF", false, "a\x80\x80\xFF"},
      // With the flag on, the window is measured in full notation: aaaab against ab.
      {kRemoveInnerPairs, "aAab", false, "ab"},
      {kRemoveInnerPairs, "aAab", true, "aAab"},
      {kRemoveInnerPairs, "aBcd", true, "aBcd"},
  });
}

TEST(Shortening, WorkedExamples) {
  CheckRows({
      {kSkrati, "abab", true, "ab"},
      {kRemoveInnerPairs, "abcdcb", false, "ab"},
      {kSkrati, "abcdcb", true, "ab"},
      {kRemoveInnerPairs, "abcabc", false, "ac"},
      {kRemoveInnerPairs, "abcdefedcba", false, "aba"},
      {kSkrati, "abcdefedcba", false, "aba"},
      {kRemoveInnerPairs, "acbac", false, "acbac"},
      {kReverseBetweenEquals, "acbac", false, "abc"},
      {kSkrati, "acbac", true, "abc"},
      {kSkrati, "abcdea", false, "aedcba"},
      {kRemoveInnerPairs, "abcdea", false, "abcdea"},
      // The leftmost removable window goes first: aaab, not aaba.
      {kRemoveInnerPairs, "aaaba", false, "aba"},
      {kSkrati, "aaaba", true, "aba"},
      {kRemoveInnerPairs, "ababab", false, "ab"},
      // Not idempotent: the two words turn into each other.
      {kReverseBetweenEquals, "abca", false, "acba"},
      {kSkrati, "abca", true, "acba"},
      {kSkrati, "acba", true, "abca"},
      // Both stretches between equal letters are reversed in turn: back to the start.
      {kRemoveInnerPairs, "xyzzyx", false, "xyzzyx"},
      {kReverseBetweenEquals, "xyzzyx", false, "xyzzyx"},
      {kSkrati, "xyzzyx", true, "xyzzyx"},
  });
}

TEST(Shortening, ShortWordsAreUnchanged) {
  for (const char* w : {"", "a", "ab", "aa", "aba", "aaa", "abc", "cba", "A", "AbA"}) {
    for (unsigned code : {kRemoveInnerPairs, kReverseBetweenEquals, kSkrati}) {
      for (bool aa : {false, true}) {
        EXPECT_EQ(ApplyUnary(w, code, WordSettings{"a", "z", aa}), w) << code << " " << w;
      }
    }
  }
}

TEST(Shortening, ReverseSegment) {
  struct SegmentRow {
    const char* word;
    std::size_t i;
    std::size_t j;
    const char* result;
  };
  const SegmentRow rows[] = {
      {"abcdef", 2, 5, "aedcbf"},
      {"abcdef", 1, 6, "fedcba"},
      {"abcdef", 5, 6, "abcdfe"},
      {"ab", 1, 2, "ba"},
  };
  for (const SegmentRow& r : rows) {
    EXPECT_EQ(ReverseSegment(r.word, r.i, r.j), r.result) << r.word << " " << r.i << ".." << r.j;
  }
}

std::string Repeated(const std::string& block, std::size_t times) {
  std::string w;
  for (std::size_t k = 0; k < times; ++k) w += block;
  return w;
}

// A stop request ends a long shortening with StoppedError, in the pair removal as well as in the
// passes of code 13, the skipping one ((aabb)^k) and the scrambling one ((abca)^k).
TEST(Shortening, StopsOnRequest) {
  struct StopRow {
    unsigned code;
    std::string word;
  };
  const StopRow rows[] = {
      {kRemoveInnerPairs, Repeated("abcd", 100'000)},
      {kSkrati, Repeated("abcd", 100'000)},
      {kReverseBetweenEquals, Repeated("aabb", 25'000)},
      {kReverseBetweenEquals, Repeated("abca", 5'000)},
  };
  const WordSettings s{"a", "z", false};
  for (const StopRow& r : rows) {
    const std::string kept = r.word;
    {
      std::stop_source stop;
      stop.request_stop();
      JobScope job(stop.get_token());
      EXPECT_THROW(ApplyUnary(r.word, r.code, s), StoppedError) << "code " << r.code;
    }
    {
      // Stopped from the progress report: what the window's stop key does.
      std::stop_source stop;
      std::vector<std::size_t> done, total;
      JobScope job(stop.get_token(), [&](Stage stage, std::size_t d, std::size_t t) {
        EXPECT_EQ(stage, Stage::Shortening);
        done.push_back(d);
        total.push_back(t);
        stop.request_stop();
      });
      EXPECT_THROW(ApplyUnary(r.word, r.code, s), StoppedError) << "code " << r.code;
      ASSERT_EQ(done.size(), 1u) << "code " << r.code;
      EXPECT_LE(done[0], total[0]);
      EXPECT_LE(total[0], r.word.size());
    }
    EXPECT_EQ(r.word, kept);
  }
}

}  // namespace
}  // namespace trel
