/*
 * Tests ApplyBinary, which selects one of thirteen two-word operations by a code from 0 to 12 and
 * gives the empty word for any other code. A table of small words fixes every code's result under
 * the alphabet a..z. Further tests cover which codes fail with an empty alfa or omega or an empty
 * operand, and check SerialRepeat and ParallelRepeat against repeated joins on random words. The
 * last test shows that the multiplications (codes 11 and 12) report progress to a JobScope and
 * stop when asked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "engine/binary.h"
#include "engine/job.h"
#include "engine/unary.h"
#include "tests/range_error.h"

namespace trel {
namespace {

// The alphabet a..z with the third WordSettings flag off, used wherever a test does not vary the
// bounds.
const WordSettings kAz{"a", "z", false};

struct Row {
  unsigned code;
  const char* a;
  const char* b;
  std::string result;
};

std::string Letters(std::size_t n, char c) {
  return std::string(n, c);
}

// '#' in the rows stands for the letter \xE1.
std::string Accented(std::string t) {
  std::replace(t.begin(), t.end(), '#', '\xE1');
  return t;
}

// Each row holds a code, two operands and the expected word. As the Joins test confirms, code 0
// concatenates, code 1 is SerialJoin and code 2 is ParallelJoin.
const Row kRows[] = {
    {0, "a", "b", "ab"},
    {1, "a", "b", "aaababbb"},
    {2, "a", "b", "bbaabbaa"},
    {3, "a", "b", "bbzazzbbzz"},
    {4, "a", "b", "zzzazbzbbb"},
    {5, "a", "b", "bbbbzazzbbzzazaaybyyaayyyy"},
    {6, "a", "b", "yyzzzazbzbbbybyyybyayaaabb"},
    {7, "a", "b", "aaaaaaababbbabaabbbbaabbbb"},
    {8, "a", "b", "bbbbaaaabbaababbbbbabaaaaa"},
    {9, "a", "b", "bbbbzazzbbzzazaaybyyaayyyy"},
    {10, "a", "b", "yyzzzazbzbbbybyyybyayaaabb"},
    {11, "a", "b", "aaaaaababbbbbb"},
    {12, "a", "b", "bbaaaaabbbbbaa"},
    {0, "ab", "c", "abc"},
    {1, "ab", "c", "aaabcbccc"},
    {2, "ab", "c", "ccabbccbb"},
    {3, "ab", "c", "cczabyyccyy"},
    {4, "ab", "c", "zzzabycyccc"},
    {5, "ab", "c", "cccczabyyccyyayaaxcxxaabxxxx"},
    {6, "ab", "c", "xxzzzabycycccxcxxxcxaxabbbcc"},
    {7, "ab", "c", "bbbbbabacacccacaaccccaabcccc"},
    {8, "ab", "c", "ccccbabaaccaacacccccacabbbbb"},
    {9, "ab", "c", "ccccyabzzcczzazaaxcxxaabxxxx"},
    {10, "ab", "c", "xxyyyabzczcccxcxxxcxaxabbbcc"},
    {11, "ab", "c", "aaaabbcb" + Letters(19, 'c')},
    {12, "ab", "c", "ccababbcccccbb"},
    {0, "ab", "cd", "abcd"},
    {1, "ab", "cd", "aaabcbcddd"},
    {2, "ab", "cd", "ccabbccdbb"},
    {3, "ab", "cd", "cczabyyccdyy"},
    {4, "ab", "cd", "zzzabycycddd"},
    // HalfMinus(bca) is 1: Qs(bca) joined with SerialRepeat(d, 1), eleven letters d.
    {11, "bca", "d", "bbbabada" + Letters(13, 'd')},
    // HalfPlus(bca) is 0: Qp(bca) joined with Qp(d).
    {12, "bca", "d", "ddbbaaadddddaa"},
    // HalfPlus(ba) is -1: the repeated word is Ip(cd) = cddcdd, joined on once.
    {12, "ba", "cd", std::string("ccbbaaac") + "cccdcdcdcddcdddd" + "aa"},
    // The end letters compare as unsigned bytes: # (\xE1) orders after a.
    {1, "#", "a", "aa##aa##"},
    {2, "#", "a", "###a#aaa"},
    // Codes outside 0..12 give the empty word.
    {13, "ab", "c", ""},
    {1000, "ab", "c", ""},
};

TEST(ApplyBinary, Table) {
  for (const Row& r : kRows) {
    EXPECT_EQ(ApplyBinary(Accented(r.a), Accented(r.b), r.code, kAz), Accented(r.result))
        << "code " << r.code << " on \"" << r.a << "\", \"" << r.b << '"';
  }
}

TEST(ApplyBinary, EmptyAlfaOrOmegaFailsExactlyTheCodesThatMirror) {
  // K and H take duals, G does not; the joins and the multiplications read no bound.
  const auto mirrors = [](unsigned code) {
    // This selects codes 3 to 6, 9 and 10. Codes 0, 1, 2, 7, 8, 11 and 12 must give the same word
    // as under a..z, which shows they never read a bound.
    return code >= 3 && code <= 10 && code != 7 && code != 8;
  };
  for (const WordSettings& s : {WordSettings{"", "z", false}, WordSettings{"a", "", false}}) {
    for (const Row& r : kRows) {
      // The rows with codes 13 and 1000 give the empty word whatever the bounds, so they prove
      // nothing here.
      if (r.code > 12) continue;
      const std::optional<Word> expected =
          mirrors(r.code) ? std::nullopt : std::optional<Word>(Accented(r.result));
      EXPECT_EQ(Attempt([&] { return ApplyBinary(Accented(r.a), Accented(r.b), r.code, s); }),
                expected)
          << "code " << r.code << " on \"" << r.a << "\", \"" << r.b << "\" alfa \"" << s.alfa
          << "\" omega \"" << s.omega << '"';
    }
  }
}

TEST(ApplyBinary, EmptyOperands) {
  // Every code from 1 to 12 must fail when either operand is empty, or both are. The lines after
  // the loop show that code 0 and an out-of-range code still accept empty operands.
  for (unsigned code = 1; code <= 12; ++code) {
    for (const auto& [a, b] : {std::pair{"", "ab"}, std::pair{"ab", ""}, std::pair{"", ""}}) {
      EXPECT_EQ(Attempt([&] { return ApplyBinary(a, b, code, kAz); }), std::nullopt)
          << "code " << code << " on \"" << a << "\", \"" << b << '"';
    }
  }
  EXPECT_EQ(ApplyBinary("", "", 0, kAz), "");
  EXPECT_EQ(ApplyBinary("ab", "", 0, kAz), "ab");
  EXPECT_EQ(ApplyBinary("", "cd", 0, kAz), "cd");
  EXPECT_EQ(ApplyBinary("", "", 13, kAz), "");
}

TEST(Joins, SerialAndParallel) {
  EXPECT_EQ(SerialJoin("ab", "cd"), "aaabcbcddd");
  EXPECT_EQ(ParallelJoin("ab", "cd"), "ccabbccdbb");
  EXPECT_EQ(SerialJoin("a", "a"), "aaaaaaaa");
  EXPECT_EQ(SerialJoin("dc", "ba"), "bbdccbbacc");
  EXPECT_EQ(ParallelJoin("dc", "ba"), "dddcbcbaaa");
  EXPECT_EQ(SerialRepeat("d", 1, kAz), Letters(11, 'd'));
  EXPECT_EQ(SerialRepeat("ab", 0, kAz), "aabb");
  EXPECT_EQ(SerialRepeat("ba", -3, kAz), "baba");
  EXPECT_EQ(ParallelRepeat("ba", 0, kAz), "bbaa");
}

// The repeats are defined by recursion: Qs(w) (Qp(w)) with w joined on n times.
TEST(Joins, RepeatsMatchTheirRecursiveDefinition) {
  // A fixed seed gives the same 300 words on every run. About one letter in six is any byte from 1
  // to 255, so letters outside a..z, and bytes that compare above them, are covered; byte 0 never
  // occurs.
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::uniform_int_distribution<int> anyByte(1, 255);
  std::uniform_int_distribution<std::size_t> length(1, 6);
  std::uniform_int_distribution<int> kind(0, 5);
  for (int k = 0; k < 300; ++k) {
    Word w;
    for (std::size_t n = length(rng); n > 0; --n) {
      w += static_cast<char>(kind(rng) == 0 ? anyByte(rng) : letter(rng));
    }
    // Codes 21 and 22 give the n = 0 values Qs(w) and Qp(w). After each check, one more join with
    // w gives the expected value for n + 1.
    Word serial = ApplyUnary(w, 21, kAz);
    Word parallel = ApplyUnary(w, 22, kAz);
    for (long long n = 0; n <= 8; ++n) {
      ASSERT_EQ(SerialRepeat(w, n, kAz), serial) << '"' << w << "\" n=" << n;
      ASSERT_EQ(ParallelRepeat(w, n, kAz), parallel) << '"' << w << "\" n=" << n;
      serial = SerialJoin(serial, w);
      parallel = ParallelJoin(parallel, w);
    }
  }
}

// A multiplication reports its joins as it goes and ends with StoppedError once asked to stop,
// whether the request came before it started or from its own progress report.
TEST(Multiplication, StopsOnRequestAndReportsProgress) {
  Word a, b;
  // Word a is 4000 letters long, which makes the multiplication long enough to report several
  // times.
  for (int k = 0; k < 1000; ++k) a += "aazz";  // some 25,000 joins
  for (int k = 0; k < 10; ++k) b += "abcdefghijklmnopqrstuvwxyz";
  for (const unsigned code : {11u, 12u}) {
    const Word whole = ApplyBinary(a, b, code, kAz);
    std::vector<std::pair<std::size_t, std::size_t>> reports;
    std::stop_source run;
    {
      // While this scope lasts, ApplyBinary runs under this token and sends its progress to this
      // callback.
      JobScope job(run.get_token(), [&](Stage stage, std::size_t done, std::size_t total) {
        EXPECT_EQ(stage, Stage::Multiplication);
        reports.emplace_back(done, total);
      });
      // Reporting progress must not change the result computed with no job.
      EXPECT_EQ(ApplyBinary(a, b, code, kAz), whole);
    }
    // At least three reports are needed, the first with nothing done. The done counts rise
    // strictly and never pass the total.
    ASSERT_GE(reports.size(), 3u) << code;
    EXPECT_EQ(reports.front().first, 0u);
    for (std::size_t k = 1; k < reports.size(); ++k) {
      EXPECT_GT(reports[k].first, reports[k - 1].first);
      EXPECT_LE(reports[k].first, reports[k].second);
    }

    std::stop_source stopped;
    // A stop requested before the call starts must still end it with StoppedError.
    stopped.request_stop();
    {
      JobScope job(stopped.get_token());
      EXPECT_THROW(ApplyBinary(a, b, code, kAz), StoppedError) << code;
    }

    std::stop_source later;
    std::size_t seen = 0;
    {
      JobScope job(later.get_token(), [&](Stage, std::size_t, std::size_t) {
        // The stop is requested from inside the second report. The check after the scope, seen ==
        // 2, shows no report came after it.
        if (++seen == 2) later.request_stop();
      });
      EXPECT_THROW(ApplyBinary(a, b, code, kAz), StoppedError) << code;
    }
    EXPECT_EQ(seen, 2u);
  }
}

}  // namespace
}  // namespace trel
