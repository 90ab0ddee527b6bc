// Evaluation of user-function definitions: nested calls of the operations by name, with the
// digits 1..6 standing for the six argument texts.
#pragma once

#include <array>
#include <functional>
#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/word.h"
#include "functions/definition_check.h"

namespace trel {

struct EvalSettings {
  WordSettings word;   // alphabet and compact notation (`aa`)
  bool skrati = true;  // automatic shortening of every call's result
};

using Arguments = std::array<std::string, 6>;

struct Evaluation {
  Word result;
  std::string argumentList;  // the used argument texts, in box order, joined by ", "
};

// Text the evaluator has still to scan: `text` from position `from` on.
struct UnscannedText {
  std::string text;
  std::size_t from = 0;
};

// The working text after a reduced call, as the evaluator holds it: the part already scanned
// followed by the texts still to scan, the last of `unscanned` first. Nothing is copied until
// asked for, and the ends cost only what they hold, so a reader that shows a long line
// shortened does not pay for the whole of it.
class LogLine {
 public:
  explicit LogLine(std::string_view whole) : scanned_(whole), size_(whole.size()) {}
  LogLine(std::string_view scanned, std::span<const UnscannedText> unscanned, std::size_t size)
      : scanned_(scanned), unscanned_(unscanned), size_(size) {}

  std::size_t size() const { return size_; }
  // The first (last) min(n, size()) bytes.
  std::string Head(std::size_t n) const;
  std::string Tail(std::size_t n) const;
  std::string Whole() const { return Head(size_); }
  friend std::ostream& operator<<(std::ostream& out, const LogLine& line);

 private:
  // Calls `take` with the consecutive pieces of the line, front to back, until it returns false.
  template <typename Take>
  void ForEachPiece(Take take) const;

  std::string_view scanned_;
  std::span<const UnscannedText> unscanned_;
  std::size_t size_;
};

// Receives each log line as soon as its call is reduced, so that a caller keeps the lines of
// the calls before a failing one (the failure itself is thrown). The line is valid only during
// the call; nobody keeps the lines unless a sink does.
using LogSink = std::function<void(const LogLine&)>;

// The two steps around every operation, for the window's commands and for each call of a
// definition alike: operands go to full notation while compact notation is on, and results are
// shortened and compacted as the settings say.
Word InFullNotation(std::string_view operand, const EvalSettings& s);
Word FinishResult(Word result, const EvalSettings& s);
// The same steps on a buffer the caller keeps: `to` is cleared and filled, `result` finished where
// it is, so that many short words cost no copy of a word from call to call.
void InFullNotation(std::string_view operand, const EvalSettings& s, Word& to);
void FinishResultInPlace(Word& result, const EvalSettings& s);

// A call's argument as the evaluator reads it: without the blanks and control characters
// (codes 0..32) at either end; bytes above 0x7F stay. Every front end that applies an operation
// to a word directly trims it so too, so that it gives what a definition's call gives.
std::string_view TrimmedArgument(std::string_view text);

// A call's name as the operation table holds it: trimmed of the codes 0..32 at both ends and
// in lower case.
std::string OperationKey(std::string_view name);

// Unary call by name (trimmed, any case): expand, apply, shorten, compact as the settings say.
// An unknown name leaves the word as it is before those steps.
Word ApplyUnaryByName(Word w, std::string_view name, const EvalSettings& s);
// Binary call by name; an unknown name gives the empty word.
Word ApplyBinaryByName(Word a, Word b, std::string_view name, const EvalSettings& s);

// The argument list of a definition: texts of the arguments whose digit occurs, in order 1..6.
std::string ArgumentList(std::string_view definition, const Arguments& args);

// Reduces the innermost, leftmost call again and again until no ")" is left, and returns what
// follows the guard. The working text (without its guard) is held to the engine's length limit
// as a whole, and a call costs the length of its own text, however deep the nesting. Throws
// DefinitionError when the working text cannot be reduced to its end, such as a ")" without a
// "(", and reads every other text leniently (FindDefinitionError checks ahead). Reports
// Stage::Evaluation progress per call and stops on request (engine/job.h).
Evaluation EvaluateDefinition(std::string_view definition, const Arguments& args,
                              const EvalSettings& s, const LogSink& onLog = {});

}  // namespace trel
