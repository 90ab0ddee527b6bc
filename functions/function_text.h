// What the library refuses to take as a function's name or definition: texts its files could
// not keep. Unlike the warnings of definition_check.h, the user cannot override these.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace trel {

// The longest name or definition, in characters: the files hold one per line, and a line of
// millions of characters would make every list that shows it crawl.
inline constexpr std::size_t kLongestFunctionText = 1'000'000;

struct FunctionTextRefusal {
  enum class Field { kName, kDefinition };
  enum class Kind {
    kControl,      // a control character, which would break or hide a line of the files
    kNotInCp1250,  // a character that code page 1250, the files' encoding, lacks
    kTooLong,      // more than kLongestFunctionText characters
  };
  Field field;
  Kind kind;
  std::size_t position = 0;   // of the character, counted in characters from 1
  char32_t character = 0;     // the character (kControl, kNotInCp1250)
  std::size_t length = 0;     // the text's length in characters (kTooLong)
};

// Controls: C0, DEL and C1, and the two Unicode line and paragraph separators.
bool IsControlCharacter(char32_t c);

// The first refusal of the name, then of the definition, as UTF-16 (a lone surrogate counts as
// U+FFFD, which code page 1250 lacks); nothing when both may be added.
std::optional<FunctionTextRefusal> CheckFunctionText(std::u16string_view name,
                                                     std::u16string_view definition);

}  // namespace trel
