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

constexpr UnaryOp kRemoveInnerPairs = UnaryOp::RemoveInnerPairs;
constexpr UnaryOp kReverseBetweenEquals = UnaryOp::ReverseBetweenEquals;
constexpr UnaryOp kSkrati = UnaryOp::Skrati;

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
        ASSERT_EQ(ApplyUnary(w, kRemoveInnerPairs, s), baseline::RemoveInnerPairs(w, s))
            << Describe(from, aa, w);
        ASSERT_EQ(ApplyUnary(w, kReverseBetweenEquals, s),
                  baseline::ReverseBetweenEquals(w, s, false))
            << Describe(from, aa, w);
        ASSERT_EQ(ApplyUnary(w, kSkrati, s), baseline::Skrati(w, s, false))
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
        ASSERT_EQ(ApplyUnary(w, kReverseBetweenEquals, s),
                  baseline::ReverseBetweenEquals(w, s, true))
            << Describe(from, aa, w);
        ASSERT_EQ(ApplyUnary(w, kSkrati, s), baseline::Skrati(w, s, true)) << Describe(from, aa, w);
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
      ASSERT_EQ(ApplyUnary(w, kReverseBetweenEquals, s),
                baseline::ReverseBetweenEquals(w, s, false))
          << Describe(from, aa, w);
      ASSERT_EQ(ApplyUnary(w, kSkrati, s), baseline::Skrati(w, s, false)) << Describe(from, aa, w);
    }
  }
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
