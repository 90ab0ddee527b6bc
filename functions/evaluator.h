// Evaluation of user-function definitions: nested calls of the operations by name, with the
// digits 1..6 standing for the six argument texts.
#pragma once

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/word.h"

namespace trel {

struct EvalSettings {
  WordSettings word;   // alphabet and compact notation (`aa`)
  bool skrati = true;  // automatic shortening of every call's result
};

using Arguments = std::array<std::string, 6>;

// Raised when the working text cannot be reduced to the end, such as a ")" without a "(".
class DefinitionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Evaluation {
  Word result;
  std::vector<std::string> log;  // the working text after every reduced call, in order
  std::string argumentList;      // the used argument texts, in box order, joined by ", "
};

// Receives each log line as soon as its call is reduced, so that a caller keeps the lines of
// the calls before a failing one (the failure itself is thrown).
using LogSink = std::function<void(const std::string&)>;

// The two steps around every operation, for the window's commands and for each call of a
// definition alike: operands go to full notation while compact notation is on, and results are
// shortened and compacted as the settings say.
Word InFullNotation(std::string_view operand, const EvalSettings& s);
Word FinishResult(Word result, const EvalSettings& s);

// Unary call by name (trimmed, any case): expand, apply, shorten, compact as the settings say.
// An unknown name leaves the word as it is before those steps.
Word ApplyUnaryByName(Word w, std::string_view name, const EvalSettings& s);
// Binary call by name; an unknown name gives the empty word.
Word ApplyBinaryByName(Word a, Word b, std::string_view name, const EvalSettings& s);

// The argument list of a definition: texts of the arguments whose digit occurs, in order 1..6.
std::string ArgumentList(std::string_view definition, const Arguments& args);

Evaluation EvaluateDefinition(std::string_view definition, const Arguments& args,
                              const EvalSettings& s, const LogSink& onLog = {});

}  // namespace trel
