#include "functions/commands.h"

#include "engine/binary.h"
#include "engine/unary.h"

namespace trel {

CommandResult UnaryCommand(std::string_view operand, UnaryOp code, const EvalSettings& s) {
  const Word argument = InFullNotation(operand, s);
  CommandResult r;
  r.text = FinishResult(ApplyUnary(argument, code, s.word), s);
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

}  // namespace trel
