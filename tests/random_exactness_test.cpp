// The engine's shortening and multiplication against their literal forms (bench/baseline), on
// random words from fixed seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/binary.h"
#include "engine/pass_kernel.h"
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

// Every word up to a length over a few letters, around and below where short words take a path
// of their own, with the flag on and off.
TEST(RandomExactness, EveryShortWordMatchesTheLiteralProcedure) {
  struct Case {
    std::string letters;
    std::size_t upTo;
  };
  for (const Case& c : {Case{"abdB", 8}, Case{"aczZ", 7}, Case{"abc", 11}}) {
    for (bool aa : {false, true}) {
      const WordSettings s{"a", "z", aa};
      std::vector<std::size_t> digits;
      for (std::size_t length = 1; length <= c.upTo; ++length) {
        digits.assign(length, 0);
        for (;;) {
          Word w;
          for (std::size_t d : digits) w += c.letters[d];
          ASSERT_EQ(ApplyUnary(w, UnaryOp::Skrati, s), baseline::Skrati(w, s, false))
              << c.letters << (aa ? ", aa on: " : ", aa off: ") << w;
          std::size_t k = 0;
          while (k < length && ++digits[k] == c.letters.size()) digits[k++] = 0;
          if (k == length) break;
        }
      }
    }
  }
  // Lengths on both sides of the short path's limit, from every source.
  std::mt19937 rng(7);
  for (const Letters& from : Sources()) {
    for (bool aa : {false, true}) {
      const WordSettings s{"a", "z", aa};
      for (int k = 0; k < 300; ++k) {
        const Word w = RandomWord(rng, from, 40, 16);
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

// The words that the reversals scramble, and the same words written in other letters.
enum class Family { Abca, Aaccbbdd, DoubledAbc, RandomAbcd };

Word FamilyWord(Family f, std::size_t length, std::mt19937& rng) {
  Word w;
  switch (f) {
    case Family::Abca:
      while (w.size() < length) w += "abca";
      break;
    case Family::Aaccbbdd:
      while (w.size() < length) w += "aaccbbdd";
      break;
    case Family::DoubledAbc:
      while (w.size() < length) w.append(2, static_cast<char>('a' + rng() % 3));
      break;
    case Family::RandomAbcd:
      while (w.size() < length) w += static_cast<char>('a' + rng() % 4);
      break;
  }
  w.resize(length);
  return w;
}

struct Lettering {
  const char* name;
  bool aa;
  // The letter that stands for 'a' + k.
  char (*letter)(int k);
};

const Lettering kLetterings[] = {
    {"a..z", false, [](int k) { return static_cast<char>('a' + k); }},
    {"a..z, aa on", true, [](int k) { return static_cast<char>('a' + k); }},
    // Negative values, spread over a span of 100.
    {"0x9A..0xFE", false, [](int k) { return static_cast<char>(0x9A + 33 * k); }},
    {"0x9A..0xFE, aa on", true, [](int k) { return static_cast<char>(0x9A + 33 * k); }},
    // Every letter stands for two: a window test of its own, still the same backwards.
    {"A..Z, aa on", true, [](int k) { return static_cast<char>('A' + k); }},
    {"A..Z, aa off", false, [](int k) { return static_cast<char>('A' + 7 * k); }},
    // Spans around the 127 that byte arithmetic takes with the letters as they are.
    {"span 63", false, [](int k) { return static_cast<char>(0x20 + 21 * k); }},
    {"span 126", false, [](int k) { return static_cast<char>(-63 + 42 * k); }},
    {"span 129", false, [](int k) { return static_cast<char>(-66 + 43 * k); }},
    {"span 150", false, [](int k) { return static_cast<char>(-80 + 50 * k); }},
};

Word Rewritten(const Word& w, const Lettering& l) {
  Word out = w;
  for (char& ch : out) ch = l.letter(ch - 'a');
  return out;
}

// Every check below runs once on each path of the shortening kernel that this processor has.
class EveryPath : public ::testing::TestWithParam<SimdPath> {
 protected:
  void SetUp() override {
    if (!ProcessorRunsPath(GetParam())) {
      GTEST_SKIP() << "this processor does not run the " << PassPathName(GetParam()) << " path";
    }
    previous_ = ActivePassPath();
    ASSERT_EQ(SetPassPath(GetParam()), GetParam());
  }
  void TearDown() override { SetPassPath(previous_); }

 private:
  SimdPath previous_ = SimdPath::Scalar;
};

std::string Describe(const char* what, const Lettering& l, const Word& w) {
  return std::string(what) + " in " + l.name + ", " + std::to_string(w.size()) + " letters";
}

TEST_P(EveryPath, ScramblingWordsMatchTheLiteralProcedure) {
  std::mt19937 rng(2026);
  for (Family f : {Family::Abca, Family::Aaccbbdd, Family::DoubledAbc, Family::RandomAbcd}) {
    for (const Lettering& l : kLetterings) {
      for (std::size_t length : {13u, 64u, 130u, 301u, 520u}) {
        const Word w = Rewritten(FamilyWord(f, length, rng), l);
        const WordSettings s{"a", "z", l.aa};
        ASSERT_EQ(ApplyUnary(w, UnaryOp::Skrati, s), baseline::Skrati(w, s, true))
            << Describe("Skrati", l, w) << ": \"" << w << '"';
        if (length <= 130) {
          ASSERT_EQ(ApplyUnary(w, UnaryOp::ReverseBetweenEquals, s),
                    baseline::ReverseBetweenEquals(w, s, true))
              << Describe("code 13", l, w) << ": \"" << w << '"';
        }
      }
    }
  }
}

// More distinct letters than byte arithmetic takes (the scalar closed form on the letters as
// they are), and a notation word that mixes cases (the reversals one at a time).
TEST_P(EveryPath, WideAndMixedAlphabetsMatchTheLiteralProcedure) {
  std::mt19937 rng(77);
  for (int k = 0; k < 30; ++k) {
    Word wide, mixed;
    const std::size_t length = 40 + rng() % 400;
    for (std::size_t t = 0; t < length; ++t) {
      wide += static_cast<char>(rng() % 4 == 0 ? 0x21 + rng() % 94 : 0x80 + rng() % 128);
      mixed += "abcaBCA"[rng() % 7];
    }
    for (bool aa : {false, true}) {
      const WordSettings s{"a", "z", aa};
      ASSERT_EQ(ApplyUnary(wide, UnaryOp::Skrati, s), baseline::Skrati(wide, s, true)) << wide;
      ASSERT_EQ(ApplyUnary(mixed, UnaryOp::Skrati, s), baseline::Skrati(mixed, s, true)) << mixed;
    }
  }
}

TEST_P(EveryPath, ProductsMatchTheLiteralProcedure) {
  std::mt19937 rng(1618);
  int compared = 0;
  for (const Lettering& l : {kLetterings[0], kLetterings[2], kLetterings[4]}) {
    const WordSettings s{"a", "z", l.aa};
    for (int k = 0; k < 25; ++k) {
      Word a, b;
      for (std::size_t t = 1 + rng() % 8; t > 0; --t) a += l.letter(static_cast<int>(rng() % 4));
      for (std::size_t t = 1 + rng() % 12; t > 0; --t) b += l.letter(static_cast<int>(rng() % 4));
      for (BinaryOp code : {BinaryOp::SerialMultiplication, BinaryOp::ParallelMultiplication}) {
        const Word product = ApplyBinary(a, b, code, s);
        if (product.size() > 1500) continue;
        ++compared;
        ASSERT_EQ(ApplyUnary(product, UnaryOp::Skrati, s), baseline::Skrati(product, s, true))
            << Describe("a product", l, product) << ": \"" << a << "\" and \"" << b << '"';
      }
    }
  }
  EXPECT_GT(compared, 100);  // the length cap must leave most products in
}

// Long words cross the kernel's blocks and rounds many times over; the literal procedure would
// take minutes, so each path is held to the scalar closed form, itself held to the literal
// procedure above.
TEST_P(EveryPath, LongWordsMatchTheScalarPath) {
  std::mt19937 rng(31);
  const WordSettings defaults;
  std::vector<std::pair<Word, WordSettings>> words;
  for (Family f : {Family::Abca, Family::Aaccbbdd, Family::DoubledAbc, Family::RandomAbcd}) {
    for (const Lettering& l : kLetterings) {
      words.push_back({Rewritten(FamilyWord(f, 2500 + rng() % 2000, rng), l), {"a", "z", l.aa}});
    }
  }
  Word az;
  for (int k = 0; k < 100; ++k) az += static_cast<char>('a' + k % 26);
  words.push_back(
      {ApplyBinary(ExpandNotation("AZAZAZAZAZ"), az, BinaryOp::SerialMultiplication, defaults),
       defaults});
  words.push_back(
      {ApplyBinary(ExpandNotation("AZAZAZAZAZ"), az, BinaryOp::ParallelMultiplication, defaults),
       defaults});
  std::vector<Word> scalar;
  SetPassPath(SimdPath::Scalar);
  for (const auto& [w, s] : words) scalar.push_back(ApplyUnary(w, UnaryOp::Skrati, s));
  SetPassPath(GetParam());
  for (std::size_t k = 0; k < words.size(); ++k) {
    ASSERT_EQ(ApplyUnary(words[k].first, UnaryOp::Skrati, words[k].second), scalar[k])
        << "word " << k << ", " << words[k].first.size() << " letters";
  }
}

// The kernel itself, on runs whose letters lie around zero, the value the wide paths read past
// the end of the word: every path reports the same flips, the same stop (a reversal that truly
// lets letters go, never one that only seems to) and the same two groups as the scalar form.
TEST_P(EveryPath, KernelRunsMatchTheScalarForm) {
  std::mt19937 rng(4242);
  const std::vector<std::vector<char>> alphabets = {
      {'\xFE', '\xFF', '\0', '\x01', '\x02'}, {'a', 'b', 'c', 'd'}, {'\0', '\x01', '\x03'}};
  int stops = 0;
  for (int k = 0; k < 3000; ++k) {
    const std::vector<char>& letters = alphabets[k % alphabets.size()];
    std::string r(3 + rng() % 300, 'a');
    for (char& ch : r) ch = letters[rng() % letters.size()];
    const std::size_t at = r.size() - 1;
    std::size_t reach = 0;
    for (std::size_t d = 2; d <= at; d += 2) {
      if (r[at - d] == r[at]) reach = d;
    }
    if (reach == 0) continue;
    const auto any = [&] { return letters[rng() % letters.size()]; };
    const QuietRun run{r.data(), at,   reach, any(),  any(), rng() % 2 == 0, rng() % 2 == 0,
                       any(),    any(), k % 7 == 0 ? WindowKind::Monotone : WindowKind::Plain,
                       true};
    std::vector<char> groups[2][2];
    QuietRunResult result[2];
    for (int p = 0; p < 2; ++p) {
      SetPassPath(p == 0 ? SimdPath::Scalar : GetParam());
      for (auto& g : groups[p]) g.assign(reach + 256, '?');
      result[p] = RunQuietReversals(run, groups[p][0].data() + 64, groups[p][1].data() + 64);
    }
    const std::string where = "run " + std::to_string(k) + ", " + std::to_string(r.size()) +
                              " letters";
    ASSERT_EQ(result[1].stop, result[0].stop) << where;
    ASSERT_EQ(result[1].flips, result[0].flips) << where;
    ASSERT_EQ(result[1].last, result[0].last) << where;
    for (int g = 0; g < 2; ++g) {
      ASSERT_EQ(result[1].count[g], result[0].count[g]) << where;
      const auto begin = [&](int p) { return groups[p][g].begin() + 64; };
      ASSERT_TRUE(std::equal(begin(1), begin(1) + result[1].count[g], begin(0))) << where;
    }
    stops += result[0].stop != 0;
  }
  EXPECT_GT(stops, 100);  // runs that end on a removal as well as runs that reach the end
}

INSTANTIATE_TEST_SUITE_P(Kernel, EveryPath,
                         ::testing::Values(SimdPath::Scalar, SimdPath::Avx2, SimdPath::Avx512,
                                           SimdPath::Simd128),
                         [](const ::testing::TestParamInfo<SimdPath>& param) {
                           return std::string(PassPathName(param.param));
                         });

}  // namespace
}  // namespace trel
