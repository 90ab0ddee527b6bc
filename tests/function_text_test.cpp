#include "functions/function_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace trel {
namespace {

using Field = FunctionTextRefusal::Field;
using Kind = FunctionTextRefusal::Kind;

// The first refusal of the name comes before any of the definition; positions count characters,
// so a pair of surrogates is one.
TEST(FunctionText, RefusalsNameTheFieldThePlaceAndTheCharacter) {
  struct Row {
    std::u16string name, definition;
    std::optional<Field> field;
    Kind kind;
    std::size_t position;
    char32_t character;
  };
  const Row rows[] = {
      {u"ime", u"e(1)", std::nullopt, Kind::kControl, 0, 0},
      {u"čćžšđ", u"k(1,2)€", std::nullopt, Kind::kControl, 0, 0},  // all in code page 1250
      {u"a\tb", u"e(1)", Field::kName, Kind::kControl, 2, U'\t'},
      {u"ab", u"e(1)\r\n", Field::kDefinition, Kind::kControl, 5, U'\r'},
      {u"a\u0085", u"x", Field::kName, Kind::kControl, 2, 0x85},     // C1, not the ellipsis
      {u"x", u"e(\u2028)", Field::kDefinition, Kind::kControl, 3, 0x2028},
      {u"\u0416", u"a\tb", Field::kName, Kind::kNotInCp1250, 1, 0x416},
      {u"f", u"\U0001F600e(1)", Field::kDefinition, Kind::kNotInCp1250, 1, 0x1F600},
      {u"f", u"e(\U0001F600\u0416)", Field::kDefinition, Kind::kNotInCp1250, 3, 0x1F600},
      {u"f", std::u16string(u"e(") + char16_t(0xD800) + u")", Field::kDefinition,
       Kind::kNotInCp1250, 3, 0xFFFD},  // a lone surrogate
  };
  for (const Row& r : rows) {
    const auto refusal = CheckFunctionText(r.name, r.definition);
    const std::string where = "row " + std::to_string(&r - rows);
    ASSERT_EQ(refusal.has_value(), r.field.has_value()) << where;
    if (!refusal) continue;
    EXPECT_EQ(refusal->field, *r.field) << where;
    EXPECT_EQ(refusal->kind, r.kind) << where;
    EXPECT_EQ(refusal->position, r.position) << where;
    EXPECT_EQ(refusal->character, r.character) << where;
  }
}

TEST(FunctionText, TheLengthLimitCountsCharacters) {
  const std::u16string longest(kLongestFunctionText, u'a');
  EXPECT_FALSE(CheckFunctionText(u"f", longest));
  const auto tooLong = CheckFunctionText(longest + u"a", u"e(1)");
  ASSERT_TRUE(tooLong);
  EXPECT_EQ(tooLong->field, Field::kName);
  EXPECT_EQ(tooLong->kind, Kind::kTooLong);
  EXPECT_EQ(tooLong->length, kLongestFunctionText + 1);
  // Surrogate pairs count once, but they are refused before the length is looked at.
  EXPECT_EQ(CheckFunctionText(u"f", longest + u"\U0001F600")->kind, Kind::kNotInCp1250);
}

}  // namespace
}  // namespace trel
