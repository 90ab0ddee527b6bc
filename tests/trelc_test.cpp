#include "cli/trelc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace trel::cli {
namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome RunWith(std::vector<std::string> args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = Run(args, in, out, err);
  return {status, out.str(), err.str()};
}

TEST(Trelc, SingleDefinition) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"--aa", "0", "--skrati", "0", "e(.(1,2))", "abc", "de"}, "edcba\n"},
      {{"--aa", "0", "--skrati", "0", "i(1)", "abc"}, "aabcc\n"},
      {{"i(1)", "abc"}, "AbC\n"},  // both options on by default
      {{"--alfa", "0", "--omega", "9", "--aa", "0", "--skrati", "0", "d(1)", "0123"}, "9876\n"},
      {{"e(1)"}, "\n"},  // missing arguments are empty
      {{"--aa", "0", "--skrati", "0", "--", "--", "x"}, "--\n"},
      // Options come first; after the definition everything is an argument.
      {{"--aa", "0", "--skrati", "0", ".(1,2)", "ab", "--log"}, "ab--log\n"},
      {{"--aa", "0", "--skrati", "0", ".(1,2)", "ab", "--"}, "ab--\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunWith(c.args);
    EXPECT_EQ(o.status, 0) << c.args.back();
    EXPECT_EQ(o.out, c.out) << c.args.back();
    EXPECT_EQ(o.err, "");
  }
}

TEST(Trelc, LogGoesToStandardErrorAlsoBeforeAFailure) {
  Outcome o = RunWith({"--aa", "0", "--skrati", "0", "--log", "e(e(1))", "abc"});
  EXPECT_EQ(o.out, "abc\n");
  EXPECT_EQ(o.err, "(e(cba)\n(abc\n");

  o = RunWith({"--aa", "0", "--skrati", "0", "--log", "k(e(2))", "abc"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "(k()\nRange check error\n");
}

TEST(Trelc, Measures) {
  Outcome o = RunWith({"--aa", "0", "--measures", "abc"});
  EXPECT_EQ(o.out,
            "HalfMinus=-1 HalfPlus=1 AlternatingSum=0 EndSpan=2 EndClass=AA ExpandedLength=3 "
            "V=a, -1, 1, c\n");
  // The slot's notation: with aa on the word is measured expanded, and V uses the expansion.
  o = RunWith({"--measures", "aBc"});
  EXPECT_EQ(o.out,
            "HalfMinus=-2 HalfPlus=0 AlternatingSum=-2 EndSpan=2 EndClass=AA ExpandedLength=4 "
            "V=a, -2, 0, c\n");
  o = RunWith({"--measures", ""});
  EXPECT_EQ(o.out,
            "HalfMinus=0 HalfPlus=0 AlternatingSum=0 EndSpan=0 EndClass=-- ExpandedLength=0\n");
  o = RunWith({"--omega", "", "--measures", "a"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "Range check error\n");
}

TEST(Trelc, BatchGivesOneLinePerInputLine) {
  const Outcome o = RunWith({"--aa", "0", "--skrati", "0", "--batch"},
                            "e(.(1,2))\tabc\tde\nk(1)\n\n.(1,2)\ta\tb\tc\td\te\tf\tg\n1\tx");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "edcba\n! Range check error\n\n! more than six arguments\nx\n");

  // A dual can map a byte onto a line break; such a result cannot stay one line.
  const Outcome lf = RunWith({"--aa", "0", "--skrati", "0", "--batch"}, "d(1)\t\xD1x\ne(1)\tab\n");
  EXPECT_EQ(lf.out, "! the result holds a line break\nba\n");

  const Outcome m = RunWith({"--aa", "0", "--batch", "--measures"}, "ab\n\n");
  EXPECT_EQ(m.out,
            "HalfMinus=-1 HalfPlus=0 AlternatingSum=-1 EndSpan=1 EndClass=AA ExpandedLength=2 "
            "V=a, -1, 0, b\n"
            "HalfMinus=0 HalfPlus=0 AlternatingSum=0 EndSpan=0 EndClass=-- ExpandedLength=0\n");
}

TEST(Trelc, BadUsageExitsWithTwo) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--aa", "2", "e(1)"},
      {"--skrati"},
      {"--alfa", "ab", "e(1)"},
      {"--frobnicate", "e(1)"},
      {"--measures"},
      {"--measures", "a", "b"},
      {"--batch", "e(1)"},
      {"--batch", "--log"},
      {"d", "1", "2", "3", "4", "5", "6", "7"},
  };
  for (const auto& args : bad) {
    const Outcome o = RunWith(args);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("usage: trelc"), std::string::npos);
  }
}

// The real program: exit statuses and bytes passing through a pipe unchanged.
TEST(TrelcProgram, LongWordPassesThroughBatchIntact) {
  const auto dir = std::filesystem::temp_directory_path() / "trelc_test";
  std::filesystem::create_directories(dir);
  std::string word;
  for (int i = 0; i < 200000; ++i) word += static_cast<char>('a' + (i * 7) % 26);
  word += "\xE8\x9A";  // code page 1250 letters are bytes like any other
  {
    std::ofstream in(dir / "in.txt", std::ios::binary);
    in << "1\t" << word << "\ne(\n";
  }
  const std::string cmd = std::string(TRELC_PATH) + " --aa 0 --skrati 0 --batch < " +
                          (dir / "in.txt").string() + " > " + (dir / "out.txt").string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream out(dir / "out.txt", std::ios::binary);
  const std::string got((std::istreambuf_iterator<char>(out)), {});
  EXPECT_EQ(got, word + "\ne(\n");

  const std::string fail = std::string(TRELC_PATH) + " 'k(1)' 2>/dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(fail.c_str())), 1);
  const std::string usage = std::string(TRELC_PATH) + " --aa 5 x 2>/dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(usage.c_str())), 2);
  // Output that cannot be written is no success.
  for (const char* mode : {" 'e(1)' abc", " --measures abc", " --batch"}) {
    const std::string full =
        "echo 'e(1)' | " + std::string(TRELC_PATH) + mode + " > /dev/full 2>/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(full.c_str())), 1) << mode;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace trel::cli
