// History lines: how every kind is written, and where its result starts. In every form the
// result follows the first "=".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/codes.h"
#include "engine/word.h"

namespace trel {

// "Label(argument)=result"
std::string UnaryHistoryLine(UnaryOp code, std::string_view argument, std::string_view result);
// "left Label right= result"
std::string BinaryHistoryLine(BinaryOp code, std::string_view left, std::string_view right,
                              std::string_view result);
// "name(argument list)=result", for a user function.
std::string FunctionHistoryLine(std::string_view name, std::string_view argumentList,
                                std::string_view result);
// "V(word)=V value" of the operand in full notation, whatever the notation setting; nothing for
// an operand that is empty.
std::optional<std::string> VHistoryLine(std::string_view operand, const WordSettings& s);

// A history list or a log lays out and paints every line it shows, and lines of a million
// letters would take seconds to show. A line longer than kShownLineLength characters is shown
// as its first `head` and last `tail` characters around an ellipsis (U+2026, byte 0x85 in code
// page 1250); a shorter one whole (`tail` 0). The whole line stays what picking and copying use.
inline constexpr std::size_t kShownLineLength = 240;
struct ShownLineParts {
  std::size_t head = 0;
  std::size_t tail = 0;
};
ShownLineParts ShownLineSplit(std::size_t length);

// What a picked history line gives back: the text after its first "=", or the whole line when
// it holds none (a line that is a bare word).
std::string_view HistoryResult(std::string_view line);

}  // namespace trel
