#include <gtest/gtest.h>

#include <string>

#include "engine/unary.h"

namespace trel {
namespace {

constexpr UnaryOp kRemoveInnerPairs = UnaryOp::RemoveInnerPairs;
constexpr UnaryOp kReverseBetweenEquals = UnaryOp::ReverseBetweenEquals;
constexpr UnaryOp kSkrati = UnaryOp::Skrati;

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
    for (UnaryOp code : {kRemoveInnerPairs, kReverseBetweenEquals, kSkrati}) {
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

}  // namespace
}  // namespace trel
