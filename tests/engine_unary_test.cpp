#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "engine/unary.h"
#include "tests/range_error.h"

namespace trel {
namespace {

std::optional<Word> Expect(const char* w) {
  return w ? std::optional<Word>(w) : std::nullopt;
}

const WordSettings kAz{"a", "z", false};

TEST(ApplyUnary, EveryCodeOnTheSampleWords) {
  // One row per code; the columns are the words abc, cba, bab, a and the empty word.
  // nullptr: the code fails with the range error on that word.
  struct Row {
    unsigned code;
    const char* results[5];
  };
  const char* const words[5] = {"abc", "cba", "bab", "a", ""};
  const Row rows[] = {
      {0, {"cba", "abc", "bab", "a", ""}},
      {1, {"zyx", "xyz", "yzy", "z", ""}},
      {2, {"xyz", "zyx", "yzy", "z", ""}},
      {3, {"aabcc", "ccbaa", "bbabb", "aaa", nullptr}},
      {4, {"zabcx", "xcbaz", "ybaby", "zaz", nullptr}},
      {5, {"cabca", "acbac", "bbabb", "aaa", nullptr}},
      {6, {"xabcz", "zcbax", "ybaby", "zaz", nullptr}},
      {7, {"acbac", "cabca", "bbabb", "aaa", nullptr}},
      {8, {"zaabcza", "zacbaza", "zababza", "zaaza", "zaza"}},
      {9, {"azabcaz", "azcbaaz", "azbabaz", "azaaz", "azaz"}},
      {10, {"zabcz", "zcbaz", "zbabz", "zaz", "zz"}},
      {11, {"aabca", "acbaa", "ababa", "aaa", "aa"}},
      {15, {"zxxyzzx", "xxzyxzz", "yyyzyyy", "zzzzz", nullptr}},
      {16, {"zzxyzxx", "xzzyxxz", "yyyzyyy", "zzzzz", nullptr}},
      {17, {"caabcca", "aacbacc", "bbbabbb", "aaaaa", nullptr}},
      {18, {"ccabcaa", "accbaac", "bbbabbb", "aaaaa", nullptr}},
      {19, {"aabccaacc", "caacbaa", "bbabbbbbb", "aaaaaaa", nullptr}},
      {20, {"accabcc", "ccbaaccaa", "bbabbbbbb", "aaaaaaa", nullptr}},
      {21, {"aacc", "caca", "bbbb", "aaaa", nullptr}},
      {22, {"acac", "ccaa", "bbbb", "aaaa", nullptr}},
      // Shortening leaves words of up to three letters as they are.
      {12, {"abc", "cba", "bab", "a", ""}},
      {13, {"abc", "cba", "bab", "a", ""}},
      {14, {"abc", "cba", "bab", "a", ""}},
      // Codes outside 0..22 return the word unchanged.
      {23, {"abc", "cba", "bab", "a", ""}},
      {1000, {"abc", "cba", "bab", "a", ""}},
      {std::numeric_limits<unsigned>::max(), {"abc", "cba", "bab", "a", ""}},
  };
  for (const Row& r : rows) {
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(Attempt([&] { return ApplyUnary(words[k], r.code, kAz); }), Expect(r.results[k]))
          << "code " << r.code << " on \"" << words[k] << '"';
    }
  }
}

TEST(ApplyUnary, DigitAlphabet) {
  const WordSettings digits{"0", "9", false};
  struct Row {
    unsigned code;
    const char* result;
  };
  const Row rows[] = {
      {1, "9864"},     {2, "4689"},    {4, "901354"},  {6, "401359"},    {8, "90013590"},
      {9, "09013509"}, {10, "901359"}, {11, "001350"}, {15, "94468994"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ApplyUnary("0135", r.code, digits), r.result) << "code " << r.code;
  }
}

TEST(ApplyUnary, LettersCompareAsSignedBytes) {
  // '#' stands for the letter \xE1 (value -31), which orders before 'a' (97).
  const auto w = [](std::string t) {
    for (char& c : t) {
      if (c == '#') c = '\xE1';
    }
    return t;
  };
  struct Row {
    unsigned code;
    const char* word;
    const char* result;
  };
  const Row rows[] = {
      {17, "#a", "a##aa#"},
      {18, "#a", "aa#a##"},
      {19, "#a", "##aa##aa"},
      {20, "#a", "#aa#aa"},
      {21, "#a", "##aa"},
      {22, "#a", "#a#a"},
      {17, "a#", "##a#aa"},
      {21, "a#", "a#a#"},
      {22, "a#", "aa##"},
      // A letter outside the alphabet is mirrored by the same formula.
      {1, "#a", "\xFAz"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ApplyUnary(w(r.word), r.code, kAz), w(r.result))
        << "code " << r.code << " " << r.word;
  }
  EXPECT_EQ(ApplyUnary("a0", 1, kAz), "z\xAB");
}

TEST(ApplyUnary, EmptyOrLongAlfaAndOmega) {
  struct Row {
    unsigned code;
    const char* alfa;
    const char* omega;
    const char* word;
    const char* result;  // nullptr: range error
  };
  const Row rows[] = {
      // Codes that mirror letters fail on any word they mirror.
      {1, "", "z", "abc", nullptr},
      {2, "", "z", "abc", nullptr},
      {4, "", "z", "abc", nullptr},
      {6, "", "z", "abc", nullptr},
      {15, "", "z", "abc", nullptr},
      {16, "", "z", "abc", nullptr},
      {1, "a", "", "abc", nullptr},
      {2, "a", "", "abc", nullptr},
      {4, "a", "", "abc", nullptr},
      {6, "a", "", "abc", nullptr},
      {15, "a", "", "abc", nullptr},
      {16, "a", "", "abc", nullptr},
      // ... but the empty word has no letter to mirror.
      {1, "", "z", "", ""},
      {2, "", "z", "", ""},
      {1, "a", "", "", ""},
      {2, "a", "", "", ""},
      // The frames insert the empty text.
      {8, "", "z", "abc", "zabcz"},
      {9, "", "z", "abc", "zabcz"},
      {10, "", "z", "abc", "zabcz"},
      {11, "", "z", "abc", "abc"},
      {8, "a", "", "abc", "aabca"},
      {9, "a", "", "abc", "aabca"},
      {10, "a", "", "abc", "abc"},
      {11, "a", "", "abc", "aabca"},
      {8, "", "z", "", "zz"},
      {11, "", "z", "", ""},
      {10, "", "", "", ""},
      // Codes that read no bound do not care.
      {0, "", "", "abc", "cba"},
      {3, "", "", "abc", "aabcc"},
      {5, "", "", "abc", "cabca"},
      {7, "", "", "abc", "acbac"},
      {17, "", "", "abc", "caabcca"},
      {19, "", "", "abc", "aabccaacc"},
      {21, "", "", "abc", "aacc"},
      {14, "", "", "abab", "ab"},
      // The frames insert the whole texts; the dual uses their first letters only.
      {8, "ab", "yz", "c", "yzabcyzab"},
      {10, "ab", "yz", "c", "yzcyz"},
      {1, "ab", "zy", "c", "x"},
  };
  for (const Row& r : rows) {
    const WordSettings s{r.alfa, r.omega, false};
    EXPECT_EQ(Attempt([&] { return ApplyUnary(r.word, r.code, s); }), Expect(r.result))
        << "code " << r.code << " on \"" << r.word << "\" alfa \"" << r.alfa << "\" omega \""
        << r.omega << '"';
  }
}

}  // namespace
}  // namespace trel
