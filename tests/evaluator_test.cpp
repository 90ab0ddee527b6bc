#include "functions/evaluator.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <stop_token>
#include <typeinfo>
#include <vector>

#include "engine/job.h"
#include "functions/compiled_definition.h"
#include "testsupport/baseline.h"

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
    const Evaluation ev = EvaluateDefinition(c.definition, kArgs, kPlain, [&](const LogLine& line) {
      streamed.push_back(line.Whole());
    });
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

// Js frames its word with the alphabet's texts; with these, every call's result brings in two
// calls for the one it ends, so the text never runs out of ")". The reductions stop at their
// ceiling, in bounded memory although the working text keeps growing.
TEST(EvaluateDefinition, AReductionWithoutEndStopsAtTheCeiling) {
  const EvalSettings growing{{")", "js(", false}, false};
  std::vector<std::string> first;
  std::size_t lines = 0;
  try {
    EvaluateDefinition("js(1)", Arguments{"y"}, growing, [&](const LogLine& line) {
      if (++lines <= 3) first.push_back(line.Whole());
    });
    ADD_FAILURE() << "the evaluation came to an end";
  } catch (const DefinitionError& e) {
    EXPECT_STREQ(e.what(), "Previše poziva: definicija se ne završava");
  }
  EXPECT_EQ(lines, 1'000'000u);
  EXPECT_EQ(first,
            (std::vector<std::string>{"(js()yjs()", "(js()js()yjs()", "(js()js()js()yjs()"}));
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

// A random definition: calls nested a few deep, with names from both tables, unknown and empty
// names, blanks, extra commas, placeholders, and now and then a stray separator.
class DefinitionMaker {
 public:
  explicit DefinitionMaker(unsigned seed) : rng_(seed) {}

  std::string Definition() { return Expression(1 + Pick(4)); }

  std::string Argument() {
    static const std::string kPieces[] = {"a", "b", "z", "q", "A", " ", "\t", ",", "(", ")", "9"};
    std::string t;
    for (std::size_t n = Pick(6); n > 0; --n) {
      const std::size_t k = Pick(9);
      t += k < 6 ? std::string(1, static_cast<char>('a' + Pick(26))) : kPieces[Pick(11)];
    }
    return t;
  }

 private:
  std::size_t Pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
  }

  std::string Expression(std::size_t depth) {
    static const char* const kUnary[] = {"e",  "d",  "f",  "i",   "k",     "g",  "h",  "io", "js",
                                         "jp", "ks", "kp", "skr", "ds",    "dp", "es", "ep", "is",
                                         "ip", "qs", "qp", "E",   " Skr ", "",   "x"};
    static const char* const kBinary[] = {".",    "s",    "p",    "s->",  "p->",
                                          "<sk>", "<pk>", "<sg>", "<pg>", "<sh>",
                                          "<ph>", "<SH>", " s ",  "",     "y"};
    static const char* const kStray[] = {"(", ")", ",", " ", "x"};
    std::string t;
    if (Pick(12) == 0) t += kStray[Pick(5)];
    const std::size_t kind = depth == 0 ? Pick(2) : Pick(6);
    if (kind == 0) {
      t += static_cast<char>('1' + Pick(6));
    } else if (kind == 1) {
      for (std::size_t n = Pick(4); n > 0; --n) t += static_cast<char>('a' + Pick(26));
    } else if (kind == 2 && depth == 1) {
      // Multiplications only on leaves, so that results stay small.
      t += Pick(2) ? "*s(" : "*p(";
      t += Expression(0) + "," + Expression(0) + ")";
    } else if (kind <= 3) {
      t += kUnary[Pick(std::size(kUnary))];
      t += "(" + Expression(depth - 1) + ")";
    } else if (kind == 4) {
      t += kBinary[Pick(std::size(kBinary))];
      t += "(" + Expression(depth - 1) + (Pick(2) ? ", " : ",") + Expression(depth - 1);
      if (Pick(8) == 0) t += "," + Expression(depth - 1);
      t += ")";
    } else {
      t += Expression(depth - 1) + Expression(depth - 1);
    }
    if (Pick(12) == 0) t += kStray[Pick(5)];
    return t;
  }

  std::mt19937 rng_;
};

struct Outcome {
  std::string result;  // or the error's type and message
  std::vector<std::string> log;
};

template <typename Evaluate>
Outcome OutcomeOf(Evaluate evaluate) {
  Outcome o;
  try {
    o.result = evaluate(o.log);
  } catch (const std::exception& e) {
    o.result = std::string("! ") + typeid(e).name() + ": " + e.what();
  }
  return o;
}

// The one-scan evaluator against the literal one that rebuilds and rescans the working text
// after every call: the same result or error, the same log lines. The settings include
// alphabets whose ends are separators, so that results bring in calls of their own.
TEST(EvaluateDefinition, SameAsRescanningFromTheGuardOnRandomDefinitions) {
  const EvalSettings settings[] = {
      {{"a", "z", false}, false},
      {{"a", "z", true}, false},
      {{"a", "z", false}, true},
      {{"a", "z", true}, true},
      {{"(", ")", false}, false},
      {{"(", "z", false}, false},
      {{"a", ",", false}, false},
      {{"", "z", false}, false},
      // Js, Jp, Ks and Kp insert these texts whole.
      {{"(x", ",)", false}, false},
      {{"a", "z)", true}, true},
  };
  DefinitionMaker maker(20261214);
  std::size_t failures = 0, withCalls = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string definition = maker.Definition();
    Arguments args;
    for (std::string& a : args) a = maker.Argument();
    if (round % 7 == 0) args[0] = "\xB3\xB2";  // the duals of "(" and ")" with a..z
    const EvalSettings& s = settings[static_cast<std::size_t>(round) % std::size(settings)];

    const Outcome literal = OutcomeOf([&](std::vector<std::string>& log) {
      return baseline::EvaluateDefinition(definition, args, s, log);
    });
    const Outcome scanned = OutcomeOf([&](std::vector<std::string>& log) {
      return EvaluateDefinition(definition, args, s,
                                [&](const LogLine& line) {
                                  log.push_back(line.Whole());
                                  EXPECT_EQ(line.size(), log.back().size());
                                })
          .result;
    });
    ASSERT_EQ(scanned.result, literal.result) << definition << " round " << round;
    ASSERT_EQ(scanned.log, literal.log) << definition << " round " << round;
    if (literal.result.starts_with("! ")) ++failures;
    if (!literal.log.empty()) ++withCalls;
  }
  // Both kinds of outcome are well represented.
  EXPECT_GT(failures, 2000u);
  EXPECT_GT(withCalls, 8000u);
}

// A definition read once gives what the text evaluator gives, wherever it answers at all; and
// it answers for the plain definitions that batches run.
TEST(CompiledDefinition, GivesTheTextEvaluatorsResultWhereverItAnswers) {
  struct Plain {
    const char* definition;
    bool compiles;
  };
  const Plain kTable[] = {
      {"skr(.(1,e(1)))", true},
      {" E (1) ,x2", true},  // blanks in names, text after a call, a comma outside
      {".(e(1)ab, <SK>(2,3)7)", true},
      {"abc", true},
      {"", true},
      {"e()", true},
      {"e(1)e(2)", false},  // the second name would begin with the first result
      {"ab e(1)", false},   // so would a name after text
      {"1(2)", false},      // a name made of an argument
      {"e(1", false},       // unclosed
      {"e(1))", false},     // unopened
      {".(1,2,3)", false},  // three arguments
      {"x(1)", false},      // unknown: the text evaluator passes the argument on
      {"e(1,2)", false},    // a unary name with two arguments
  };
  const EvalSettings plain{{"a", "z", false}, true};
  for (const Plain& p : kTable) {
    const auto compiled = CompiledDefinition::Compile(p.definition);
    ASSERT_EQ(compiled.has_value(), p.compiles) << p.definition;
    if (!compiled) continue;
    const std::optional<Word> r = compiled->Evaluate(kArgs, plain);
    ASSERT_TRUE(r.has_value()) << p.definition;
    EXPECT_EQ(*r, EvaluateDefinition(p.definition, kArgs, plain).result) << p.definition;
  }
  // Arguments or results that hold a separator are the text evaluator's to read.
  const auto twice = CompiledDefinition::Compile(".(1,1)");
  ASSERT_TRUE(twice.has_value());
  EXPECT_FALSE(twice->Evaluate({"a,b", "", "", "", "", ""}, plain).has_value());
  EXPECT_FALSE(CompiledDefinition::Compile("d(1)")
                   ->Evaluate({"\xB3\xB2", "", "", "", "", ""}, kPlain)
                   .has_value());  // the duals of "(" and ")"

  const EvalSettings settings[] = {
      {{"a", "z", false}, false}, {{"a", "z", true}, true},   {{"a", "z", false}, true},
      {{"(", ")", false}, false}, {{"a", ",", false}, false}, {{"(x", ",)", false}, false},
  };
  DefinitionMaker maker(20261215);
  std::size_t answered = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string definition = maker.Definition();
    Arguments args;
    for (std::string& a : args) a = maker.Argument();
    const EvalSettings& s = settings[static_cast<std::size_t>(round) % std::size(settings)];
    const auto compiled = CompiledDefinition::Compile(definition);
    if (!compiled) continue;
    // An error of an operation (a product too long) is the same error either way.
    bool fellBack = false;
    const Outcome fast = OutcomeOf([&](std::vector<std::string>&) {
      const std::optional<Word> r = compiled->Evaluate(args, s);
      fellBack = !r;
      return r.value_or("");
    });
    if (fellBack) continue;
    ++answered;
    const Outcome text = OutcomeOf(
        [&](std::vector<std::string>&) { return EvaluateDefinition(definition, args, s).result; });
    ASSERT_EQ(fast.result, text.result) << definition << " round " << round;
  }
  EXPECT_GT(answered, 2000u);
}

TEST(LogLine, EndsAndWholeOfAPiecedLine) {
  const std::vector<UnscannedText> unscanned{{"xxRST", 2}, {"", 0}, {"abNOPQ", 2}};
  const LogLine line("(ABCDEFGHIJKLM", unscanned, 21);
  EXPECT_EQ(line.Whole(), "(ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(line.Head(3), "(AB");
  EXPECT_EQ(line.Head(17), "(ABCDEFGHIJKLMNOP");
  EXPECT_EQ(line.Tail(3), "RST");
  EXPECT_EQ(line.Tail(9), "LMNOPQRST");
  EXPECT_EQ(line.Tail(100), line.Whole());
  EXPECT_EQ(line.Head(0), "");
  std::ostringstream out;
  out << line;
  EXPECT_EQ(out.str(), line.Whole());
}

// One long chain of calls: the working text is rescanned from the guard by none of them.
TEST(EvaluateDefinition, DeepNestingReducesEveryCall) {
  std::string definition;
  for (int k = 0; k < 20000; ++k) definition += "e(";
  definition += "1";
  definition += std::string(20000, ')');
  std::size_t lines = 0;
  const Evaluation ev = EvaluateDefinition(definition, kArgs, kPlain, [&](const LogLine& line) {
    ++lines;
    EXPECT_EQ(line.size(), 3 * (20000 - lines) + 4);
  });
  EXPECT_EQ(ev.result, "abc");
  EXPECT_EQ(lines, 20000u);
}

// Stopped before it starts or from its own progress report, an evaluation ends with
// StoppedError after the calls it had reduced; progress counts calls against the ")" still
// ahead.
TEST(EvaluateDefinition, StopsOnRequestAndReportsProgress) {
  std::vector<std::pair<std::size_t, std::size_t>> reports;
  {
    std::stop_source run;
    JobScope job(run.get_token(), [&](Stage stage, std::size_t done, std::size_t total) {
      if (stage == Stage::Evaluation) reports.emplace_back(done, total);
    });
    EXPECT_EQ(EvaluateDefinition("e(e(e(1)))", kArgs, kPlain).result, "cba");
  }
  using Reports = std::vector<std::pair<std::size_t, std::size_t>>;
  EXPECT_EQ(reports, (Reports{{0, 3}, {1, 3}, {2, 3}}));

  std::vector<std::string> streamed;
  auto keep = [&](const LogLine& line) { streamed.push_back(line.Whole()); };
  std::stop_source stopped;
  stopped.request_stop();
  {
    JobScope job(stopped.get_token());
    EXPECT_THROW(EvaluateDefinition("e(e(e(1)))", kArgs, kPlain, keep), StoppedError);
  }
  EXPECT_TRUE(streamed.empty());

  std::stop_source later;
  {
    JobScope job(later.get_token(), [&](Stage, std::size_t done, std::size_t) {
      if (done == 1) later.request_stop();
    });
    EXPECT_THROW(EvaluateDefinition("e(e(e(1)))", kArgs, kPlain, keep), StoppedError);
  }
  // The second call's report asked to stop: that call is still reduced, the third is not.
  EXPECT_EQ(streamed, (std::vector<std::string>{"(e(e(cba))", "(e(abc)"}));
}

}  // namespace
}  // namespace trel
