#include "functions/history.h"

#include "engine/measures.h"
#include "engine/operations.h"

namespace trel {
namespace {

template <typename Entry>
std::string_view Label(const Entry* op) {
  return op ? op->historyLabel : std::string_view();
}

std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

}  // namespace

std::string UnaryHistoryLine(UnaryOp code, std::string_view argument, std::string_view result) {
  return Joined({Label(FindUnary(code)), "(", argument, ")=", result});
}

std::string BinaryHistoryLine(BinaryOp code, std::string_view left, std::string_view right,
                              std::string_view result) {
  return Joined({left, " ", Label(FindBinary(code)), " ", right, "= ", result});
}

std::string FunctionHistoryLine(std::string_view name, std::string_view argumentList,
                                std::string_view result) {
  return Joined({name, "(", argumentList, ")=", result});
}

std::optional<std::string> VHistoryLine(std::string_view operand, const WordSettings& s) {
  const Word word = ExpandNotation(operand);
  if (word.empty()) return std::nullopt;
  return Joined({"V(", word, ")=", VValue(word, s)});
}

std::string_view HistoryResult(std::string_view line) {
  const std::size_t equals = line.find('=');
  return equals == std::string_view::npos ? line : line.substr(equals + 1);
}

ShownLineParts ShownLineSplit(std::size_t length) {
  if (length <= kShownLineLength) return {length, 0};
  const std::size_t tail = kShownLineLength / 3;
  return {kShownLineLength - tail - 1, tail};
}

}  // namespace trel
