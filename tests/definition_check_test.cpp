#include "functions/definition_check.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "functions/evaluator.h"

namespace trel {
namespace {

using Kind = DefinitionError::Kind;

struct MistakeCase {
  const char* definition;
  std::size_t arguments;
  Kind kind;
  std::size_t position;
  const char* name;
  const char* message;
};

TEST(FindDefinitionError, EachKindOfMistakeWithItsPlace) {
  const MistakeCase cases[] = {
      // Parentheses come first: nothing else can be read in an unbalanced text.
      {"e(1", 1, Kind::kUnclosedParenthesis, 2, "", "Zagrada „(“ na mjestu 2 nije zatvorena."},
      {"e(k(1)", 1, Kind::kUnclosedParenthesis, 2, "", nullptr},
      {"s(e(1),k(2", 2, Kind::kUnclosedParenthesis, 9, "", nullptr},
      {"e(1))", 1, Kind::kUnopenedParenthesis, 5, "", "Zagrada „)“ na mjestu 5 nema svoju „(“."},
      {")e(", 1, Kind::kUnopenedParenthesis, 1, "", nullptr},
      {"skrr(9)", 0, Kind::kUnknownName, 1, "skrr",
       "„skrr“ na mjestu 1 nije ime nijedne operacije."},
      {".(e(1), xq (2))", 2, Kind::kUnknownName, 9, "xq", nullptr},
      {"(1)", 1, Kind::kUnknownName, 1, "",
       "Zagrada „(“ na mjestu 1 nema ime operacije ispred sebe."},
      // The evaluator reads the second name as the first call's result followed by "e".
      {"e(1)e(2)", 2, Kind::kUnknownName, 5, "e",
       "Ime „e“ na mjestu 5 stoji odmah iza poziva, pa mu se prilijepi rezultat tog poziva."},
      {"e(1) (2)", 2, Kind::kUnknownName, 6, "", nullptr},
      // Names in code page 1250 come back in UTF-8 in the message, as they are in the name.
      {"\x9A(1)", 1, Kind::kUnknownName, 1, "\x9A", "„š“ na mjestu 1 nije ime nijedne operacije."},
      {".(1)", 1, Kind::kWrongArgumentCount, 1, ".",
       "Operacija „.“ na mjestu 1 prima dva argumenta, a ovdje ih ima 1."},
      {".(1,2,3)", 3, Kind::kWrongArgumentCount, 1, ".", nullptr},
      {"e(1,2)", 2, Kind::kWrongArgumentCount, 1, "e",
       "Operacija „e“ na mjestu 1 prima jedan argument, a ovdje ih ima 2."},
      {"s(1, E (2,3))", 3, Kind::kWrongArgumentCount, 6, "E", nullptr},
      {"e(3)", 2, Kind::kArgumentBeyondGiven, 3, "3",
       "Argument 3 na mjestu 3 nije zadan (zadanih argumenata: 2)."},
      {"abc1", 0, Kind::kArgumentBeyondGiven, 4, "1", nullptr},
      // Of two mistakes the leftmost is given, whichever its kind.
      {"s(6,q(1))", 1, Kind::kArgumentBeyondGiven, 3, "6", nullptr},
      {"s(1,q(6))", 1, Kind::kUnknownName, 5, "q", nullptr},
  };
  for (const MistakeCase& c : cases) {
    SCOPED_TRACE(c.definition);
    const std::optional<DefinitionError> e = FindDefinitionError(c.definition, c.arguments);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->kind, c.kind);
    EXPECT_EQ(e->position, c.position);
    EXPECT_EQ(e->name, c.name);
    if (c.message != nullptr) {
      EXPECT_EQ(e->message, c.message);
    }
    EXPECT_EQ(std::string(e->what()), e->message);
  }
}

TEST(FindDefinitionError, SoundDefinitionsPass) {
  const struct {
    const char* definition;
    std::size_t arguments;
  } cases[] = {
      {"", 0},
      {"abc", 0},
      {"e(1)", 1},
      {" E ( 1 ) ", 1},
      {".(2,1)", 2},
      {"s->(1,<sk>(2,skr(3)))", 3},
      {"p(e(1),d(k(6)))", 6},
      // Commas outside every call are text of the result, as are 0, 7, 8 and 9.
      {"a,b 0789", 0},
      {".(1, e(2)),x", 2},
  };
  for (const auto& c : cases) {
    const std::optional<DefinitionError> e = FindDefinitionError(c.definition, c.arguments);
    EXPECT_FALSE(e.has_value()) << c.definition << ": " << (e ? e->message : "");
  }
}

// A byte 0 inside a name once ended what() there, and a line break split the line trelc prints.
TEST(FindDefinitionError, ControlBytesInANameAreNamedByNumber) {
  const struct {
    std::string_view definition;
    const char* message;
  } cases[] = {
      {std::string_view("x\0y(1)", 6), "„x[U+0000]y“ na mjestu 1 nije ime nijedne operacije."},
      {"e(1)a\nb(2)",
       "Ime „a[U+000A]b“ na mjestu 5 stoji odmah iza poziva, pa mu se prilijepi "
       "rezultat tog poziva."},
  };
  for (const auto& c : cases) {
    const std::optional<DefinitionError> e = FindDefinitionError(c.definition, 2);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->message, c.message);
    EXPECT_EQ(std::string(e->what()), e->message);
  }
}

// What the checks call a mistake is what the evaluator reads leniently; it keeps doing so.
TEST(FindDefinitionError, TheEvaluatorStillReadsMistakesLeniently) {
  const EvalSettings plain{{"a", "z", false}, false};
  const Arguments args{"abc", "de", "", "", "", ""};
  EXPECT_EQ(EvaluateDefinition("skrr(1)", args, plain).result, "abc");
  EXPECT_EQ(EvaluateDefinition("e(1", args, plain).result, "e(abc");
  EXPECT_EQ(EvaluateDefinition("e(1)e(2)", args, plain).result, "de");
  try {
    EvaluateDefinition("e(1))", args, plain);
    ADD_FAILURE() << "no error";
  } catch (const DefinitionError& e) {
    EXPECT_EQ(e.kind, Kind::kUnopenedParenthesis);
    EXPECT_EQ(e.position, 0u);
    EXPECT_STREQ(e.what(), "Zatvorena zagrada bez otvorene");
  }
}

TEST(CheckDefinition, StillWarnsAsBefore) {
  using W = DefinitionWarning::Kind;
  const struct {
    const char* definition;
    std::optional<W> kind;
    std::size_t position;
    const char* name;
  } cases[] = {
      {"e(1)", std::nullopt, 0, ""},
      // Counts of arguments and argument numbers are no matter for the window's warning.
      {".(1)", std::nullopt, 0, ""},
      {"e(6)", std::nullopt, 0, ""},
      {"e(1)e(2)", std::nullopt, 0, ""},
      {"e(1", W::kUnclosedParenthesis, 2, ""},
      {"e(1))(", W::kUnopenedParenthesis, 5, ""},
      {" Skrr (1)", W::kUnknownName, 2, "Skrr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.definition);
    const std::optional<DefinitionWarning> w = CheckDefinition(c.definition);
    ASSERT_EQ(w.has_value(), c.kind.has_value());
    if (!w) continue;
    EXPECT_EQ(w->kind, *c.kind);
    EXPECT_EQ(w->position, c.position);
    EXPECT_EQ(w->name, c.name);
  }
}

}  // namespace
}  // namespace trel
