/*
 * Tests ApplyUnary, which turns a word and a UnaryOp code into a new word, against fixed tables.
 * The tables cover every code on five sample words over a..z, a few codes over the digits 0..9,
 * bytes above 0x7F that order as negative signed values, and empty or multi-letter alfa and omega.
 * Each row holds the expected output, or nullptr where the call must end in the range error. One
 * loop per table runs the calls and compares.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "engine/unary.h"
#include "tests/range_error.h"

namespace trel {
namespace {

// Bounds 97 and 122 give a letter c the dual 219 - c: b, 98, becomes y, 121, which is why D turns
// bab into yzy.
const WordSettings kAz{"a", "z", false};

TEST(ApplyUnary, EveryCodeOnTheSampleWords) {
  // One row per code; the columns are the words abc, cba, bab, a and the empty word.
  // nullptr: the code fails with the range error on that word.
  struct Row {
    UnaryOp code;
    // Indexed like words: results[k] is the expected output on words[k], or nullptr for the range
    // error.
    const char* results[5];
  };
  const char* const words[5] = {"abc", "cba", "bab", "a", ""};
  // The frame rows follow the bounds: Js gives omega + alfa + word + omega + alfa and Jp gives
  // alfa + omega + word + alfa + omega, so even the empty word becomes zaza and azaz.
  const Row rows[] = {
      {UnaryOp::E, {"cba", "abc", "bab", "a", ""}},
      {UnaryOp::D, {"zyx", "xyz", "yzy", "z", ""}},
      {UnaryOp::F, {"xyz", "zyx", "yzy", "z", ""}},
      {UnaryOp::I, {"aabcc", "ccbaa", "bbabb", "aaa", nullptr}},
      {UnaryOp::K, {"zabcx", "xcbaz", "ybaby", "zaz", nullptr}},
      {UnaryOp::G, {"cabca", "acbac", "bbabb", "aaa", nullptr}},
      {UnaryOp::H, {"xabcz", "zcbax", "ybaby", "zaz", nullptr}},
      {UnaryOp::Io, {"acbac", "cabca", "bbabb", "aaa", nullptr}},
      {UnaryOp::Js, {"zaabcza", "zacbaza", "zababza", "zaaza", "zaza"}},
      {UnaryOp::Jp, {"azabcaz", "azcbaaz", "azbabaz", "azaaz", "azaz"}},
      {UnaryOp::Ks, {"zabcz", "zcbaz", "zbabz", "zaz", "zz"}},
      {UnaryOp::Kp, {"aabca", "acbaa", "ababa", "aaa", "aa"}},
      {UnaryOp::Ds, {"zxxyzzx", "xxzyxzz", "yyyzyyy", "zzzzz", nullptr}},
      {UnaryOp::Dp, {"zzxyzxx", "xzzyxxz", "yyyzyyy", "zzzzz", nullptr}},
      {UnaryOp::Es, {"caabcca", "aacbacc", "bbbabbb", "aaaaa", nullptr}},
      {UnaryOp::Ep, {"ccabcaa", "accbaac", "bbbabbb", "aaaaa", nullptr}},
      {UnaryOp::Is, {"aabccaacc", "caacbaa", "bbabbbbbb", "aaaaaaa", nullptr}},
      {UnaryOp::Ip, {"accabcc", "ccbaaccaa", "bbabbbbbb", "aaaaaaa", nullptr}},
      {UnaryOp::Qs, {"aacc", "caca", "bbbb", "aaaa", nullptr}},
      {UnaryOp::Qp, {"acac", "ccaa", "bbbb", "aaaa", nullptr}},
      // Shortening leaves words of up to three letters as they are.
      {UnaryOp::RemoveInnerPairs, {"abc", "cba", "bab", "a", ""}},
      {UnaryOp::ReverseBetweenEquals, {"abc", "cba", "bab", "a", ""}},
      {UnaryOp::Skrati, {"abc", "cba", "bab", "a", ""}},
      // Codes outside 0..22 return the word unchanged.
      {static_cast<UnaryOp>(23), {"abc", "cba", "bab", "a", ""}},
      {static_cast<UnaryOp>(1000), {"abc", "cba", "bab", "a", ""}},
      {static_cast<UnaryOp>(std::numeric_limits<unsigned>::max()), {"abc", "cba", "bab", "a", ""}},
  };
  for (const Row& r : rows) {
    for (int k = 0; k < 5; ++k) {
      // Attempt and Expect let one comparison cover both outcomes: a result string or, for
      // nullptr, the range error.
      EXPECT_EQ(Attempt([&] { return ApplyUnary(words[k], r.code, kAz); }), Expect(r.results[k]))
          << "code " << r.code << " on \"" << words[k] << '"';
    }
  }
}

TEST(ApplyUnary, DigitAlphabet) {
  // Bounds 48 and 57 sum to 105, so a digit d mirrors to 105 - d, and D maps 0, 1, 3, 5 to 9, 8,
  // 6, 4.
  const WordSettings digits{"0", "9", false};
  struct Row {
    UnaryOp code;
    const char* result;
  };
  // K frames the word with the duals of its first and last letters, 9 + 0135 + 4, and H puts them
  // the other way round, 4 + 0135 + 9.
  const Row rows[] = {
      {UnaryOp::D, "9864"},    {UnaryOp::F, "4689"},      {UnaryOp::K, "901354"},
      {UnaryOp::H, "401359"},  {UnaryOp::Js, "90013590"}, {UnaryOp::Jp, "09013509"},
      {UnaryOp::Ks, "901359"}, {UnaryOp::Kp, "001350"},   {UnaryOp::Ds, "94468994"},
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
    UnaryOp code;
    const char* word;
    const char* result;
  };
  // In the D row \xE1 counts -31, so its dual is 219 + 31 = 250, the byte \xFA.
  const Row rows[] = {
      {UnaryOp::Es, "#a", "a##aa#"},
      {UnaryOp::Ep, "#a", "aa#a##"},
      {UnaryOp::Is, "#a", "##aa##aa"},
      {UnaryOp::Ip, "#a", "#aa#aa"},
      {UnaryOp::Qs, "#a", "##aa"},
      {UnaryOp::Qp, "#a", "#a#a"},
      {UnaryOp::Es, "a#", "##a#aa"},
      {UnaryOp::Qs, "a#", "a#a#"},
      {UnaryOp::Qp, "a#", "aa##"},
      // A letter outside the alphabet is mirrored by the same formula.
      {UnaryOp::D, "#a", "\xFAz"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ApplyUnary(w(r.word), r.code, kAz), w(r.result))
        << "code " << r.code << " " << r.word;
  }
  // '0' is 48, outside a..z, and 219 - 48 = 171 is the byte \xAB.
  EXPECT_EQ(ApplyUnary("a0", UnaryOp::D, kAz), "z\xAB");
}

TEST(ApplyUnary, EmptyOrLongAlfaAndOmega) {
  struct Row {
    UnaryOp code;
    const char* alfa;
    const char* omega;
    const char* word;
    const char* result;  // nullptr: range error
  };
  // The frame codes only concatenate the bound texts, so an empty alfa turns Js on abc into z +
  // abc + z. D with ab and zy reads only a and z and mirrors c, 99, to 219 - 99 = 120, which is x.
  const Row rows[] = {
      // Codes that mirror letters fail on any word they mirror.
      {UnaryOp::D, "", "z", "abc", nullptr},
      {UnaryOp::F, "", "z", "abc", nullptr},
      {UnaryOp::K, "", "z", "abc", nullptr},
      {UnaryOp::H, "", "z", "abc", nullptr},
      {UnaryOp::Ds, "", "z", "abc", nullptr},
      {UnaryOp::Dp, "", "z", "abc", nullptr},
      {UnaryOp::D, "a", "", "abc", nullptr},
      {UnaryOp::F, "a", "", "abc", nullptr},
      {UnaryOp::K, "a", "", "abc", nullptr},
      {UnaryOp::H, "a", "", "abc", nullptr},
      {UnaryOp::Ds, "a", "", "abc", nullptr},
      {UnaryOp::Dp, "a", "", "abc", nullptr},
      // ... but the empty word has no letter to mirror.
      {UnaryOp::D, "", "z", "", ""},
      {UnaryOp::F, "", "z", "", ""},
      {UnaryOp::D, "a", "", "", ""},
      {UnaryOp::F, "a", "", "", ""},
      // The frames insert the empty text.
      {UnaryOp::Js, "", "z", "abc", "zabcz"},
      {UnaryOp::Jp, "", "z", "abc", "zabcz"},
      {UnaryOp::Ks, "", "z", "abc", "zabcz"},
      {UnaryOp::Kp, "", "z", "abc", "abc"},
      {UnaryOp::Js, "a", "", "abc", "aabca"},
      {UnaryOp::Jp, "a", "", "abc", "aabca"},
      {UnaryOp::Ks, "a", "", "abc", "abc"},
      {UnaryOp::Kp, "a", "", "abc", "aabca"},
      {UnaryOp::Js, "", "z", "", "zz"},
      {UnaryOp::Kp, "", "z", "", ""},
      {UnaryOp::Ks, "", "", "", ""},
      // Codes that read no bound do not care.
      {UnaryOp::E, "", "", "abc", "cba"},
      {UnaryOp::I, "", "", "abc", "aabcc"},
      {UnaryOp::G, "", "", "abc", "cabca"},
      {UnaryOp::Io, "", "", "abc", "acbac"},
      {UnaryOp::Es, "", "", "abc", "caabcca"},
      {UnaryOp::Is, "", "", "abc", "aabccaacc"},
      {UnaryOp::Qs, "", "", "abc", "aacc"},
      {UnaryOp::Skrati, "", "", "abab", "ab"},
      // The frames insert the whole texts; the dual uses their first letters only.
      {UnaryOp::Js, "ab", "yz", "c", "yzabcyzab"},
      {UnaryOp::Ks, "ab", "yz", "c", "yzcyz"},
      {UnaryOp::D, "ab", "zy", "c", "x"},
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
