/*
 * Checks WordEnumeration against words built by brute force: Count, At, RankOf and Fill must agree
 * with that list for several letter ranges and lengths. The other tests cover counts at the 64-bit
 * edge, where Count gives nullopt, ranks of an enumeration too big to count, and the exceptions
 * for bad ranges, ranks and words.
 */
#include "functions/word_enumeration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace trel {
namespace {

// Every word of `length` over first..last, in order, built the slow way: by appending letters.
std::vector<std::string> AllWords(char first, char last, std::size_t length) {
  // Starting from one empty word makes length 0 yield exactly that word, so Count is 1.
  std::vector<std::string> words{""};
  for (std::size_t k = 0; k < length; ++k) {
    std::vector<std::string> longer;
    for (const std::string& w : words) {
      for (char c = first;; ++c) {
        // Appending each letter to each shorter word in turn keeps the list in order: for 'a'..'c'
        // at length 2 it runs aa, ab, ac, ba and so on.
        longer.push_back(w + c);
        if (c == last) break;
      }
    }
    words = std::move(longer);
  }
  return words;
}

TEST(WordEnumerationTest, RanksWordsAndRangesAgreeWithTheWordsInOrder) {
  struct Case {
    char first, last;
    std::size_t length;
  } cases[] = {{'a', 'z', 0}, {'a', 'z', 1}, {'a', 'c', 4},
               {'x', 'x', 5}, {'0', '9', 3}, {'a', 'e', 5}};
  for (const Case& c : cases) {
    const WordEnumeration words(static_cast<unsigned char>(c.first),
                                static_cast<unsigned char>(c.last), c.length);
    const std::vector<std::string> expected = AllWords(c.first, c.last, c.length);
    ASSERT_EQ(words.Count(), expected.size()) << c.first << c.last << c.length;
    for (std::uint64_t r = 0; r < expected.size(); ++r) {
      ASSERT_EQ(words.At(r), expected[r]);
      ASSERT_EQ(words.RankOf(expected[r]), r);
    }
    // Ranges that start and end anywhere, carries across several letters included.
    const std::uint64_t count = expected.size();
    // For 'a'..'c' at length 4 the count is 81, so the middle range is 27..67; {count, count} is
    // empty.
    for (const auto& [begin, end] : std::vector<std::pair<std::uint64_t, std::uint64_t>>{
             {0, count}, {count / 3, count / 3 + count / 2}, {count - 1, count}, {count, count}}) {
      std::string out((end - begin) * c.length, '?');
      words.Fill(begin, end, out.data());
      std::string joined;
      for (std::uint64_t r = begin; r < end; ++r) joined += expected[r];
      ASSERT_EQ(out, joined) << begin << ".." << end;
    }
  }
}

TEST(WordEnumerationTest, RanksAre64BitAndSayWhenTheCountPassesThem) {
  EXPECT_EQ(WordEnumeration('a', 'z', 13).Count(), 2481152873203736576u);  // 26^13
  EXPECT_EQ(WordEnumeration('a', 'z', 14).Count(), std::nullopt);          // 26^14 > 2^64
  EXPECT_EQ(WordEnumeration(0, 255, 7).Count(), std::uint64_t{1} << 56);
  // 256^8 is exactly 2^64, one more than UINT64_MAX holds, so it already counts as too many.
  EXPECT_EQ(WordEnumeration(0, 255, 8).Count(), std::nullopt);  // exactly 2^64

  const WordEnumeration wide('a', 'z', 20);
  EXPECT_EQ(wide.At(0), std::string(20, 'a'));
  // Ranks up to UINT64_MAX still work though the count does not fit; a word whose rank would pass
  // them, such as all z, has none.
  EXPECT_EQ(wide.RankOf(wide.At(UINT64_MAX)), UINT64_MAX);
  EXPECT_EQ(wide.RankOf(std::string(20, 'z')), std::nullopt);
  std::string two(40, '?');
  wide.Fill(UINT64_MAX - 1, UINT64_MAX, two.data());
  EXPECT_EQ(two.substr(0, 20), wide.At(UINT64_MAX - 1));
}

TEST(WordEnumerationTest, RefusesWhatIsNotThere) {
  EXPECT_THROW(WordEnumeration('z', 'a', 1), std::invalid_argument);
  const WordEnumeration words('a', 'c', 2);
  // 'a'..'c' at length 2 has 9 words, ranks 0 to 8.
  EXPECT_THROW(words.At(9), std::out_of_range);
  EXPECT_THROW(words.At(UINT64_MAX), std::out_of_range);
  EXPECT_THROW(words.RankOf("abc"), std::invalid_argument);
  EXPECT_THROW(words.RankOf("ad"), std::invalid_argument);
  EXPECT_THROW(words.RankOf("`a"), std::invalid_argument);
  std::string out(20, '?');
  EXPECT_THROW(words.Fill(5, 10, out.data()), std::out_of_range);
  EXPECT_THROW(words.Fill(5, 4, out.data()), std::out_of_range);
}

}  // namespace
}  // namespace trel
