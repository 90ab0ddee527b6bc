#include <gtest/gtest.h>

#include <stop_token>
#include <string>
#include <vector>

#include "engine/job.h"
#include "engine/unary.h"

namespace trel {
namespace {

struct Row {
  UnaryOp code;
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
      {UnaryOp::RemoveInnerPairs, "abab", false, "ab"},
      {UnaryOp::RemoveInnerPairs, "adbc", false, "ac"},
      {UnaryOp::RemoveInnerPairs, "abcb", false, "ab"},
      {UnaryOp::RemoveInnerPairs, "aaab", false, "ab"},
      {UnaryOp::RemoveInnerPairs, "abbc", false, "ac"},
      {UnaryOp::RemoveInnerPairs, "bcac", false, "bc"},
      {UnaryOp::RemoveInnerPairs, "abcd", false, "abcd"},
      {UnaryOp::RemoveInnerPairs, "abba", false, "abba"},
      {UnaryOp::RemoveInnerPairs, "aabb", false, "aabb"},
      {UnaryOp::RemoveInnerPairs, "abca", false, "abca"},
      {UnaryOp::RemoveInnerPairs, "acba", false, "acba"},
      // Letter values are signed: 0x80 is -128, 0xFF is -1 (as unsigned bytes it would go).
      {UnaryOp::RemoveInnerPairs, "a\x80\x80\xFF", false, "a\x80\x80\xFF"},
      // With the flag on, the window is measured in full notation: aaaab against ab.
      {UnaryOp::RemoveInnerPairs, "aAab", false, "ab"},
      {UnaryOp::RemoveInnerPairs, "aAab", true, "aAab"},
      {UnaryOp::RemoveInnerPairs, "aBcd", true, "aBcd"},
  });
}

TEST(Shortening, WorkedExamples) {
  CheckRows({
      {UnaryOp::Skrati, "abab", true, "ab"},
      {UnaryOp::RemoveInnerPairs, "abcdcb", false, "ab"},
      {UnaryOp::Skrati, "abcdcb", true, "ab"},
      {UnaryOp::RemoveInnerPairs, "abcabc", false, "ac"},
      {UnaryOp::RemoveInnerPairs, "abcdefedcba", false, "aba"},
      {UnaryOp::Skrati, "abcdefedcba", false, "aba"},
      {UnaryOp::RemoveInnerPairs, "acbac", false, "acbac"},
      {UnaryOp::ReverseBetweenEquals, "acbac", false, "abc"},
      {UnaryOp::Skrati, "acbac", true, "abc"},
      {UnaryOp::Skrati, "abcdea", false, "aedcba"},
      {UnaryOp::RemoveInnerPairs, "abcdea", false, "abcdea"},
      // The leftmost removable window goes first: aaab, not aaba.
      {UnaryOp::RemoveInnerPairs, "aaaba", false, "aba"},
      {UnaryOp::Skrati, "aaaba", true, "aba"},
      {UnaryOp::RemoveInnerPairs, "ababab", false, "ab"},
      // Not idempotent: the two words turn into each other.
      {UnaryOp::ReverseBetweenEquals, "abca", false, "acba"},
      {UnaryOp::Skrati, "abca", true, "acba"},
      {UnaryOp::Skrati, "acba", true, "abca"},
      // Both stretches between equal letters are reversed in turn: back to the start.
      {UnaryOp::RemoveInnerPairs, "xyzzyx", false, "xyzzyx"},
      {UnaryOp::ReverseBetweenEquals, "xyzzyx", false, "xyzzyx"},
      {UnaryOp::Skrati, "xyzzyx", true, "xyzzyx"},
  });
}

TEST(Shortening, ShortWordsAreUnchanged) {
  for (const char* w : {"", "a", "ab", "aa", "aba", "aaa", "abc", "cba", "A", "AbA"}) {
    for (UnaryOp code :
         {UnaryOp::RemoveInnerPairs, UnaryOp::ReverseBetweenEquals, UnaryOp::Skrati}) {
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
    UnaryOp code;
    std::string word;
  };
  const StopRow rows[] = {
      {UnaryOp::RemoveInnerPairs, Repeated("abcd", 100'000)},
      {UnaryOp::Skrati, Repeated("abcd", 100'000)},
      {UnaryOp::ReverseBetweenEquals, Repeated("aabb", 25'000)},
      {UnaryOp::ReverseBetweenEquals, Repeated("abca", 5'000)},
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
