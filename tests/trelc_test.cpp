/*
 * Drives the trelc command line through Run with string streams and compares exit status (0
 * success, 1 failure, 2 usage), standard output and standard error byte for byte. The cases cover
 * single definitions, measures, batch lines, encodings, strict mode, jobs, progress and
 * user-function libraries. TrelcLibraryTest gives each test a fresh temporary folder, in which the
 * test writes names.txt and funcs.txt. The TrelcProgram tests instead start the built binary at
 * TRELC_PATH, through the shell or through Child with posix_spawn, to check what only a real
 * process shows: pipes, signals, locale, a full device and the working directory.
 */
#include "cli/trelc.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/operations.h"
#include "functions/cp1250.h"

namespace trel::cli {
namespace {

// What one Run call leaves behind: its exit status and the whole text of each of its two output
// streams.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The bytes as they are, as under the C locale, unless a test asks for UTF-8.
Outcome RunWith(std::vector<std::string> args, const std::string& input = "",
                Encoding terminal = Encoding::kCp1250) {
  // The output streams start empty, so the Outcome holds exactly what this one call wrote.
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = Run(args, in, out, err, terminal);
  return {status, out.str(), err.str()};
}

TEST(Trelc, SingleDefinition) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
    // Defaults to no error text, so a case that names none also checks that nothing was warned of.
    std::string err = "";
  };
  // In the "--" case the first "--" ends the options and the second is the definition. That
  // definition gives itself back, and "x" is an unused word.
  const Case cases[] = {
      {{"--aa", "0", "--skrati", "0", "e(.(1,2))", "abc", "de"}, "edcba\n"},
      {{"--aa", "0", "--skrati", "0", "i(1)", "abc"}, "aabcc\n"},
      {{"i(1)", "abc"}, "AbC\n"},  // both options on by default
      {{"--alfa", "0", "--omega", "9", "--aa", "0", "--skrati", "0", "d(1)", "0123"}, "9876\n"},
      // Missing arguments are empty, with a warning that one is used.
      {{"e(1)"},
       "\n",
       "trelc: warning: Argument 1 na mjestu 3 nije zadan (zadanih argumenata: 0).\n"},
      {{"--aa", "0", "--skrati", "0", "--", "--", "x"}, "--\n"},
      // Options come first; after the definition everything is an argument.
      {{"--aa", "0", "--skrati", "0", ".(1,2)", "ab", "--log"}, "ab--log\n"},
      {{"--aa", "0", "--skrati", "0", ".(1,2)", "ab", "--"}, "ab--\n"},
  };
  // The last argument labels a failure, since it is the word or definition that tells the cases
  // apart.
  for (const Case& c : cases) {
    const Outcome o = RunWith(c.args);
    EXPECT_EQ(o.status, 0) << c.args.back();
    EXPECT_EQ(o.out, c.out) << c.args.back();
    EXPECT_EQ(o.err, c.err);
  }
}

TEST(Trelc, LogGoesToStandardErrorAlsoBeforeAFailure) {
  Outcome o = RunWith({"--aa", "0", "--skrati", "0", "--log", "e(e(1))", "abc"});
  EXPECT_EQ(o.out, "abc\n");
  // With --log each step's working text goes to standard error after "(". The inner e turns abc
  // into cba, so "e(cba" is logged, then "abc" for the outer e.
  EXPECT_EQ(o.err, "(e(cba)\n(abc\n");

  // k(e(2)) with one word: the missing word 2 is warned of first, then one log line, then the
  // failure. The status is 1 and standard output stays empty.
  o = RunWith({"--aa", "0", "--skrati", "0", "--log", "k(e(2))", "abc"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err,
            "trelc: warning: Argument 2 na mjestu 5 nije zadan (zadanih argumenata: 1).\n"
            "(k()\nRange check error\n");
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
  // An empty word has no V field and shows "--" as its end class.
  o = RunWith({"--measures", ""});
  EXPECT_EQ(o.out,
            "HalfMinus=0 HalfPlus=0 AlternatingSum=0 EndSpan=0 EndClass=-- ExpandedLength=0\n");
  // An empty --omega makes measuring fail with status 1 and the same message a failing definition
  // prints.
  o = RunWith({"--omega", "", "--measures", "a"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "Range check error\n");
}

TEST(Trelc, BatchGivesOneLinePerInputLine) {
  // Five lines: a two-word result, a failing line, an empty line, a line with seven words, and a
  // last line without LF whose result still ends in one.
  const Outcome o = RunWith({"--aa", "0", "--skrati", "0", "--batch"},
                            "e(.(1,2))\tabc\tde\nk(1)\n\n.(1,2)\ta\tb\tc\td\te\tf\tg\n1\tx");
  EXPECT_EQ(o.status, 0);
  // Errors become output lines starting with "! ", so there is one output line per input line and
  // the status stays 0.
  EXPECT_EQ(o.out, "edcba\n! Range check error\n\n! more than six arguments\nx\n");

  // A dual can map a byte onto a line break; such a result cannot stay one line.
  const Outcome lf = RunWith({"--aa", "0", "--skrati", "0", "--batch"}, "d(1)\t\xD1x\ne(1)\tab\n");
  EXPECT_EQ(lf.out, "! the result holds a line break\nba\n");

  // Under --batch --measures each whole line is the word, so the empty second line gives the
  // all-zero measures.
  const Outcome m = RunWith({"--aa", "0", "--batch", "--measures"}, "ab\n\n");
  EXPECT_EQ(m.out,
            "HalfMinus=-1 HalfPlus=0 AlternatingSum=-1 EndSpan=1 EndClass=AA ExpandedLength=2 "
            "V=a, -1, 0, b\n"
            "HalfMinus=0 HalfPlus=0 AlternatingSum=0 EndSpan=0 EndClass=-- ExpandedLength=0\n");
}

TEST(Trelc, BadUsageExitsWithTwo) {
  // Each list is a usage error: no definition; an option value out of range, missing or not a
  // number; an unknown option; measures with no word or two; a definition after --batch; batch
  // with --log; seven words; a bad job count; -j or --progress without batch; a value on a flag;
  // --strict with measures or list.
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
      {"--batch", "-j"},
      {"--batch", "-j", "x"},
      {"--batch", "--jobs", "-1"},
      {"--batch", "--jobs=4097"},
      {"--batch", "-j1.5"},
      {"-j", "2", "e(1)"},  // jobs are for batch work
      {"--progress", "e(1)"},
      {"--batch", "--progress=1"},
      {"--strict", "--measures", "a"},
      {"--list", "--strict"},
  };
  // Usage errors write nothing to standard output and put the usage text on standard error.
  for (const auto& args : bad) {
    const Outcome o = RunWith(args);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("usage: trelc"), std::string::npos);
  }
}

TEST(Trelc, HelpAndVersionGoToStandardOutput) {
  // --help wins even over an unknown option that follows it, and its text goes to standard output
  // with status 0.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"--aa", "0", "--help", "--frobnicate"}}) {
    const Outcome o = RunWith(args);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out.rfind("usage: trelc", 0), 0u) << o.out;
    EXPECT_NE(o.out.find("--function"), std::string::npos);
    EXPECT_NE(o.out.find("--encoding E"), std::string::npos);
    EXPECT_EQ(o.err, "");
  }
  const Outcome v = RunWith({"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, "trelc (Trel kalkulator) " TREL_VERSION "\n");
  // TREL_VERSION is pasted as a string literal into the expected line; here it only has to hold a
  // digit.
  EXPECT_NE(std::string(TREL_VERSION).find_first_of("0123456789"), std::string::npos);
  // After "--" they are a definition like any other.
  EXPECT_EQ(RunWith({"--", "-h"}).out, "-h\n");
}

TEST(Trelc, OptionsTakeTheirValueAfterAnEqualsSign) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // Both forms may mix in one call. An empty value after "=" stays empty instead of taking the
  // next argument, so the empty word measures as zero, unlike the failing "a" in the Measures
  // test.
  const Case cases[] = {
      {{"--aa=0", "--skrati=0", "e(.(1,2))", "abc", "de"}, "edcba\n"},
      {{"--alfa=0", "--omega=9", "--aa=0", "--skrati", "0", "d(1)", "0123"}, "9876\n"},
      {{"--alfa=b", "e(1)", "bcd"}, "dcb\n"},
      {{"--aa=0", "--measures", "--omega=", ""},
       "HalfMinus=0 HalfPlus=0 AlternatingSum=0 EndSpan=0 EndClass=-- ExpandedLength=0\n"},
      // Only the first "=" separates; the definition itself may hold one.
      {{"--aa=0", "--skrati=0", "1=2", "a", "b"}, "a=b\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunWith(c.args);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, c.out) << c.args.front();
  }
  // A value after "=" is refused where it is out of range, on flags that take none, as an empty
  // --library, and on unknown options.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--aa=2", "e(1)"},
                                              {"--alfa=ab", "e(1)"},
                                              {"--log=1", "e(1)"},
                                              {"--batch=yes"},
                                              {"--help=x"},
                                              {"--library=", "--function", "f"},
                                              {"--frob=1", "e(1)"}}) {
    const Outcome o = RunWith(bad);
    EXPECT_EQ(o.status, 2) << bad.front();
    EXPECT_NE(o.err.find("usage: trelc"), std::string::npos);
  }
}

TEST(Trelc, CrLfEndsABatchLine) {
  struct Case {
    std::vector<std::string> args;
    std::string input, out;
  };
  const std::string abc =
      "HalfMinus=-1 HalfPlus=1 AlternatingSum=0 EndSpan=2 EndClass=AA ExpandedLength=3 "
      "V=a, -1, 1, c\n";
  const std::vector<std::string> plain = {"--aa", "0", "--skrati", "0", "--batch"};
  // Only a CR directly before an LF goes with it: in "c\r\r\n" just the second CR is dropped. The
  // measures case shows that CR LF and LF give the same line.
  const Case cases[] = {
      {{"--batch", "--measures", "--aa", "0"}, "abc\r\nabc\n", abc + abc},
      {plain, "e(1)\tab\r\n.(1,2)\ta\tb\r\n\r\n", "ba\nab\n\n"},
      // A CR anywhere else stays a byte of its field.
      {plain, "1\ta\rb\r\n1\tc\r\r\n", "a\rb\nc\r\n"},
      {plain, "1\tab\r", "ab\r\n"},  // no LF follows it
  };
  for (const Case& c : cases) {
    const Outcome o = RunWith(c.args, c.input);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, c.out) << c.input;
  }
}

TEST(Trelc, ListGivesEveryOperationOnce) {
  const Outcome o = RunWith({"--list", "--library", "/"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  // After the heading every line has five tab-separated fields; the first is the name that
  // definitions use.
  std::istringstream lines(o.out);
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line.rfind("Operations", 0), 0u);
  std::vector<std::string> names;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
    ASSERT_EQ(fields.size(), 5u) << line;
    names.push_back(fields[0]);
  }
  // There are 34 names in all, and each entry of both operation tables must appear among them
  // exactly once.
  EXPECT_EQ(names.size(), 34u);
  // A generic lambda, so one check runs over the unary and the binary table even though their
  // element types may differ.
  const auto eachOnce = [&names](auto table) {
    for (const auto& op : table) {
      EXPECT_EQ(std::count(names.begin(), names.end(), op.definitionName), 1) << op.definitionName;
    }
  };
  eachOnce(UnaryOperations());
  eachOnce(BinaryOperations());
  // Sample lines in full: name, argument count, two display forms and a key shortcut, with "-"
  // where there is none.
  for (const char* expected :
       {"skr\t1\tSkrati\tSkrati\tCtrl+X\n", "e\t1\tE\tE  obrni\tCtrl+E\n", "ks\t1\tKs\tKs\t-\n",
        ".\t2\t.\t.\tCtrl+.\n", "*s\t2\t*S\t*s\tCtrl+Alt+S\n",
        "<ph>\t2\t<Ph>\t<Ph>\tShift+Ctrl+H\n"}) {
    EXPECT_NE(o.out.find(expected), std::string::npos) << expected;
  }
  // --list takes no definition, batch or function, and --library with a plain definition is a
  // usage error.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--list", "e(1)"},
                                              {"--list", "--batch"},
                                              {"--list", "--function"},
                                              {"--library", "/", "e(1)"}}) {
    EXPECT_EQ(RunWith(bad).status, 2) << bad.back();
  }
}

// The Croatian letters as a UTF-8 terminal writes them and as code page 1250 bytes.
struct Letter {
  const char* utf8;
  const char* cp1250;
};
// The five letters in lower and upper case: one byte each in code page 1250, two bytes each in
// UTF-8.
constexpr Letter kCroatian[] = {{"č", "\xE8"}, {"ć", "\xE6"}, {"đ", "\xF0"}, {"š", "\x9A"},
                                {"ž", "\x9E"}, {"Č", "\xC8"}, {"Ć", "\xC6"}, {"Đ", "\xD0"},
                                {"Š", "\x8A"}, {"Ž", "\x8E"}};

TEST(TrelcEncoding, CroatianLettersRoundTripInEitherEncoding) {
  const std::vector<std::string> plain = {"--aa", "0", "--skrati", "0"};
  // Puts the plain options in front of a case's own arguments.
  const auto with = [&plain](std::vector<std::string> more) {
    more.insert(more.begin(), plain.begin(), plain.end());
    return more;
  };
  for (const Letter& l : kCroatian) {
    const std::string u = l.utf8, b = l.cp1250;
    // Reversal moves letters, not bytes: a two-byte UTF-8 letter reversed as bytes would break.
    Outcome o = RunWith(with({"e(1)", "a" + u + "b"}), "", Encoding::kUtf8);
    EXPECT_EQ(o.status, 0) << u << o.err;
    EXPECT_EQ(o.out, "b" + u + "a\n") << u;
    o = RunWith(with({"e(1)", "a" + b + "b"}), "", Encoding::kCp1250);
    EXPECT_EQ(o.out, "b" + b + "a\n") << u;
    // The same through batch, and with --encoding choosing against the terminal.
    o = RunWith(with({"--batch"}), "e(1)\t" + u + "x\n.(1,2)\t" + u + "\t" + u + "\n",
                Encoding::kUtf8);
    EXPECT_EQ(o.out, "x" + u + "\n" + u + u + "\n") << u;
    // --encoding cp1250 overrides a UTF-8 terminal, so the single byte passes through as one
    // character. --encoding=utf-8 on a code page 1250 terminal does the reverse.
    o = RunWith(with({"--encoding", "cp1250", "--batch"}), "e(1)\t" + b + "x\n", Encoding::kUtf8);
    EXPECT_EQ(o.out, "x" + b + "\n") << u;
    o = RunWith(with({"--encoding=utf-8", "e(1)", u + "x"}), "", Encoding::kCp1250);
    EXPECT_EQ(o.out, "x" + u + "\n") << u;
  }
}

TEST(TrelcEncoding, UnderUtf8EveryWordIsConvertedAndEveryByteSurvives) {
  struct Case {
    std::vector<std::string> args;
    std::string input, out;
  };
  // --alfa and --omega must be one character after conversion, so a two-byte UTF-8 letter counts
  // as one. Results are converted back, so each result byte shows as its UTF-8 letter.
  const Case cases[] = {
      // One character, so a letter of the alphabet; d maps a onto the last letter.
      {{"--alfa", "a", "--omega", "ž", "--aa", "0", "--skrati", "0", "d(1)", "ab"}, "", "žť\n"},
      {{"--omega=Ž", "--aa", "0", "--skrati", "0", "d(1)", "a"}, "", "Ž\n"},
      // The five bytes code page 1250 leaves unassigned stand for the C1 controls.
      {{"--aa", "0", "--skrati", "0", "e(1)", "\xC2\x81\xC2\x98"}, "", "\xC2\x98\xC2\x81\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunWith(c.args, c.input, Encoding::kUtf8);
    EXPECT_EQ(o.status, 0) << c.args.back() << o.err;
    EXPECT_EQ(o.out, c.out) << c.args.back();
  }
  // The measures of a word with č, š and ž are those of its bytes, V's letters shown as UTF-8.
  const Outcome bytes = RunWith({"--aa", "0", "--measures", "\xE8\x9A\x9E"});
  // Makes sure V shows the raw first byte, so the conversion below has a letter to change.
  ASSERT_NE(bytes.out.find("V=\xE8, "), std::string::npos) << bytes.out;
  const std::string expected = Cp1250ToUtf8(bytes.out);
  EXPECT_EQ(RunWith({"--aa", "0", "--measures", "čšž"}, "", Encoding::kUtf8).out, expected);
  EXPECT_EQ(RunWith({"--aa", "0", "--batch", "--measures"}, "čšž\n", Encoding::kUtf8).out,
            expected);
  // The log shows the working text as the terminal writes it.
  const Outcome log =
      RunWith({"--aa", "0", "--skrati", "0", "--log", "e(1)", "čž"}, "", Encoding::kUtf8);
  EXPECT_EQ(log.out, "žč\n");
  EXPECT_EQ(log.err, "(žč\n");
}

TEST(TrelcEncoding, TextsWithoutACp1250FormAreErrorsThatNameThem) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // Every not-UTF-8 message in single mode ends with this hint; batch lines use a different
  // ending.
  const std::string hint = "; give --encoding cp1250 for code page 1250 text\n";
  // Each message names its source: a word by its number, the definition, the function name or the
  // option. Conversion errors give the code point and the character; decoding errors give the
  // 1-based byte where UTF-8 breaks.
  const Case cases[] = {
      // A word is named by the digit that stands for it, however many options come before it.
      {{"e(1)", "aЖ"}, 1, "trelc: word 1: U+0416 'Ж' has no code page 1250 form\n"},
      {{"--aa", "0", "e(1)", "a", "b😀"},
       1,
       "trelc: word 2: U+1F600 '😀' has no code page 1250 form\n"},
      {{"--aa=0", "e(Ж)"}, 1, "trelc: the definition: U+0416 'Ж' has no code page 1250 form\n"},
      {{"--function", "Ж"}, 1, "trelc: the function name: U+0416 'Ж' has no code page 1250 form\n"},
      {{"--alfa", "þ", "e(1)"}, 1, "trelc: --alfa: U+00FE 'þ' has no code page 1250 form\n"},
      {{"--measures", "ab\xE8"}, 1, "trelc: the word is not UTF-8 (byte 3)" + hint},
      {{"--omega=\x9E", "e(1)"}, 1, "trelc: --omega is not UTF-8 (byte 1)" + hint},
      // Not UTF-8 either: an overlong '/', a surrogate, a sequence cut short.
      {{"e(1)", "\xC0\xAF"}, 1, "trelc: word 1 is not UTF-8 (byte 1)" + hint},
      {{"e(1)", "a\xED\xA0\x80"}, 1, "trelc: word 1 is not UTF-8 (byte 2)" + hint},
      {{"e(1)", "ab\xC4"}, 1, "trelc: word 1 is not UTF-8 (byte 3)" + hint},
      {{"--encoding", "latin2", "e(1)"}, 2, ""},
      {{"--alfa", "ab", "e(1)"}, 2, ""},
  };
  // Failures with status 1 must match exactly; usage errors only need to hold the usage text.
  for (const Case& c : cases) {
    const Outcome o = RunWith(c.args, "", Encoding::kUtf8);
    EXPECT_EQ(o.status, c.status) << c.args.back();
    EXPECT_EQ(o.out, "");
    if (c.status == 1) {
      EXPECT_EQ(o.err, c.err);
    } else {
      EXPECT_NE(o.err.find("usage: trelc"), std::string::npos) << o.err;
    }
  }
  // The same bytes as code page 1250 are words like any other.
  EXPECT_EQ(RunWith({"--aa", "0", "--skrati", "0", "e(1)", "ab\xE8"}).out,
            "\xE8"
            "ba\n");
  // A letter that is two bytes in UTF-8 is two characters to code page 1250.
  EXPECT_EQ(RunWith({"--alfa", "č", "e(1)"}).status, 2);
}

TEST(TrelcEncoding, ABatchLineThatCannotBecomeWordsGivesItsOwnErrorLine) {
  const Outcome o = RunWith({"--aa", "0", "--skrati", "0", "--batch"},
                            "1\tč\n1\tЖ\n1\tab\xE8\r\n.(1,2)\tš\t\xC5\n1\tž\r\n", Encoding::kUtf8);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out,
            "č\n"
            "! line 2: U+0416 'Ж' has no code page 1250 form\n"
            "! line 3 is not UTF-8 (byte 5); give --encoding cp1250 for code page 1250 input\n"
            "! line 4 is not UTF-8 (byte 11); give --encoding cp1250 for code page 1250 input\n"
            "ž\n");
  // Conversion failures in batch are output lines, so standard error stays empty.
  EXPECT_EQ(o.err, "");
  // A byte order mark begins the input, not the first definition; elsewhere it is a character.
  const Outcome bom = RunWith({"--aa", "0", "--skrati", "0", "--batch"},
                              "\xEF\xBB\xBF"
                              "e(1)\tčž\n1\t\xEF\xBB\xBF\n",
                              Encoding::kUtf8);
  // A mark at the start of a later field is an ordinary character with no code page 1250 form, and
  // that line reports it.
  EXPECT_EQ(bom.out, "žč\n! line 2: U+FEFF '\xEF\xBB\xBF' has no code page 1250 form\n");
}

// A byte order mark read as code page 1250 would be three letters of the first definition.
TEST(TrelcEncoding, AByteOrderMarkReadAsCodePage1250IsWarnedOf) {
  const std::string input =
      "\xEF\xBB\xBF"
      "1\tx\n1\ty\n";
  // On the code page 1250 default the mark stays in the first line's word; it is warned of once,
  // not removed.
  const Outcome bytes = RunWith({"--aa", "0", "--skrati", "0", "--batch"}, input);
  EXPECT_EQ(bytes.out, "\xEF\xBB\xBFx\ny\n");  // computed as asked
  EXPECT_EQ(bytes.err,
            "trelc: warning: the input begins with a UTF-8 byte order mark but is read as code "
            "page 1250; give --encoding utf-8 if it is UTF-8\n");
  // Under UTF-8 the leading mark is dropped without a word.
  const Outcome utf8 = RunWith({"--aa", "0", "--skrati", "0", "--batch"}, input, Encoding::kUtf8);
  EXPECT_EQ(utf8.out, "x\ny\n");
  EXPECT_EQ(utf8.err, "");
}

TEST(TrelcDefinitions, AMistakeWarnsOncePerDefinitionOrWithStrictIsTheLinesError) {
  const std::vector<std::string> plain = {"--aa", "0", "--skrati", "0", "--batch"};
  const std::string input =
      "skrr(1)\ta\n"
      "skrr(1)\tb\n"
      "e(3)\tc\n"
      "e(3)\tc\td\te\n"
      ".(1)\tx\n"
      "e(1\tq\n"
      ")\n"
      "e(1)e(1)\tab\n"
      "e(3)\tc\n";
  Outcome o = RunWith(plain, input);
  EXPECT_EQ(o.status, 0);
  // The evaluator's lenient reading stays.
  EXPECT_EQ(o.out, "a\nb\n\ne\nx\ne(q\n! Zatvorena zagrada bez otvorene\nab\n\n");
  // Each warning is prefixed by its input line number. The lines themselves are still computed as
  // the evaluator reads them.
  EXPECT_EQ(o.err,
            "trelc: line 1: warning: „skrr“ na mjestu 1 nije ime nijedne operacije.\n"
            "trelc: line 3: warning: Argument 3 na mjestu 3 nije zadan (zadanih argumenata: 1).\n"
            "trelc: line 5: warning: Operacija „.“ na mjestu 1 prima dva argumenta, a ovdje ih "
            "ima 1.\n"
            "trelc: line 6: warning: Zagrada „(“ na mjestu 2 nije zatvorena.\n"
            "trelc: line 7: warning: Zagrada „)“ na mjestu 1 nema svoju „(“.\n"
            "trelc: line 8: warning: Ime „e“ na mjestu 5 stoji odmah iza poziva, pa mu se "
            "prilijepi rezultat tog poziva.\n");

  // With --strict every such line, repeats included, becomes its own "! " error line, and standard
  // error stays empty. Only "e(3)\tc\td\te", which has its third word, still gives a result.
  std::vector<std::string> strict = plain;
  strict.push_back("--strict");
  o = RunWith(strict, input);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out,
            "! „skrr“ na mjestu 1 nije ime nijedne operacije.\n"
            "! „skrr“ na mjestu 1 nije ime nijedne operacije.\n"
            "! Argument 3 na mjestu 3 nije zadan (zadanih argumenata: 1).\n"
            "e\n"
            "! Operacija „.“ na mjestu 1 prima dva argumenta, a ovdje ih ima 1.\n"
            "! Zagrada „(“ na mjestu 2 nije zatvorena.\n"
            "! Zagrada „)“ na mjestu 1 nema svoju „(“.\n"
            "! Ime „e“ na mjestu 5 stoji odmah iza poziva, pa mu se prilijepi rezultat tog "
            "poziva.\n"
            "! Argument 3 na mjestu 3 nije zadan (zadanih argumenata: 1).\n");

  // A single computation: a warning and the result, or with --strict the error and status 1.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  // Under --strict a single run prints the bare message without the "trelc: warning: " prefix and
  // exits 1. With --log a strict failure leaves no log line.
  const Case cases[] = {
      {{"--aa=0", "e(1", "ab"},
       0,
       "e(ab\n",
       "trelc: warning: Zagrada „(“ na mjestu 2 nije zatvorena.\n"},
      {{"--strict", "e(1", "ab"}, 1, "", "Zagrada „(“ na mjestu 2 nije zatvorena.\n"},
      {{"--strict", "--aa=0", "e(.(1,2))", "ab", "c"}, 0, "cba\n", ""},
      {{"--strict", "k(2)", "ab"},
       1,
       "",
       "Argument 2 na mjestu 3 nije zadan (zadanih argumenata: 1).\n"},
      {{"--strict", "--log", "e(1,2)", "a", "b"},
       1,
       "",
       "Operacija „e“ na mjestu 1 prima jedan argument, a ovdje ih ima 2.\n"},
  };
  for (const Case& c : cases) {
    o = RunWith(c.args);
    // args[1] is the first argument after the leading option, used to tell the cases apart.
    EXPECT_EQ(o.status, c.status) << c.args[1];
    EXPECT_EQ(o.out, c.out) << c.args[1];
    EXPECT_EQ(o.err, c.err) << c.args[1];
  }
}

// Batch input of every kind the tests know, many lines of it, so that it fills many chunks of
// work: results, errors, warnings, empty lines, long words, CR LF and a last line without LF.
std::string MixedBatch(std::size_t lines, unsigned seed) {
  // Definitions the other tests use: working ones, failures, unknown names, missing words, broken
  // brackets and too many arguments.
  const char* definitions[] = {"e(.(1,2))", "k(1)", "skrr(1)", "e(3)",  ".(1)", "i(e(1))",
                               "s(1,2)",    "d(1)", "e(1",     ")",     "1",    "*p(1,2)",
                               "js(1)",     "g(1)", "skr(1)",  "e(1,2)"};
  // minstd_rand is fixed by the standard, so a given seed yields the same input on every platform.
  std::minstd_rand random(seed);
  std::string input;
  for (std::size_t n = 0; n < lines; ++n) {
    // kind picks rare lines, each 1 in 150: 0 gives an empty line, 1 gives seven words, and 2
    // gives words of 35000 to 35999 letters.
    const auto kind = random() % 150;
    if (kind == 0) {
      input += "\n";
      continue;
    }
    input += definitions[random() % std::size(definitions)];
    const auto arguments = kind == 1 ? 7 : random() % 3;
    for (std::size_t a = 0; a < arguments; ++a) {
      input += '\t';
      const std::size_t length = kind == 2 ? 35000 + random() % 1000 : random() % 12;
      for (std::size_t i = 0; i < length; ++i) input += static_cast<char>('a' + random() % 26);
    }
    // About one line in five ends in CR LF.
    input += random() % 5 == 0 ? "\r\n" : "\n";
  }
  // The tail always holds a line whose result has a line break and a last line without LF.
  input += "d(1)\t\xD1x\ne(1)\tlast";
  return input;
}

TEST(TrelcJobs, AnyNumberOfJobsWritesTheBytesOfOne) {
  // The measures input has 3000 lines, with every 97th one empty.
  const std::string mixed = MixedBatch(2000, 1);
  std::string words;
  for (std::size_t n = 0; n < 3000; ++n)
    words += n % 97 == 0 ? "\n" : "abcAB" + std::to_string(n) + "\n";
  struct Case {
    std::vector<std::string> args;
    std::string input;
  };
  const Case cases[] = {
      {{"--aa", "0", "--skrati", "0", "--batch"}, mixed},
      {{"--batch"}, mixed},
      {{"--batch", "--strict"}, mixed},
      {{"--batch", "--measures"}, words},
      {{"--aa", "0", "--skrati", "0", "--batch"},
       "e(.(1,2))\tabc\tde\nk(1)\n\n.(1,2)\ta\tb\tc\td\te\tf\tg\n1\tx"},
      {{"--batch"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> one = c.args;
    // The -j 1 run is the reference that every other job count must match byte for byte.
    one.insert(one.end(), {"-j", "1"});
    const Outcome base = RunWith(one, c.input);
    EXPECT_EQ(base.status, 0);
    // One output line per input line: count the input's LFs, plus one for a last line without LF.
    EXPECT_EQ(std::count(base.out.begin(), base.out.end(), '\n'),
              std::count(c.input.begin(), c.input.end(), '\n') +
                  (c.input.empty() || c.input.back() == '\n' ? 0 : 1));
    for (const std::vector<std::string>& jobs :
         {std::vector<std::string>{"-j", "2"}, {"-j3"}, {"--jobs=0"}, {"--jobs", "7"}}) {
      std::vector<std::string> args = c.args;
      args.insert(args.end(), jobs.begin(), jobs.end());
      const Outcome o = RunWith(args, c.input);
      EXPECT_EQ(o.status, base.status) << jobs[0];
      // EXPECT_TRUE on == keeps a mismatch between two large outputs from printing both in full.
      EXPECT_TRUE(o.out == base.out) << jobs[0] << " " << c.args.back();
      EXPECT_EQ(o.err, base.err) << jobs[0];
    }
  }
  // The mixed input does hold what it is meant to test.
  const Outcome lenient = RunWith({"--batch"}, mixed);
  EXPECT_NE(lenient.out.find("! Range check error\n"), std::string::npos);
  EXPECT_NE(lenient.out.find("! more than six arguments\n"), std::string::npos);
  EXPECT_NE(lenient.err.find("nije ime nijedne operacije"), std::string::npos);
}

TEST(TrelcJobs, ProgressIsShownWhenAskedOrOnATerminal) {
  const std::string input = "e(1)\tab\ne(1)\tcd\n";
  // Passes a Session as the sixth argument. Whatever it holds, the results must not change, so
  // only standard error is returned for checking.
  const auto run = [&input](std::vector<std::string> args, const Session& session) {
    std::istringstream in(input);
    std::ostringstream out, err;
    EXPECT_EQ(trel::cli::Run(args, in, out, err, Encoding::kCp1250, session), 0);
    EXPECT_EQ(out.str(), "ba\ndc\n");
    return err.str();
  };
  Session file;
  // With the input's size known, progress can give a share; a default Session, as from a pipe,
  // gives none.
  file.inputBytes = input.size();
  const std::string shown = run({"--aa=0", "--batch", "--progress"}, file);
  // The closing report counts the lines and their rate and, with the size known, ends at 100.0 %.
  EXPECT_EQ(shown.rfind("trelc: 2 lines, ", 0), 0u) << shown;
  EXPECT_NE(shown.find(" lines/s, 100.0 %\n"), std::string::npos) << shown;
  // From a pipe there is no share to tell.
  EXPECT_EQ(run({"--aa=0", "--batch", "--progress"}, Session{}).find('%'), std::string::npos);
  EXPECT_EQ(run({"--aa=0", "--batch"}, file), "");
  Session terminal = file;
  terminal.stderrIsTerminal = true;
  // On a terminal the line is rewritten in place and goes at the end; a run this short may end
  // before the first one is due.
  const std::string onTerminal = run({"--aa=0", "--batch"}, terminal);
  EXPECT_EQ(onTerminal.find('\n'), std::string::npos) << onTerminal;
  // --no-progress turns off even the terminal's progress line.
  EXPECT_EQ(run({"--aa=0", "--batch", "--no-progress"}, terminal), "");
}

// A folder of its own per test, holding names.txt and funcs.txt as a test writes them.
class TrelcLibraryTest : public ::testing::Test {
 protected:
  // mkdtemp fills in the X's in place and creates the folder, so each test starts empty; a null
  // return fails the setup.
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "trelc-lib-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  // remove_all also clears folders that a test set in place of a file.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void Write(const std::string& file, const std::string& bytes) const {
    // Binary mode, so CR LF, byte 0 and single code page bytes land exactly as given.
    std::ofstream(dir_ / file, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& file) const {
    std::ifstream in(dir_ / file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void WriteLibrary(const std::string& names, const std::string& funcs) const {
    Write("names.txt", names);
    Write("funcs.txt", funcs);
  }
  Outcome Function(std::vector<std::string> args, const std::string& input = "",
                   Encoding terminal = Encoding::kCp1250) const {
    // The function name then comes first among the test's own arguments.
    args.insert(args.begin(), {"--library", dir_.string(), "--function"});
    return RunWith(args, input, terminal);
  }

  std::filesystem::path dir_;
};

TEST_F(TrelcLibraryTest, FunctionEvaluatesTheFirstEqualTrimmedName) {
  // names.txt holds " obrat ", "obrat", "spoj" and an empty line, paired line by line with
  // funcs.txt. The first trimmed match wins, so "obrat" selects e(.(1,2)) and the empty name
  // selects 1.
  WriteLibrary(" obrat \r\nobrat\r\nspoj\r\n\r\n", "e(.(1,2))\r\nd(1)\r\n.(1,2)\r\n1\r\n");
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"obrat", "abc", "de"}, "edcba\n"},  // the default settings, like the window's
      {{"\tobrat  ", "abc", "de"}, "edcba\n"},
      {{"spoj", "ab", "c"}, "abc\n"},
      {{"", "x"}, "x\n"},  // an empty name is a name like any other
      {{"spoj", "", ""}, "\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = Function(c.args);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, c.out) << c.args.front();
    EXPECT_EQ(o.err, "");
  }
  // The same through --library=DIR, with the log; the warning names the function.
  const Outcome log =
      RunWith({"--library=" + dir_.string(), "--aa", "0", "--log", "--function", "obrat", "a"});
  EXPECT_EQ(log.out, "a\n");
  EXPECT_EQ(log.err,
            "trelc: warning: in the definition of \"obrat\": Argument 2 na mjestu 7 nije zadan "
            "(zadanih argumenata: 1).\n(e(a)\n(a\n");
}

TEST_F(TrelcLibraryTest, UnknownNameAndLibraryTroubleExitWithOne) {
  WriteLibrary("obrat\r\n", "e(1)\r\n");
  // Trimmed names are compared exactly, so "Obrat" does not find "obrat".
  Outcome o = Function({"Obrat", "abc"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "no user function named \"Obrat\"\n");

  struct Case {
    const char* what;
    std::string names, funcs;  // "-" for a missing file, "/" for a folder in its place
    std::string message;
  };
  const std::string d = dir_.string();
  const Case cases[] = {
      {"both missing", "-", "-",
       "trelc: no user functions: neither names.txt nor funcs.txt is in " + d + "\n"},
      {"names missing", "-", "e(1)\r\n",
       "trelc: " + d + "/names.txt is missing, so " + d + "/funcs.txt has nothing to pair with\n"},
      {"funcs missing", "a\r\n", "-",
       "trelc: " + d + "/funcs.txt is missing, so " + d + "/names.txt has nothing to pair with\n"},
      {"unequal", "a\r\nb\r\n", "e(1)\r\n",
       "trelc: " + d + "/names.txt has 2 lines and " + d +
           "/funcs.txt has 1: the two files do not pair up\n"},
      {"unreadable", "/", "e(1)\r\n", "trelc: cannot read " + d + "/names.txt\n"},
  };
  // Each case first removes both files, then writes each one, leaves it out, or puts a folder in
  // its place.
  for (const Case& c : cases) {
    for (const auto& [file, content] : {std::pair{"names.txt", c.names}, {"funcs.txt", c.funcs}}) {
      std::filesystem::remove_all(dir_ / file);
      if (content == "/") {
        std::filesystem::create_directory(dir_ / file);
      } else if (content != "-") {
        Write(file, content);
      }
    }
    // Every mode that loads the library reports the same trouble: a single function, batch with
    // functions, and --list.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--library", d, "--function", "a"},
          {"--library", d, "--batch", "--function"},
          {"--library", d, "--list"}}) {
      if (std::string(c.what) == "both missing" && args.back() == "--list") continue;
      o = RunWith(args, "a\n");
      EXPECT_EQ(o.status, 1) << c.what;
      EXPECT_EQ(o.err, c.message) << c.what;
      // --list still gives the operations, which need no library.
      if (args.back() == "--list") {
        EXPECT_EQ(o.out.rfind("Operations", 0), 0u) << c.what;
        EXPECT_EQ(o.out.find("User functions"), std::string::npos) << c.what;
      } else {
        EXPECT_EQ(o.out, "") << c.what;
      }
    }
  }
  // A library folder that does not exist is its own error.
  o = RunWith({"--library", d + "/nowhere", "--function", "a"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "trelc: cannot read the folder " + d + "/nowhere\n");
}

TEST_F(TrelcLibraryTest, TheLibraryIsNeverWritten) {
  using namespace std::string_literals;
  // The s suffix keeps the embedded byte 0, and the last lines end without CR LF. A rewrite that
  // changed either would show in the byte comparison below.
  const std::string names = "a\r\nb\0x\nc"s, funcs = "e(1)\r\n1\r\n.(1,1)"s;
  WriteLibrary(names, funcs);
  ::chmod((dir_ / "names.txt").c_str(), 0444);
  ::chmod((dir_ / "funcs.txt").c_str(), 0444);
  // The files are read-only and their time is noted, so a write would either fail or change that
  // time.
  const auto before = std::filesystem::last_write_time(dir_ / "names.txt");
  // c pairs with .(1,1), giving its word twice. In batch the second name ends at its byte 0, so
  // "b" finds the definition 1.
  EXPECT_EQ(Function({"--aa", "0", "--skrati", "0", "c", "q"}).out, "qq\n");
  EXPECT_EQ(Function({"--batch"}, "a\tz\nb\tk\n").out, "z\nk\n");
  EXPECT_EQ(RunWith({"--list", "--library", dir_.string()}).status, 0);
  EXPECT_EQ(Read("names.txt"), names);
  EXPECT_EQ(Read("funcs.txt"), funcs);
  EXPECT_EQ(std::filesystem::last_write_time(dir_ / "names.txt"), before);
  // Only the two library files remain; nothing was created beside them.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 2u);
}

TEST_F(TrelcLibraryTest, AByteZeroIsReportedOnceAndEndsItsLineOnly) {
  using namespace std::string_literals;
  // Each file has one line with a byte 0 and its text is cut there, so the name is "ob" and the
  // second definition is ".(1,2)".
  WriteLibrary("ob\0rat\r\nspoj\r\n"s, "e(1)\r\n.(1,2)\0x\r\n"s);
  const std::string warning = "trelc: " + dir_.string() +
                              "/names.txt line 1 holds a byte 0; the text of that line ends "
                              "there\ntrelc: " +
                              dir_.string() +
                              "/funcs.txt line 2 holds a byte 0; the text of that line ends "
                              "there\n";
  Outcome o = Function({"ob", "abc"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "cba\n");
  EXPECT_EQ(o.err, warning);
  o = Function({"--batch"}, "spoj\ta\tb\nspoj\tc\td\n");
  EXPECT_EQ(o.out, "ab\ncd\n");
  EXPECT_EQ(o.err, warning);  // once, not once a line
  o = RunWith({"--list", "--library", dir_.string()});
  EXPECT_NE(o.out.find("\nob\te(1)\nspoj\t.(1,2)\n"), std::string::npos) << o.out;
}

TEST_F(TrelcLibraryTest, BatchLinesNameTheirFunction) {
  WriteLibrary("obrat\r\nspoj\r\n", "e(.(1,2))\r\n.(1,2)\r\n");
  const Outcome o =
      Function({"--batch", "--aa", "0"}, "obrat\tabc\tde\r\nnope\tx\nspoj\ta\tb\r\n spoj\n");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "edcba\n! no user function named \"nope\"\nab\n\n");
}

TEST_F(TrelcLibraryTest, NamesAndDefinitionsAreShownInTheTerminalsEncoding) {
  // The window writes the library in code page 1250.
  WriteLibrary("obr\xE8\r\n", ".(1,\x9A)\r\n");
  // Under UTF-8 the name and words are converted to code page 1250 to match the library, and the
  // result is converted back.
  Outcome o = Function({"obrč", "ž"}, "", Encoding::kUtf8);
  EXPECT_EQ(o.out, "žš\n");
  // obrć differs from the stored obrč, so it is not found, and the error shows the name in UTF-8.
  o = Function({"--batch"}, "obrč\tč\nobrć\n", Encoding::kUtf8);
  EXPECT_EQ(o.out, "čš\n! no user function named \"obrć\"\n");
  o = Function({"obrć"}, "", Encoding::kUtf8);
  EXPECT_EQ(o.err, "no user function named \"obrć\"\n");
  o = RunWith({"--list", "--library", dir_.string()}, "", Encoding::kUtf8);
  EXPECT_NE(o.out.find("\nobrč\t.(1,š)\n"), std::string::npos) << o.out;
  // On a code page 1250 terminal --list prints the file's bytes unchanged.
  o = RunWith({"--list", "--library", dir_.string()}, "", Encoding::kCp1250);
  EXPECT_NE(o.out.find("\nobr\xE8\t.(1,\x9A)\n"), std::string::npos) << o.out;
}

TEST_F(TrelcLibraryTest, ListShowsTheUserFunctionsUnderTheirOwnHeading) {
  Outcome o = RunWith({"--list", "--library", dir_.string()});
  EXPECT_EQ(o.out.find("User functions"), std::string::npos);  // none found, no heading
  WriteLibrary("obrat\r\n\r\n", "e(.(1,2))\r\nd(1)\r\n");
  o = RunWith({"--list", "--library", dir_.string()});
  EXPECT_EQ(o.status, 0);
  // An empty name shows as nothing before the tab, after the heading that names the folder.
  const std::string tail =
      "\nUser functions in " + dir_.string() + " (name, definition):\nobrat\te(.(1,2))\n\td(1)\n";
  ASSERT_GE(o.out.size(), tail.size());
  EXPECT_EQ(o.out.substr(o.out.size() - tail.size()), tail);
}

// The real program: exit statuses and bytes passing through a pipe unchanged.
TEST(TrelcProgram, LongWordPassesThroughBatchIntact) {
  const auto dir = std::filesystem::temp_directory_path() / "trelc_test";
  std::filesystem::create_directories(dir);
  std::string word;
  // A 200000-letter word, stepping by 7 through the alphabet.
  for (int i = 0; i < 200000; ++i) word += static_cast<char>('a' + (i * 7) % 26);
  word += "\xE8\x9A";  // code page 1250 letters are bytes like any other
  {
    std::ofstream in(dir / "in.txt", std::ios::binary);
    in << "1\t" << word << "\ne(\n";
  }
  // Code page 1250 bytes, whatever locale the tests run under.
  const std::string cmd = "LC_ALL=C " + std::string(TRELC_PATH) + " --aa 0 --skrati 0 --batch < " +
                          (dir / "in.txt").string() + " > " + (dir / "out.txt").string();
  // system returns 0 only when the shell ran and the whole command exited with 0.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream out(dir / "out.txt", std::ios::binary);
  const std::string got((std::istreambuf_iterator<char>(out)), {});
  // The broken "e(" line comes back as written.
  EXPECT_EQ(got, word + "\ne(\n");

  const std::string fail = std::string(TRELC_PATH) + " 'k(1)' 2>/dev/null";
  // WEXITSTATUS takes the exit code out of the wait status that system returns.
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

// trelc as a child with pipes on its standard input and output.
class Child {
 public:
  // Makes two pipes, runs trelc with one read end as its standard input and the other's write end
  // as its standard output, and sends its standard error to /dev/null.
  explicit Child(std::vector<std::string> args) {
    int in[2], out[2];
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // After dup2 the child closes all four originals. Otherwise it would hold a write end of its
    // own input pipe and never see end of input when the test closes it.
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    args.insert(args.begin(), TRELC_PATH);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The environment holds only LC_ALL=C, so the child reads bytes as code page 1250 whatever the
    // test's locale.
    char lcAll[] = "LC_ALL=C";
    char* env[] = {lcAll, nullptr};
    EXPECT_EQ(posix_spawn(&pid_, TRELC_PATH, &actions, nullptr, argv.data(), env), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    // The parent keeps only its own ends: writing to the child's input and reading its output.
    in_ = in[1];
    out_ = out[0];
  }
  // Closes the input, then kills and reaps the child unless Wait already did, so no test leaves a
  // process behind.
  ~Child() {
    CloseInput();
    if (out_ >= 0) ::close(out_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  void Write(const std::string& text) const {
    // ASSERT in a void helper returns only from the helper; the calling test goes on.
    ASSERT_EQ(::write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  bool TryWrite(const std::string& text) const {
    // Returns false instead of failing, for a feeder that expects the child to stop reading.
    return ::write(in_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  void CloseInput() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
  }
  // What the child writes until `enough` says so, the output ends or `seconds` pass.
  std::string ReadUntil(const std::function<bool(const std::string&)>& enough, int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!enough(read_) && std::chrono::steady_clock::now() < until) {
      pollfd p{out_, POLLIN, 0};
      // Waits at most 100 ms, so the deadline and the enough test are checked often; a timeout or
      // an error just loops again.
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[65536];
      const ssize_t n = ::read(out_, buffer, sizeof buffer);
      // 0 is end of output and a negative value is an error; both end the reading.
      if (n <= 0) break;
      read_.append(buffer, static_cast<std::size_t>(n));
    }
    // read_ accumulates across calls, so each return holds everything read so far.
    return read_;
  }
  void Signal(int signal) const { ::kill(pid_, signal); }
  // The exit status, or -1 when it has not ended within `seconds`.
  int Wait(int seconds) {
    // Tries every 10 ms, so seconds * 100 tries span about that many seconds.
    for (int i = 0; i < seconds * 100; ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        // Clearing pid_ keeps the destructor from killing or waiting again.
        pid_ = -1;
        // A death by signal is reported as 128 plus its number, as shells do.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string read_;
};

TEST(TrelcProgram, ResultsComeAsTheInputDoes) {
  Child trelc({"--aa", "0", "--skrati", "0", "--batch", "-j", "2"});
  // The input stays open: the result of the first line must not wait for the rest.
  trelc.Write("e(1)\tabc\n");
  // has builds a predicate that waits for the given text.
  const auto has = [](std::string text) {
    return [text](const std::string& got) { return got.find(text) != std::string::npos; };
  };
  // The first result must arrive while the input is still open.
  EXPECT_EQ(trelc.ReadUntil(has("\n"), 20), "cba\n");
  trelc.Write(".(1,2)\tx\ty\n");
  EXPECT_EQ(trelc.ReadUntil(has("xy\n"), 20), "cba\nxy\n");
  trelc.CloseInput();
  EXPECT_EQ(trelc.Wait(20), 0);
}

TEST(TrelcProgram, ACtrlCStopsTheWorkersAfterWholeLines) {
  // Lines of a few hundredths of a second each, far more than the test waits for.
  std::string word;
  for (int i = 0; i < 1000; ++i) word += static_cast<char>('a' + (i * 7 + i / 26) % 26);
  const std::string line = "*p(1,2)\t" + word + "\t" + word + "\n";
  // One line's result, computed in process, is the unit all the child's output must be made of.
  const std::string expected = RunWith({"--batch"}, line).out;
  ASSERT_EQ(expected.back(), '\n');
  // The child stops reading once stopped; the rest of the input then fails to go, harmlessly.
  ::signal(SIGPIPE, SIG_IGN);
  Child trelc({"--batch", "-j", "2"});
  // Feeds up to 2000 lines on its own thread and stops at the first failed write, so the test can
  // read and signal meanwhile.
  std::thread feed([&trelc, &line] {
    for (int i = 0; i < 2000 && trelc.TryWrite(line); ++i) {
    }
  });
  const std::string first =
      trelc.ReadUntil([](const std::string& got) { return !got.empty(); }, 60);
  ASSERT_FALSE(first.empty());
  // The signal goes only once output shows that work has started.
  trelc.Signal(SIGINT);
  // Wait gives 130 for an exit with 130 and for a death by SIGINT alike.
  EXPECT_EQ(trelc.Wait(10), 130);
  feed.join();
  // Drains what is left for a second. The output must be whole copies of the one result, with no
  // line cut short.
  const std::string all = trelc.ReadUntil([](const std::string&) { return false; }, 1);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.size() % expected.size(), 0u);
  for (std::size_t at = 0; at < all.size(); at += expected.size()) {
    EXPECT_EQ(all.compare(at, expected.size(), expected), 0) << at;
  }
  // Fewer than 60 lines show the workers stopped far short of the 2000 the feeder offers.
  EXPECT_LT(all.size() / expected.size(), 60u);
}

TEST(TrelcProgram, AReaderThatClosesEarlyEndsTheRunQuietly) {
  // An endless input: only the closed output can end the run.
  const std::string command = "bash -c 'set -o pipefail; yes \"$(printf \"e(1)\\tabc\")\" | " +
                              std::string(TRELC_PATH) +
                              " --aa 0 --skrati 0 --batch -j 2 2>err.txt | head -n 3 > out.txt; "
                              "echo ${PIPESTATUS[1]} > status.txt'";
  char pattern[] = "/tmp/trelc-head-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern;
  // timeout 60 bounds the run. Inside, the last command is echo, so bash exits with 0 despite
  // pipefail.
  ASSERT_EQ(std::system(("cd " + dir.string() + " && timeout 60 " + command).c_str()), 0);
  const auto read = [&dir](const char* file) {
    std::ifstream in(dir / file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(read("out.txt"), "cba\ncba\ncba\n");
  EXPECT_EQ(read("err.txt"), "");
  EXPECT_EQ(read("status.txt"), "141\n");
  std::filesystem::remove_all(dir);
}

// The locale decides, as a terminal's user expects; --encoding decides over it.
TEST(TrelcProgram, TheLocaleChoosesTheEncoding) {
  struct Case {
    const char* environment;
    const char* options;
    std::string out;
  };
  const std::string asUtf8 = "žč\n", asBytes = "\xBE\xC5\x8D\xC4\n";  // its four bytes reversed
  const Case cases[] = {
      {"LC_ALL=C.UTF-8", "", asUtf8},
      {"LANG=C.UTF-8", "", asUtf8},
      {"LC_CTYPE=C.UTF-8", "", asUtf8},
      {"LANG=C.UTF-8 LC_ALL=C", "", asBytes},
      {"LC_ALL=POSIX", "", asBytes},
      {"", "", asBytes},
      // Named but not installed: the name still says what the terminal writes.
      {"LANG=xx_YY.utf8", "", asUtf8},
      {"LANG=xx_YY.ISO-8859-2", "", asBytes},
      {"LC_ALL=C.UTF-8", "--encoding cp1250", asBytes},
      {"LC_ALL=C", "--encoding utf-8", asUtf8},
  };
  char pattern[] = "/tmp/trelc-locale-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path out = std::filesystem::path(pattern) / "out.txt";
  for (const Case& c : cases) {
    // env -u clears the three locale variables, so only the case's own settings count. LC_ALL wins
    // over LANG, and a name ending in a UTF-8 spelling counts even when not installed.
    const std::string command = std::string("env -u LC_ALL -u LC_CTYPE -u LANG ") + c.environment +
                                " " + TRELC_PATH + " --aa 0 --skrati 0 " + c.options +
                                " 'e(1)' 'čž' > " + out.string();
    EXPECT_EQ(std::system(command.c_str()), 0) << c.environment;
    std::ifstream in(out, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.out)
        << c.environment << " " << c.options;
  }
  std::filesystem::remove_all(pattern);
}

TEST(TrelcProgram, TheWorkingDirectoryHoldsTheLibrary) {
  char pattern[] = "/tmp/trelc-cwd-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern;
  // names.txt and funcs.txt sit in the folder trelc runs from, with no --library given.
  std::ofstream(dir / "names.txt", std::ios::binary) << "obrat\r\n";
  std::ofstream(dir / "funcs.txt", std::ios::binary) << "e(.(1,2))\r\n";
  const auto run = [&dir](const std::string& command) {
    // Runs in that folder with both streams going to out.txt, and returns the exit code with what
    // was written.
    const std::string full = "cd '" + dir.string() + "' && " + command + " > out.txt 2>&1";
    const int status = WEXITSTATUS(std::system(full.c_str()));
    std::ifstream out(dir / "out.txt", std::ios::binary);
    return std::pair{status, std::string(std::istreambuf_iterator<char>(out), {})};
  };
  const std::string trelc = TRELC_PATH;
  EXPECT_EQ(run(trelc + " --function obrat abc de"), std::pair(0, std::string("edcba\n")));
  EXPECT_EQ(run(trelc + " --function nope"),
            std::pair(1, std::string("no user function named \"nope\"\n")));
  const auto [listStatus, list] = run(trelc + " --list");
  EXPECT_EQ(listStatus, 0);
  // The heading says "the working directory" rather than a path.
  EXPECT_NE(list.find("User functions in the working directory (name, definition):\n"
                      "obrat\te(.(1,2))\n"),
            std::string::npos);
  // CR LF in piped input gives the same measures as LF.
  EXPECT_EQ(run("printf 'abc\\r\\n' | " + trelc + " --batch --measures --aa 0"),
            run("printf 'abc\\n' | " + trelc + " --batch --measures --aa 0"));
  EXPECT_EQ(run(trelc + " --help").first, 0);
  EXPECT_EQ(run(trelc + " --version").first, 0);
  // --function with no name is a usage error.
  EXPECT_EQ(run(trelc + " --function").first, 2);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace trel::cli
