#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/unary.h"
#include "engine/word_shape.h"

namespace trel {
namespace {

using Positions = std::vector<std::size_t>;
using Pairs = std::vector<EqualPair>;

Word Random(std::mt19937& rng, const std::string& letters, std::size_t maxLength) {
  Word w(rng() % (maxLength + 1), 'a');
  for (char& c : w) c = letters[rng() % letters.size()];
  return w;
}

TEST(WordShape, RemovableWindows) {
  struct Row {
    const char* word;
    bool aa;
    Positions windows;
  };
  const Row rows[] = {
      {"", false, {}},
      {"aba", false, {}},
      {"abab", false, {1}},
      {"abcd", false, {}},
      {"abba", false, {}},
      // bcdc and cdcb; RemoveInnerPairs takes bcdc first.
      {"abcdcb", false, {2, 3}},
      // Both windows of aaaba; the leftmost is the one that goes.
      {"aaaba", true, {1, 2}},
      {"acbac", false, {}},
      {"ababab", false, {1, 2, 3}},
      // Signed letter values: 0x80 counts -128.
      {"a\x80\x80\xFF", false, {}},
      // With the flag on an upper-case letter is measured as two letters.
      {"aAab", false, {1}},
      {"aAab", true, {}},
      {"aBcd", true, {}},
  };
  for (const Row& r : rows) {
    const WordSettings s{"a", "z", r.aa};
    EXPECT_EQ(RemovableWindows(r.word, s), r.windows) << r.word << " aa=" << r.aa;
    EXPECT_EQ(FirstRemovableWindow(r.word, s), r.windows.empty() ? 0 : r.windows.front()) << r.word;
  }
}

// The shaded windows are exactly the ones shortening sees: none means RemoveInnerPairs leaves
// the word alone, and deleting the inner pair of the first one is its first step.
TEST(WordShape, FirstWindowIsWhereRemoveInnerPairsStarts) {
  std::mt19937 rng(7);
  const WordSettings s{"a", "z", false};
  for (int n = 0; n < 3000; ++n) {
    const Word w = Random(rng, n % 2 ? "abc" : "abcdf", 12);
    Positions literal;
    for (std::size_t p = 1; p + 3 <= w.size(); ++p) {
      const int a = w[p - 1], b = w[p], c = w[p + 1], d = w[p + 2];
      if (std::abs(a - b) + std::abs(c - d) == std::abs(a - d) + std::abs(b - c)) {
        literal.push_back(p);
      }
    }
    ASSERT_EQ(RemovableWindows(w, s), literal) << w;
    const std::size_t first = FirstRemovableWindow(w, s);
    if (first == 0) {
      EXPECT_EQ(RemoveInnerPairs(w, s), w) << w;
    } else {
      const Word stepped = w.substr(0, first) + w.substr(first + 2);
      EXPECT_EQ(RemoveInnerPairs(stepped, s), RemoveInnerPairs(w, s)) << w;
    }
  }
}

TEST(WordShape, FirstEqualPairs) {
  struct Row {
    const char* word;
    Pairs pairs;
  };
  const Row rows[] = {
      {"", {}},
      {"aaa", {}},
      {"abca", {{1, 4}}},
      // Equal letters at an even distance are never compared.
      {"abab", {}},
      {"abcdea", {{1, 6}}},
      {"xyzzyx", {{1, 6}, {2, 5}}},
      {"acbac", {{1, 4}, {2, 5}}},
      // The nearest partner only: a at 1 also matches 6, but 4 is compared first.
      {"abcaba", {{1, 4}, {2, 5}}},
      {"aaaaaa", {{1, 4}, {2, 5}, {3, 6}}},
      {"\xE8zz\xE8", {{1, 4}}},
  };
  for (const Row& r : rows) EXPECT_EQ(FirstEqualPairs(r.word), r.pairs) << r.word;
}

TEST(WordShape, FirstEqualPairsAreThoseTheScanComparesFirst) {
  std::mt19937 rng(11);
  for (int n = 0; n < 2000; ++n) {
    const Word w = Random(rng, n % 2 ? "ab" : "abcde", 16);
    Pairs literal;
    for (std::size_t i = 1; i + 3 <= w.size(); ++i) {
      for (std::size_t j = i + 3; j <= w.size(); j += 2) {
        if (w[i - 1] == w[j - 1]) {
          literal.push_back({i, j});
          break;
        }
      }
    }
    ASSERT_EQ(FirstEqualPairs(w), literal) << w;
  }
  // Nothing removable before or after: the first pair is the stretch code 13 turns.
  const WordSettings s{"a", "z", false};
  EXPECT_EQ(ReverseBetweenEquals("abcdea", s), ReverseSegment("abcdea", 1, 6));
}

TEST(WordShape, RunningAlternatingSum) {
  struct Row {
    const char* word;
    std::vector<Measure> sums;
  };
  const Row rows[] = {
      {"", {}},
      {"a", {0}},
      {"ab", {0, -1}},
      {"az", {0, -25}},
      {"abc", {0, -1, 0}},
      {"abdc", {0, -1, 1, 0}},
      // Read as given: B is one letter of value 66 here.
      {"aB", {0, -31}},
      {"a\x80", {0, -225}},
  };
  for (const Row& r : rows) EXPECT_EQ(RunningAlternatingSum(r.word), r.sums) << r.word;

  std::mt19937 rng(3);
  const WordSettings plain{"a", "z", false};
  for (int n = 0; n < 500; ++n) {
    const Word w = Random(rng, "aczk\x90", 20);
    const std::vector<Measure> sums = RunningAlternatingSum(w);
    ASSERT_EQ(sums.size(), w.size());
    for (std::size_t k = 1; k <= w.size(); ++k) {
      ASSERT_EQ(sums[k - 1], AlternatingSum(w.substr(0, k), plain)) << w << " at " << k;
    }
  }
}

TEST(WordShape, CompactPosition) {
  struct Row {
    const char* compact;
    std::size_t full;
    std::size_t position;
  };
  const Row rows[] = {
      {"aBc", 1, 1}, {"aBc", 2, 2}, {"aBc", 3, 2}, {"aBc", 4, 3},
      {"aBc", 5, 0}, {"aBc", 0, 0}, {"", 1, 0},    {"AA", 3, 2},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(CompactPosition(r.compact, r.full), r.position) << r.compact << " " << r.full;
  }
}

}  // namespace
}  // namespace trel
