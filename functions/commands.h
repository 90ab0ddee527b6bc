// The operation commands of the window without the window: what a unary or binary command
// computes from the operand texts and the history line it records.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "functions/evaluator.h"

namespace trel {

struct CommandResult {
  Word text;                // the new operand text, in the notation the slots use
  std::string historyLine;  // recorded when history writing is on
};

// Expands the operand when compact notation is on, applies the operation, shortens the result
// when automatic shortening is on and compacts it again. Throws what the engine throws; nothing
// is computed halfway for the caller to undo.
CommandResult UnaryCommand(std::string_view operand, unsigned code, const EvalSettings& s);
CommandResult BinaryCommand(std::string_view left, std::string_view right, unsigned code,
                            const EvalSettings& s);

// "V(word)=V value" of the operand in full notation, whatever the notation setting; nothing for
// an operand that is empty.
std::optional<std::string> VHistoryLine(std::string_view operand, const WordSettings& s);

}  // namespace trel
