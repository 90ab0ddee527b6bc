// The operation commands of the window without the window: what a unary or binary command
// computes from the operand texts and the history line it records.
#pragma once

#include <string>
#include <string_view>

#include "engine/codes.h"
#include "functions/evaluator.h"
#include "functions/history.h"

namespace trel {

struct CommandResult {
  Word text;                // the new operand text, in the notation the slots use
  std::string historyLine;  // recorded when history writing is on
};

// Expands the operand when compact notation is on, applies the operation, shortens the result
// when automatic shortening is on and compacts it again. Throws what the engine throws; nothing
// is computed halfway for the caller to undo.
CommandResult UnaryCommand(std::string_view operand, UnaryOp code, const EvalSettings& s);
CommandResult BinaryCommand(std::string_view left, std::string_view right, BinaryOp code,
                            const EvalSettings& s);

// The same for a front end that holds its operands shared: an operand that full notation leaves
// as it is, and the result, are the history line's own pieces, not copies.
struct SharedCommandResult {
  SharedWord text;
  HistoryText historyLine;
};
SharedCommandResult UnaryCommand(const SharedWord& operand, UnaryOp code, const EvalSettings& s);
SharedCommandResult BinaryCommand(const SharedWord& left, const SharedWord& right, BinaryOp code,
                                  const EvalSettings& s);

}  // namespace trel
