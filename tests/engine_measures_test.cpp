#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/measures.h"

namespace trel {
namespace {

TEST(Measures, Table) {
  struct Row {
    const char* alfa;
    const char* omega;
    bool aa;
    const char* word;
    Measure expandedLength, alternatingSum, halfMinus, halfPlus, endSpan;
    const char* endClass;
  };
  const Row rows[] = {
      {"a", "z", false, "", 0, 0, 0, 0, 0, "--"},
      {"a", "z", false, "a", 1, 0, 0, 0, 0, "AA"},
      {"a", "z", false, "z", 1, 0, 0, 0, 0, "CC"},
      {"a", "z", false, "ab", 2, -1, -1, 0, 1, "AA"},
      {"a", "z", false, "ba", 2, -1, 0, -1, -1, "AA"},
      {"a", "z", false, "az", 2, -25, -25, 0, 25, "AC"},
      {"a", "z", false, "za", 2, -25, 0, -25, -25, "CA"},
      {"a", "z", false, "abc", 3, 0, -1, 1, 2, "AA"},
      {"a", "z", false, "acb", 3, -1, -1, 0, 1, "AA"},
      {"a", "z", false, "abdc", 4, 0, -1, 1, 2, "AA"},
      // Flag on: measured in full notation, abbc and aab.
      {"a", "z", true, "aBc", 4, -2, -2, 0, 2, "AA"},
      {"a", "z", true, "Ab", 3, 1, 0, 1, 1, "AA"},
      {"a", "z", true, "Z", 2, 0, 0, 0, 0, "CC"},
      {"a", "z", true, "", 0, 0, 0, 0, 0, "--"},
      // Flag off: upper-case letters are measured as they are (B is 66), yet counted twice.
      {"a", "z", false, "aBc", 4, 2, 0, 2, 2, "AA"},
      // Z (90) lies outside a..z; its dual 129 is -127 as a signed byte, so Z counts as high.
      {"a", "z", false, "Z", 2, 0, 0, 0, 0, "CC"},
      // Letters above 0x7F are negative: \xE1 is -31.
      {"a", "z", false, "a\xE1", 2, -128, 0, -128, -128, "AA"},
      // 0 is high by its 8-bit dual but lies below a: none of the tests holds.
      {"a", "z", false, "0a", 2, -49, -49, 0, 49, "--"},
      // Alphabet a..y: m is the middle letter.
      {"a", "y", false, "m", 1, 0, 0, 0, 0, "BB"},
      {"a", "y", false, "mm", 2, 0, 0, 0, 0, "BB"},
      {"a", "y", false, "aa", 2, 0, 0, 0, 0, "AA"},
      {"a", "y", false, "am", 2, -12, -12, 0, 12, "AC"},
      {"a", "y", false, "ay", 2, -24, -24, 0, 24, "AC"},
      {"a", "y", false, "my", 2, -12, -12, 0, 12, "AC"},
      {"a", "y", false, "ma", 2, -12, 0, -12, -12, "CA"},
      {"a", "y", false, "ya", 2, -24, 0, -24, -24, "CA"},
      {"a", "y", false, "ym", 2, -12, 0, -12, -12, "CA"},
      {"a", "y", false, "yy", 2, 0, 0, 0, 0, "CC"},
      // Alphabet 0..9.
      {"0", "9", false, "05", 2, -5, -5, 0, 5, "AC"},
      {"0", "9", false, "50", 2, -5, 0, -5, -5, "CA"},
      {"0", "9", false, "4", 1, 0, 0, 0, 0, "AA"},
      {"0", "9", true, "5", 1, 0, 0, 0, 0, "CC"},
      // The empty word reads no letter, not even of an empty alfa.
      {"", "", false, "", 0, 0, 0, 0, 0, "--"},
  };
  for (const Row& r : rows) {
    const WordSettings s{r.alfa, r.omega, r.aa};
    SCOPED_TRACE(::testing::Message()
                 << '"' << r.word << "\" " << r.alfa << ".." << r.omega << " aa=" << r.aa);
    EXPECT_EQ(ExpandedLength(r.word), r.expandedLength);
    EXPECT_EQ(AlternatingSum(r.word, s), r.alternatingSum);
    EXPECT_EQ(HalfMinus(r.word, s), r.halfMinus);
    EXPECT_EQ(HalfPlus(r.word, s), r.halfPlus);
    EXPECT_EQ(EndSpan(r.word, s), r.endSpan);
    EXPECT_EQ(EndClass(r.word, s), r.endClass);
  }
}

TEST(Measures, LongWordWithLargeJumps) {
  std::string w;
  for (int k = 0; k < 50; ++k) w += "aazz";
  const WordSettings s{"a", "z", false};
  EXPECT_EQ(HalfMinus(w, s), 1225);
  EXPECT_EQ(HalfPlus(w, s), 1250);
  EXPECT_EQ(ExpandedLength(w), 200);
}

TEST(Measures, EndClassFailsWithEmptyAlfaOrOmega) {
  for (const WordSettings& s : {WordSettings{"", "z", false}, WordSettings{"a", "", true}}) {
    try {
      (void)EndClass("ab", s);
      ADD_FAILURE() << "no error with alfa \"" << s.alfa << "\" omega \"" << s.omega << '"';
    } catch (const RangeError& e) {
      EXPECT_STREQ(e.what(), "Range check error");
    }
    // The other measures never read the alphabet.
    EXPECT_EQ(AlternatingSum("ab", s), -1);
    EXPECT_EQ(EndSpan("ab", s), 1);
  }
}

TEST(VValue, FirstLetterHalfMinusHalfPlusLastLetter) {
  struct Row {
    const char* word;
    const char* v;
  };
  const Row rows[] = {
      {"a", "a, 0, 0, a"},    {"z", "z, 0, 0, z"},    {"ab", "a, -1, 0, b"},
      {"ba", "b, 0, -1, a"},  {"az", "a, -25, 0, z"}, {"za", "z, 0, -25, a"},
      {"abc", "a, -1, 1, c"}, {"acb", "a, -1, 0, b"}, {"abdc", "a, -1, 1, c"},
      {"aab", "a, 0, 1, b"},  {"0a", "0, -49, 0, a"},
  };
  for (const Row& r : rows) {
    for (bool aa : {false, true}) {
      EXPECT_EQ(VValue(r.word, WordSettings{"a", "z", aa}), r.v) << r.word << " aa=" << aa;
    }
  }
}

TEST(VValue, FailsOnTheEmptyWord) {
  try {
    (void)VValue("", WordSettings{});
    ADD_FAILURE() << "no error";
  } catch (const RangeError& e) {
    EXPECT_STREQ(e.what(), "Range check error");
  }
}

// Words over an alphabet's letters, with upper-case letters (compact notation) and now and then
// any byte at all.
Word RandomWord(std::mt19937& rng, const WordSettings& s) {
  const int low = LetterValue(s.alfa[0]), high = LetterValue(s.omega[0]);
  std::uniform_int_distribution<int> letter(low, high);
  std::uniform_int_distribution<int> upper('A', 'Z');
  std::uniform_int_distribution<int> anyByte(1, 255);
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_int_distribution<std::size_t> length(0, 16);
  Word w;
  for (std::size_t n = length(rng); n > 0; --n) {
    const int k = kind(rng);
    w += static_cast<char>(k < 7 ? letter(rng) : k < 9 ? upper(rng) : anyByte(rng));
  }
  return w;
}

TEST(Measures, IdentitiesOverGeneratedWords) {
  std::mt19937 rng(7);
  const WordSettings alphabets[] = {{"a", "z", false},
                                    {"0", "9", false},
                                    {"a", "e", false},
                                    {"a", "y", false},
                                    {"m", "n", false}};
  for (WordSettings s : alphabets) {
    for (bool aa : {false, true}) {
      s.aa = aa;
      for (int k = 0; k < 2000; ++k) {
        const Word w = RandomWord(rng, s);
        SCOPED_TRACE(::testing::Message()
                     << '"' << w << "\" " << s.alfa << ".." << s.omega << " aa=" << aa);
        const Measure plus = HalfPlus(w, s), minus = HalfMinus(w, s);
        ASSERT_EQ(plus + minus, AlternatingSum(w, s));
        ASSERT_EQ(plus - minus, EndSpan(w, s));
        ASSERT_EQ(ExpandedLength(w), static_cast<Measure>(ExpandNotation(w).size()));
        if (aa) {
          // With the flag on, a word is measured as its full notation is with the flag off.
          const WordSettings off{s.alfa, s.omega, false};
          const Word full = ExpandNotation(w);
          ASSERT_EQ(AlternatingSum(w, s), AlternatingSum(full, off));
          ASSERT_EQ(plus, HalfPlus(full, off));
          ASSERT_EQ(minus, HalfMinus(full, off));
          ASSERT_EQ(EndSpan(w, s), EndSpan(full, off));
          ASSERT_EQ(EndClass(w, s), EndClass(full, off));
        }
      }
    }
  }
}

}  // namespace
}  // namespace trel
