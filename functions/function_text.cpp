/*
 * Checks a function's name, then its definition, both given as UTF-16, and reports the first
 * character that is a control or has no code page 1250 byte, or a text over kLongestFunctionText
 * characters. A surrogate pair is decoded to one code point, so positions and lengths count
 * characters, not UTF-16 units.
 */
#include "functions/function_text.h"

#include "functions/cp1250.h"

namespace trel {
namespace {

using Refusal = FunctionTextRefusal;

std::optional<Refusal> CheckField(std::u16string_view text, Refusal::Field field) {
  std::size_t position = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, counted as one
      // character.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    ++position;
    if (IsControlCharacter(c)) return Refusal{field, Refusal::Kind::kControl, position, c, 0};
    if (!Cp1250Byte(c)) return Refusal{field, Refusal::Kind::kNotInCp1250, position, c, 0};
  }
  // The length is judged only after every character passes, so an over-long text with a bad
  // character reports that character instead.
  if (position > kLongestFunctionText) {
    return Refusal{field, Refusal::Kind::kTooLong, 0, 0, position};
  }
  return std::nullopt;
}

}  // namespace

bool IsControlCharacter(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

std::optional<FunctionTextRefusal> CheckFunctionText(std::u16string_view name,
                                                     std::u16string_view definition) {
  if (auto refusal = CheckField(name, Refusal::Field::kName)) return refusal;
  return CheckField(definition, Refusal::Field::kDefinition);
}

}  // namespace trel
