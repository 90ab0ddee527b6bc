#include "functions/evaluator.h"

#include <algorithm>

#include "engine/binary.h"
#include "engine/operations.h"
#include "engine/unary.h"

namespace trel {
namespace {

// Far more calls than a definition typed into one line can hold, and few enough that a text
// whose results keep bringing in calls ends with an error in seconds, not never.
constexpr std::size_t kMaxReductions = 1'000'000;

bool IsSeparator(char c) {
  return c == '(' || c == ',' || c == ')';
}

// Blanks and control characters (codes 0..32) go from both ends; bytes above 0x7F stay.
std::string_view Trimmed(std::string_view t) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!t.empty() && blank(t.front())) t.remove_prefix(1);
  while (!t.empty() && blank(t.back())) t.remove_suffix(1);
  return t;
}

std::string Lowered(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = Cp1250Lower(c);
  return out;
}

// 0-based [from, to) slice that is empty when it would end before it starts.
std::string_view Slice(std::string_view w, std::size_t from, std::size_t to) {
  if (to <= from) return {};
  return w.substr(from, to - from);
}

}  // namespace

Word InFullNotation(std::string_view operand, const EvalSettings& s) {
  return s.word.aa ? ExpandNotation(operand) : Word(operand);
}

Word FinishResult(Word result, const EvalSettings& s) {
  if (s.skrati) result = ApplyUnary(std::move(result), UnaryOp::Skrati, s.word);
  if (s.word.aa) result = CompactNotation(result);
  return result;
}

Word ApplyUnaryByName(Word w, std::string_view name, const EvalSettings& s) {
  w = InFullNotation(w, s);
  if (const UnaryOperation* op = FindUnaryByName(Lowered(Trimmed(name)))) {
    w = ApplyUnary(std::move(w), op->code, s.word);
  }
  return FinishResult(std::move(w), s);
}

Word ApplyBinaryByName(Word a, Word b, std::string_view name, const EvalSettings& s) {
  a = InFullNotation(a, s);
  b = InFullNotation(b, s);
  Word r;
  if (const BinaryOperation* op = FindBinaryByName(Lowered(Trimmed(name)))) {
    r = ApplyBinary(std::move(a), std::move(b), op->code, s.word);
  }
  return FinishResult(std::move(r), s);
}

std::string ArgumentList(std::string_view definition, const Arguments& args) {
  std::string list;
  for (std::size_t n = 0; n < args.size(); ++n) {
    if (definition.find(static_cast<char>('1' + n)) != std::string_view::npos) {
      list += args[n];
      list += ", ";
    }
  }
  if (!list.empty()) list.resize(list.size() - 2);
  return list;
}

// Reduces the innermost, leftmost call again and again, rescanning from just after the guard.
// A ")" that has no "(" after the guard to pair with ends the evaluation with an error. Every
// call of an ordinary definition consumes one ")" of the text; results bring in new ones only
// when a letter maps to a parenthesis (an alfa or omega that is one, or the dual of a byte
// outside the alphabet). Those are reduced too, within a ceiling that keeps any text from
// reducing without end.
Evaluation EvaluateDefinition(std::string_view definition, const Arguments& args,
                              const EvalSettings& s, const LogSink& onLog) {
  Evaluation ev;
  ev.argumentList = ArgumentList(definition, args);

  std::string w = "(";
  for (char ch : definition) {
    if (ch >= '1' && ch <= '6') {
      w += args[static_cast<std::size_t>(ch - '1')];
    } else {
      w += ch;
    }
  }

  std::size_t reductionsLeft = kMaxReductions;
  // Positions below are 0-based: the guard is at 0, the scan starts at 1.
  std::size_t p = 1;
  std::size_t open = 0;   // last "(" of this scan; 0 = none after the guard
  std::size_t comma = 0;  // last "," of this scan; 0 = none
  while (p < w.size()) {
    const char ch = w[p];
    if (ch == '(') open = p;
    if (ch == ',') comma = p;
    if (ch != ')') {
      ++p;
      continue;
    }
    if (open == 0) throw DefinitionError("Zatvorena zagrada bez otvorene");
    if (reductionsLeft == 0) throw DefinitionError("Previše poziva: definicija se ne završava");
    --reductionsLeft;

    std::size_t k = open - 1;  // the guard at 0 stops the walk at the latest
    while (k > 0 && !IsSeparator(w[k])) --k;
    const std::string_view name = Slice(w, k + 1, open);
    Word r;
    if (comma > open) {
      r = ApplyBinaryByName(Word(Trimmed(Slice(w, open + 1, comma))),
                            Word(Trimmed(Slice(w, comma + 1, p))), name, s);
    } else {
      r = ApplyUnaryByName(Word(Trimmed(Slice(w, open + 1, p))), name, s);
    }
    w = std::string(w, 0, k + 1) + r + w.substr(p + 1);
    ev.log.push_back(w);
    if (onLog) onLog(w);
    comma = 0;
    open = 0;
    p = 1;
  }

  ev.result = w.substr(1);
  return ev;
}

}  // namespace trel
