#include "functions/evaluator.h"

#include <gtest/gtest.h>

#include <vector>

namespace trel {
namespace {

const EvalSettings kPlain{{"a", "z", false}, false};  // compact notation and shortening off
const Arguments kArgs{"abc", "de", "fg", "", "", ""};

struct Case {
  const char* definition;
  std::vector<std::string> log;
  const char* result;
  const char* argumentList;
};

TEST(EvaluateDefinition, WorkedExamples) {
  const Case cases[] = {
      {"e(.(1,2))", {"(e(abcde)", "(edcba"}, "edcba", "abc, de"},
      {".(1, e(2))", {"(.(abc,ed)", "(abced"}, "abced", "abc, de"},
      {".(e(1),2)", {"(.(cba,de)", "(cbade"}, "cbade", "abc, de"},
      {"e(1)x", {"(cbax"}, "cbax", "abc"},
      {"e(1)e(2)", {"(cbae(de)", "(de"}, "de", "abc, de"},
      {".(1,2,3)", {"(abc,defg"}, "abc,defg", "abc, de, fg"},
      {"x(1,2)", {"("}, "", "abc, de"},
      {"(1)", {"(abc"}, "abc", "abc"},
      {"(1,2)", {"("}, "", "abc, de"},
      {"E(1)", {"(cba"}, "cba", "abc"},
      {".(2,1)", {"(deabc"}, "deabc", "abc, de"},
      {"e(e(e(1)))", {"(e(e(cba))", "(e(abc)", "(cba"}, "cba", "abc"},
      {"1", {}, "abc", "abc"},
      {"", {}, "", ""},
      {"e(1", {}, "e(abc", "abc"},
      {".(1,1)", {"(abcabc"}, "abcabc", "abc"},
      {" e ( 1 ) ", {"(cba "}, "cba ", "abc"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> streamed;
    const Evaluation ev = EvaluateDefinition(
        c.definition, kArgs, kPlain, [&](const LogLine& line) { streamed.push_back(line.Whole()); });
    EXPECT_EQ(ev.result, c.result) << c.definition;
    EXPECT_EQ(streamed, c.log) << c.definition;
    EXPECT_EQ(ev.argumentList, c.argumentList) << c.definition;
  }
}

TEST(EvaluateDefinition, ArgumentTextsTakePartInParsing) {
  // An argument holding separators is inserted as typed and parsed with the rest.
  const Arguments args{"ab,c", "e(x)", "1", "", "", ""};
  EXPECT_EQ(EvaluateDefinition(".(1)", args, kPlain).result, "abc");
  EXPECT_EQ(EvaluateDefinition("2", args, kPlain).result, "x");
  // Inserted digits are letters, not placeholders again.
  EXPECT_EQ(EvaluateDefinition("e(3)", args, kPlain).result, "1");
  // Blanks at the ends of an argument box change no result, but the list keeps them.
  const Arguments padded{"  abc ", "", "", "", "", ""};
  const Evaluation ev = EvaluateDefinition("e(1)", padded, kPlain);
  EXPECT_EQ(ev.result, "cba");
  EXPECT_EQ(ev.argumentList, "  abc ");
}

TEST(EvaluateDefinition, CompactNotationAndShortening) {
  const EvalSettings compact{{"a", "z", true}, false};
  // The log shows compact texts; an unknown name still goes through expansion and compaction.
  const Arguments args{"aab", "", "", "", "", ""};
  std::vector<std::string> streamed;
  EvaluateDefinition("e(1)", args, compact,
                     [&](const LogLine& line) { streamed.push_back(line.Whole()); });
  EXPECT_EQ(streamed, std::vector<std::string>{"(bA"});
  EXPECT_EQ(EvaluateDefinition("zz(1)", args, compact).result, "Ab");
  EXPECT_EQ(
      EvaluateDefinition("i(1)", Arguments{"abc"}, EvalSettings{{"a", "z", true}, true}).result,
      "AbC");

  // With shortening on, every call's result is shortened, that of an unknown name too, and
  // "skr" shortens twice: abca -> acba -> abca.
  const EvalSettings shorten{{"a", "z", false}, true};
  EXPECT_EQ(EvaluateDefinition("unknown(1)", Arguments{"abab"}, shorten).result, "ab");
  EXPECT_EQ(EvaluateDefinition("skr(1)", Arguments{"abca"}, shorten).result, "abca");
  EXPECT_EQ(EvaluateDefinition("skr(1)", Arguments{"abca"}, kPlain).result, "acba");
}

TEST(EvaluateDefinition, FailingCallKeepsEarlierLogLines) {
  std::vector<std::string> streamed;
  const Arguments args{"abc", "", "", "", "", ""};
  EXPECT_THROW(EvaluateDefinition("s(e(1),2)", args, kPlain,
                                  [&](const LogLine& line) { streamed.push_back(line.Whole()); }),
               RangeError);
  EXPECT_EQ(streamed, std::vector<std::string>{"(s(cba,)"});
}

TEST(EvaluateDefinition, UnpairedClosingParenthesisEndsWithAnError) {
  const char* definitions[] = {")", "a)b", "e(1))", "e(1)))(", ")(1)"};
  for (const char* d : definitions) {
    std::vector<std::string> streamed;
    EXPECT_THROW(EvaluateDefinition(d, kArgs, kPlain,
                                    [&](const LogLine& line) { streamed.push_back(line.Whole()); }),
                 DefinitionError)
        << d;
    EXPECT_LE(streamed.size(), 1u) << d;
  }
}

TEST(EvaluateDefinition, ParenthesesThatResultsBringInAreReducedToo) {
  // With a..z, the duals of the bytes 0xB3 and 0xB2 are "(" and ")": the result of d is a call
  // of its own, with an empty name and argument.
  std::vector<std::string> streamed;
  const Evaluation ev =
      EvaluateDefinition("d(1)", Arguments{"\xB3\xB2"}, kPlain,
                         [&](const LogLine& line) { streamed.push_back(line.Whole()); });
  EXPECT_EQ(ev.result, "");
  EXPECT_EQ(streamed, (std::vector<std::string>{"(()", "("}));

  // With "(" and ")" as the alphabet's ends, Js frames a word with parentheses; the evaluation
  // still comes to an end, with a result or an error, after few steps.
  const EvalSettings parens{{"(", ")", false}, false};
  std::size_t lines = 0;
  try {
    EvaluateDefinition("js(js(js(1)))", kArgs, parens, [&](const LogLine&) { ++lines; });
  } catch (const DefinitionError&) {
  }
  EXPECT_LE(lines, 20u);
}

TEST(ByName, UnknownNamesAndCase) {
  EXPECT_EQ(ApplyUnaryByName("abc", " E ", kPlain), "cba");
  EXPECT_EQ(ApplyUnaryByName("abc", "nothing", kPlain), "abc");
  EXPECT_EQ(ApplyBinaryByName("ab", "cd", "S", kPlain), "aaabcbcddd");
  EXPECT_EQ(ApplyBinaryByName("ab", "cd", "nothing", kPlain), "");
  EXPECT_EQ(ApplyBinaryByName("ab", "cd", "<Pk>", kPlain), "xxzzzabycycdddxdxxxcdwawabbbdd");
  EXPECT_EQ(EvaluateDefinition("<SK>(1,2)", kArgs, kPlain).result,
            EvaluateDefinition("<sk>(1,2)", kArgs, kPlain).result);
}

}  // namespace
}  // namespace trel
