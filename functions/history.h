// History lines: how every kind is written, and where its result starts. In every form the
// result follows the first "=".
#pragma once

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

// What a picked history line gives back: the text after its first "=", or the whole line when
// it holds none (a line that is a bare word).
std::string_view HistoryResult(std::string_view line);

}  // namespace trel
