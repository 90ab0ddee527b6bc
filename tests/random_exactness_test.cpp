// The engine's shortening and multiplication against their literal forms (bench/baseline), on
// random words from fixed seeds.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/binary.h"
#include "engine/unary.h"
#include "testsupport/baseline.h"

namespace trel {
namespace {

struct Letters {
  const char* name;
  std::string letters;
  bool skewed;  // earlier letters far more likely: many equal letters and removable windows
};

const std::vector<Letters>& Sources() {
  static const std::vector<Letters> sources = {
      {"a..z", "abcdefghijklmnopqrstuvwxyz", false},
      {"a..e", "abcde", false},
      {"0..9", "0123456789", false},
      {"skewed a..z", "abzcyxdefghijklmnopqrstuvw", true},
      {"skewed a..e", "acbed", true},
      // Upper-case letters count double while the flag is on, and then a window does not read
      // the same backwards.
      {"mixed case", "abcABCzZ", false},
      {"skewed mixed case", "aBbAcCz", true},
      // Bytes above 0x7F have negative values.
      {"high bytes", "a\x80\xFF\xC8z0", true},
  };
  return sources;
}

Word RandomWord(std::mt19937& rng, const Letters& from, std::size_t maxLength,
                std::size_t minLength = 0) {
  const std::size_t length = std::uniform_int_distribution<std::size_t>(minLength, maxLength)(rng);
  std::geometric_distribution<std::size_t> skew(0.45);
  std::uniform_int_distribution<std::size_t> uniform(0, from.letters.size() - 1);
  Word w;
  for (std::size_t k = 0; k < length; ++k) {
    const std::size_t pick = from.skewed ? skew(rng) % from.letters.size() : uniform(rng);
    w += from.letters[pick];
  }
  return w;
}

std::string Describe(const Letters& from, bool aa, const Word& w) {
  return std::string(from.name) + (aa ? ", aa on" : ", aa off") + ": \"" + w + "\"";
}

// Code 13 is also called directly on the random words, which still hold removable windows.
TEST(RandomExactness, ShorteningMatchesTheRestartingProcedures) {
  std::mt19937 rng(20240611);
  for (const Letters& from : Sources()) {
    for (bool aa : {false, true}) {
      const WordSettings s{"a", "z", aa};
      for (int k = 0; k < 400; ++k) {
        const Word w = RandomWord(rng, from, 160);
        ASSERT_EQ(ApplyUnary(w, UnaryOp::RemoveInnerPairs, s), baseline::RemoveInnerPairs(w, s))
            << Describe(from, aa, w);
        ASSERT_EQ(ApplyUnary(w, UnaryOp::ReverseBetweenEquals, s),
                  baseline::ReverseBetweenEquals(w, s, false))
            << Describe(from, aa, w);
        ASSERT_EQ(ApplyUnary(w, UnaryOp::Skrati, s), baseline::Skrati(w, s, false))
            << Describe(from, aa, w);
      }
    }
  }
}

// Longer words give long reversed stretches and removals that cascade far from both ends.
TEST(RandomExactness, LongWordsMatchTheLinearForm) {
  std::mt19937 rng(7);
  for (const Letters& from : Sources()) {
    for (bool aa : {false, true}) {
      const WordSettings s{"a", "z", aa};
      for (int k = 0; k < 12; ++k) {
        const Word w = RandomWord(rng, from, 1500);
        ASSERT_EQ(ApplyUnary(w, UnaryOp::ReverseBetweenEquals, s),
                  baseline::ReverseBetweenEquals(w, s, true))
            << Describe(from, aa, w);
        ASSERT_EQ(ApplyUnary(w, UnaryOp::Skrati, s), baseline::Skrati(w, s, true))
            << Describe(from, aa, w);
      }
    }
  }
}

// Words built so that many letters are equal at odd distances: the stretch between them comes
// back reversed again and again.
TEST(RandomExactness, RepeatedAndMirroredBlocks) {
  std::mt19937 rng(99);
  const Letters& from = Sources()[1];
  for (bool aa : {false, true}) {
    const WordSettings s{"a", "z", aa};
    for (int k = 0; k < 300; ++k) {
      const Word block = RandomWord(rng, from, 7);
      Word w;
      for (int copies = std::uniform_int_distribution<int>(1, 12)(rng); copies > 0; --copies) {
        w += (rng() & 1) ? block : ApplyUnary(block, UnaryOp::E, s);
        if (rng() % 3 == 0) w += from.letters[rng() % from.letters.size()];
      }
      ASSERT_EQ(ApplyUnary(w, UnaryOp::ReverseBetweenEquals, s),
                baseline::ReverseBetweenEquals(w, s, false))
          << Describe(from, aa, w);
      ASSERT_EQ(ApplyUnary(w, UnaryOp::Skrati, s), baseline::Skrati(w, s, false))
          << Describe(from, aa, w);
    }
  }
}

// A block repeated, sometimes behind one odd letter (as when a dual turns a byte into "A"):
// reversals of palindromic stretches, long runs of one period, and stretches that scramble.
TEST(RandomExactness, PeriodicWords) {
  std::mt19937 rng(314);
  for (const Letters& from :
       {Sources()[1], Sources()[4], Sources()[5], Sources()[6], Sources()[7]}) {
    for (bool aa : {false, true}) {
      const WordSettings s{"a", "z", aa};
      for (int k = 0; k < 16; ++k) {
        const Word block = RandomWord(rng, from, 8, 1);
        const std::size_t length = std::uniform_int_distribution<std::size_t>(40, 700)(rng);
        Word w = rng() % 3 == 0 ? Word(1, "Ab\x9A"[rng() % 3]) : Word();
        while (w.size() < length) w += block;
        if (rng() % 4 == 0) w += from.letters[rng() % from.letters.size()];
        // A few letters off the period: the runs break, and passes that change the word alternate
        // with passes that only meet palindromes.
        for (int typos = static_cast<int>(rng() % 4); typos > 0; --typos) {
          w[rng() % w.size()] = from.letters[rng() % from.letters.size()];
        }
        ASSERT_EQ(ApplyUnary(w, UnaryOp::ReverseBetweenEquals, s),
                  baseline::ReverseBetweenEquals(w, s, true))
            << Describe(from, aa, w);
        ASSERT_EQ(ApplyUnary(w, UnaryOp::Skrati, s), baseline::Skrati(w, s, true))
            << Describe(from, aa, w);
      }
    }
  }
}

// Palindromic periods: nothing changes, and a period jump may pass the whole rest of the word,
// or stop at a letter that breaks the period late. (The literal form takes seconds on a few
// thousand letters of these; the benchmark runs the engine alone on longer ones.)
TEST(RandomExactness, LongPalindromicPeriods) {
  for (const char* block : {"aabb", "abba", "aabbcc", "zzyy", "aaBB", "abcba"}) {
    for (bool aa : {false, true}) {
      const WordSettings s{"a", "z", aa};
      Word w;
      while (w.size() < 480) w += block;
      for (Word v : {w, "A" + w, w + "c" + w.substr(0, 160)}) {
        ASSERT_EQ(ApplyUnary(v, UnaryOp::Skrati, s), baseline::Skrati(v, s, true))
            << block << (aa ? ", aa on" : ", aa off") << ", " << v.size() << " letters";
      }
    }
  }
}

// What the calculator shortens most: the results of both multiplications.
TEST(RandomExactness, ProductsOfMultiplications) {
  std::mt19937 rng(1618);
  int compared = 0;
  for (const Letters& from : {Sources()[0], Sources()[3], Sources()[6]}) {
    for (bool aa : {false, true}) {
      const WordSettings s{"a", "z", aa};
      for (int k = 0; k < 40; ++k) {
        const Word a = RandomWord(rng, from, 6, 1);
        const Word b = RandomWord(rng, from, 12, 1);
        for (BinaryOp code : {BinaryOp::SerialMultiplication, BinaryOp::ParallelMultiplication}) {
          const Word product = ApplyBinary(a, b, code, s);
          if (product.size() > 1200) continue;
          ++compared;
          ASSERT_EQ(ApplyUnary(product, UnaryOp::Skrati, s), baseline::Skrati(product, s, true))
              << Describe(from, aa, a) << " *"
              << (code == BinaryOp::SerialMultiplication ? 's' : 'p') << " \"" << b << '"';
        }
      }
    }
  }
  EXPECT_GT(compared, 150);  // the length cap must leave most products in
}

TEST(RandomExactness, MultiplicationMatchesRepeatedJoins) {
  std::mt19937 rng(5);
  for (const Letters& from : Sources()) {
    for (bool aa : {false, true}) {
      const WordSettings s{"a", "z", aa};
      for (int k = 0; k < 60; ++k) {
        const Word a = RandomWord(rng, from, 12, 1);
        const Word b = RandomWord(rng, from, 20, 1);
        ASSERT_EQ(ApplyBinary(a, b, BinaryOp::SerialMultiplication, s),
                  baseline::Multiply(a, b, true, s))
            << Describe(from, aa, a) << " *s \"" << b << '"';
        ASSERT_EQ(ApplyBinary(a, b, BinaryOp::ParallelMultiplication, s),
                  baseline::Multiply(a, b, false, s))
            << Describe(from, aa, a) << " *p \"" << b << '"';
        const long long n = std::uniform_int_distribution<long long>(-3, 150)(rng);
        ASSERT_EQ(SerialRepeat(b, n, s), baseline::SerialRepeat(b, n, s))
            << Describe(from, aa, b) << " n=" << n;
        ASSERT_EQ(ParallelRepeat(b, n, s), baseline::ParallelRepeat(b, n, s))
            << Describe(from, aa, b) << " n=" << n;
      }
    }
  }
}

}  // namespace
}  // namespace trel
