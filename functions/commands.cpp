#include "functions/commands.h"

#include "engine/binary.h"
#include "engine/measures.h"
#include "engine/operations.h"
#include "engine/unary.h"

namespace trel {
namespace {

std::string_view Label(const Operation* op) {
  return op ? op->historyLabel : std::string_view();
}

}  // namespace

CommandResult UnaryCommand(std::string_view operand, unsigned code, const EvalSettings& s) {
  const Word argument = InFullNotation(operand, s);
  CommandResult r;
  r.text = FinishResult(ApplyUnary(argument, code, s.word), s);
  r.historyLine = std::string(Label(FindUnaryByCode(code))) + "(" + argument + ")=" + r.text;
  return r;
}

CommandResult BinaryCommand(std::string_view left, std::string_view right, unsigned code,
                            const EvalSettings& s) {
  const Word a = InFullNotation(left, s);
  const Word b = InFullNotation(right, s);
  CommandResult r;
  r.text = FinishResult(ApplyBinary(a, b, code, s.word), s);
  r.historyLine = a + " " + std::string(Label(FindBinaryByCode(code))) + " " + b + "= " + r.text;
  return r;
}

std::optional<std::string> VHistoryLine(std::string_view operand, const WordSettings& s) {
  const Word word = ExpandNotation(operand);
  if (word.empty()) return std::nullopt;
  return "V(" + word + ")=" + VValue(word, s);
}

}  // namespace trel
