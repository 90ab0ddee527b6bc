/*
 * Tests the letter primitives. DualLetter mirrors a byte through the first bytes of alfa and
 * omega, and IsDigitLetter and IsLowerLetter classify whole texts. ExpandNotation and
 * CompactNotation convert between full notation and a compact one in which an upper-case letter
 * stands for a doubled lower-case letter. FilterToAlphabet and WithinAlphabet keep or check the
 * letters inside the alphabet. Tables pin single cases, while loops over all 256 bytes or random
 * words check that two duals, or a compact-then-expand round trip, return the input.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "engine/word.h"
#include "tests/range_error.h"

namespace trel {
namespace {

// Compact notation stays off unless a row passes aa.
WordSettings Alphabet(const char* alfa, const char* omega, bool aa = false) {
  return WordSettings{alfa, omega, aa};
}

TEST(DualLetter, MirrorsTheLetterWithinTheAlphabet) {
  struct Row {
    const char* alfa;
    const char* omega;
    char letter;
    char dual;
  };
  // The rows fit dual = alfa + omega - letter: in 0..9, 48 + 57 - 51 = 54 turns 3 into 6, and the
  // middle letter c of a..e maps to itself.
  const Row rows[] = {
      {"a", "z", 'a', 'z'},
      {"a", "z", 'z', 'a'},
      {"a", "z", 'm', 'n'},
      {"a", "z", 'n', 'm'},
      {"a", "z", 'b', 'y'},
      {"0", "9", '0', '9'},
      {"0", "9", '1', '8'},
      {"0", "9", '2', '7'},
      {"0", "9", '3', '6'},
      {"0", "9", '4', '5'},
      {"a", "e", 'c', 'c'},
      {"a", "y", 'm', 'm'},
      // Outside the alphabet the same formula applies, truncated to a byte.
      {"a", "z", '0', '\xAB'},
      {"a", "z", '\xAB', '0'},
      {"0", "9", 'a', '\x08'},
      // Only the first letter of alfa and omega counts.
      {"abc", "zyx", 'a', 'z'},
  };
  // Outside the alphabet the value wraps to a byte: 0 in a..z gives 219 - 48 = 171, which is \xAB,
  // and a in 0..9 gives 105 - 97 = 8.
  for (const Row& r : rows) {
    EXPECT_EQ(DualLetter(r.letter, Alphabet(r.alfa, r.omega)), r.dual)
        << r.alfa << ".." << r.omega << " letter " << r.letter;
  }
}

TEST(DualLetter, TwiceGivesEveryByteBack) {
  // Reversed bounds z..a and the one-letter alphabet 5..5 must also give every byte back after two
  // duals.
  const WordSettings alphabets[] = {Alphabet("a", "z"), Alphabet("0", "9"), Alphabet("a", "e"),
                                    Alphabet("a", "y"), Alphabet("z", "a"), Alphabet("5", "5")};
  for (const WordSettings& s : alphabets) {
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      EXPECT_EQ(DualLetter(DualLetter(c, s), s), c) << s.alfa << ".." << s.omega << " byte " << b;
    }
  }
}

TEST(DualLetter, FailsWithEmptyAlfaOrOmega) {
  // Either bound being empty must end in the range error, seen as std::nullopt from Attempt.
  EXPECT_EQ(Attempt([] { return Word(1, DualLetter('a', Alphabet("", "z"))); }), std::nullopt);
  EXPECT_EQ(Attempt([] { return Word(1, DualLetter('a', Alphabet("a", ""))); }), std::nullopt);
}

TEST(LetterClass, ComparesWholeTextsByUnsignedBytes) {
  struct Row {
    const char* text;
    bool digit;
    bool lower;
  };
  // The whole text is compared as unsigned bytes: 5x lies between 0 and 9 but 9x sorts after 9, za
  // after z, and \xE1, 225, after every lower-case letter.
  const Row rows[] = {
      {"", false, false},     {"0", true, false},     {"5", true, false},  {"9", true, false},
      {"/", false, false},    {":", false, false},    {"5x", true, false}, {"9x", false, false},
      {"a", false, true},     {"z", false, true},     {"m", false, true},  {"A", false, false},
      {"`", false, false},    {"{", false, false},    {"ab", false, true}, {"za", false, false},
      {"\xE1", false, false}, {"\x9A", false, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(IsDigitLetter(r.text), r.digit) << '"' << r.text << '"';
    EXPECT_EQ(IsLowerLetter(r.text), r.lower) << '"' << r.text << '"';
  }
}

TEST(Notation, ExpandAndCompact) {
  struct Row {
    const char* compact;
    const char* full;
  };
  // An upper-case A..Z expands to two copies of its lower-case letter; @, [ and bytes above 0x7F
  // pass through.
  const Row expand[] = {
      {"", ""},        {"Aa", "aaa"}, {"0A", "0aa"},    {"Z", "zz"},
      {"aBc", "abbc"}, {"@[", "@["},  {"\xC1", "\xC1"}, {"\x8A\x8A", "\x8A\x8A"},
  };
  for (const Row& r : expand) EXPECT_EQ(ExpandNotation(r.compact), r.full) << r.compact;

  // Compacting pairs equal lower-case letters from the left, so aaaaa becomes AAa rather than aAA,
  // and upper-case bytes already in the text stay as they are.
  const Row compact[] = {
      {"", ""},     {"Aa", "aaa"},  {"AA", "aaaa"},   {"bAab", "baaab"},        {"AbC", "aabcc"},
      {"Z", "zz"},  {"00", "00"},   {"AA", "AA"},     {"\xE1\xE1", "\xE1\xE1"}, {"``", "``"},
      {"{{", "{{"}, {"aba", "aba"}, {"AAa", "aaaaa"},
  };
  for (const Row& r : compact) EXPECT_EQ(CompactNotation(r.full), r.compact) << r.full;

  // The one compact form of a word's full notation.
  EXPECT_EQ(CompactNotation(ExpandNotation("aA")), "Aa");
  EXPECT_EQ(CompactNotation(ExpandNotation("Aa")), "Aa");
}

TEST(Notation, ExpandingTheCompactFormGivesTheWordBack) {
  // Few distinct letters so that runs of equal letters are common; no byte "A".."Z".
  const std::string letters = "aabbz0\xE1{`";
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
  std::uniform_int_distribution<std::size_t> length(0, 12);
  for (int k = 0; k < 3000; ++k) {
    Word w;
    for (std::size_t n = length(rng); n > 0; --n) w += letters[pick(rng)];
    // The round trip needs words without A..Z bytes: AA compacts to AA but expands to aaaa.
    EXPECT_EQ(ExpandNotation(CompactNotation(w)), w);
  }
}

TEST(FilterToAlphabet, KeepsOnlyLettersOfTheAlphabet) {
  struct Row {
    const char* text;
    const char* alfa;
    const char* omega;
    bool aa;
    const char* expected;  // nullptr: range error
  };
  // With aa on, a letter also stays when its lower-case form lies in range: in a..f, F stays
  // through f while G goes. With aa off, only a and b stay.
  const Row rows[] = {
      {"abGFz9", "a", "f", true, "abF"},
      {"abGFz9", "a", "f", false, "ab"},
      {"a1B2", "0", "9", true, "12"},
      {"a1B2", "0", "9", false, "12"},
      {"", "", "z", true, ""},
      {"", "a", "", false, ""},
      {"AZaz", "A", "Z", false, "AZ"},
      {"xyz", "z", "a", true, ""},
      // Code page 1250 lower-case forms of accented capitals: Á -> á, Š -> š, Ł -> ł.
      {"\xC1\xE1\xD7", "\xE0", "\xFE", true, "\xC1\xE1"},
      {"\xC1\xE1\xD7", "\xE0", "\xFE", false, "\xE1"},
      {"\x8A", "\x9A", "\x9A", true, "\x8A"},
      {"\x8A", "\x9A", "\x9A", false, ""},
      {"\xA3", "\xB3", "\xB3", true, "\xA3"},
      // alfa's letter is read for every letter, omega's only once a value reaches alfa's.
      {"a", "", "z", false, nullptr},
      {"0", "a", "", true, ""},
      {"b", "a", "", true, nullptr},
      {"B", "a", "", true, nullptr},
  };
  for (const Row& r : rows) {
    const WordSettings s = Alphabet(r.alfa, r.omega, r.aa);
    EXPECT_EQ(Attempt([&] { return FilterToAlphabet(r.text, s); }), Expect(r.expected))
        << '"' << r.text << "\" " << r.alfa << ".." << r.omega << " aa=" << r.aa;
    // WithinAlphabet must hold exactly when the filter removed nothing, and must throw wherever
    // filtering throws.
    if (r.expected) {
      EXPECT_EQ(WithinAlphabet(r.text, s), std::string_view(r.expected) == r.text) << r.text;
    } else {
      EXPECT_THROW(WithinAlphabet(r.text, s), RangeError) << r.text;
    }
  }
}

// Every byte against the rule itself, for bounds in each class and across the signed boundary:
// a letter stays when its value, or with compact notation its lower-case form's, lies in
// [alfa, omega].
TEST(FilterToAlphabet, EveryByteFollowsTheRule) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  // Read as signed values, \x80..\x7F spans -128 to 127 and so keeps every byte, and \xE0..\xFE
  // spans -32 to -2.
  for (const auto& [alfa, omega] : {std::pair{"a", "z"},
                                    {"0", "9"},
                                    {"c", "f"},
                                    {"\xE0", "\xFE"},
                                    {"\x80", "\x7F"},
                                    {"\x9A", "\x9A"}}) {
    for (const bool aa : {false, true}) {
      const WordSettings s = Alphabet(alfa, omega, aa);
      std::string expected;
      for (const char c : all) {
        const int a = LetterValue(alfa[0]);
        const int o = LetterValue(omega[0]);
        const int lower = LetterValue(Cp1250Lower(c));
        if ((a <= LetterValue(c) && LetterValue(c) <= o) || (aa && a <= lower && lower <= o)) {
          expected.push_back(c);
        }
      }
      EXPECT_EQ(FilterToAlphabet(all, s), expected) << alfa << ".." << omega << " aa=" << aa;
      // The kept bytes must all pass WithinAlphabet, and the full byte set must pass only when
      // nothing was dropped.
      EXPECT_EQ(WithinAlphabet(expected, s), true);
      EXPECT_EQ(WithinAlphabet(all, s), expected.size() == all.size());
    }
  }
}

}  // namespace
}  // namespace trel
