/*
 * Runs one unary or binary operation on operand text. Each operand is expanded to full notation,
 * the engine is applied, the result is finished, and the history line is built from the expanded
 * operands and the result. The text overloads own copies of everything. The shared overloads keep
 * the caller's holder when expansion would change nothing, so the history line and the caller read
 * the same word.
 */
#include "functions/commands.h"

#include <algorithm>

#include "engine/binary.h"
#include "engine/unary.h"

namespace trel {
namespace {

// The operand itself when full notation changes nothing, as for every word without an
// upper-case letter.
SharedWord SharedInFullNotation(const SharedWord& operand, const EvalSettings& s) {
  // With the notation flag off, or no upper-case letter in the word, ExpandNotation would give
  // back the same bytes. The existing holder is returned instead of a new copy.
  if (!s.word.aa || std::none_of(operand->begin(), operand->end(), IsCompactLetter)) {
    return operand;
  }
  return std::make_shared<const Word>(ExpandNotation(*operand));
}

}  // namespace

CommandResult UnaryCommand(std::string_view operand, UnaryOp code, const EvalSettings& s) {
  const Word argument = InFullNotation(operand, s);
  CommandResult r;
  r.text = FinishResult(ApplyUnary(argument, code, s.word), s);
  // The history line records the operand as expanded, not as typed.
  r.historyLine = UnaryHistoryLine(code, argument, r.text);
  return r;
}

CommandResult BinaryCommand(std::string_view left, std::string_view right, BinaryOp code,
                            const EvalSettings& s) {
  const Word a = InFullNotation(left, s);
  const Word b = InFullNotation(right, s);
  CommandResult r;
  r.text = FinishResult(ApplyBinary(a, b, code, s.word), s);
  r.historyLine = BinaryHistoryLine(code, a, b, r.text);
  return r;
}

SharedCommandResult UnaryCommand(const SharedWord& operand, UnaryOp code, const EvalSettings& s) {
  const SharedWord argument = SharedInFullNotation(operand, s);
  SharedCommandResult r;
  // The engine runs before anything is put in r, so a throw leaves no partial result. The history
  // line's result piece is built from r.text itself.
  r.text = std::make_shared<const Word>(FinishResult(ApplyUnary(*argument, code, s.word), s));
  r.historyLine = UnaryHistoryText(code, HistoryPiece(argument), HistoryPiece(r.text));
  return r;
}

SharedCommandResult BinaryCommand(const SharedWord& left, const SharedWord& right, BinaryOp code,
                                  const EvalSettings& s) {
  // Each side is checked on its own, so one operand can be shared as it is while the other is a
  // new expanded copy.
  const SharedWord a = SharedInFullNotation(left, s);
  const SharedWord b = SharedInFullNotation(right, s);
  SharedCommandResult r;
  r.text = std::make_shared<const Word>(FinishResult(ApplyBinary(*a, *b, code, s.word), s));
  r.historyLine = BinaryHistoryText(code, HistoryPiece(a), HistoryPiece(b), HistoryPiece(r.text));
  return r;
}

}  // namespace trel
