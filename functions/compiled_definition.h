// A definition read once into its calls, for evaluating it over many sets of arguments (a batch
// of words, the lines of trelc --batch): each set then costs its operations, not a new scan of
// the working text.
//
// It gives exactly what EvaluateDefinition gives, and says so only where it can be sure: the
// definition must be a plain nesting of known operations, and no argument or result may hold a
// "(", "," or ")", which would change how the working text reads. Everything else is left to
// EvaluateDefinition, the one reading of a definition.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/codes.h"
#include "functions/evaluator.h"

namespace trel {

class CompiledDefinition {
 public:
  // Nothing when the definition is not of that plain form: a name that is no operation's or
  // holds an argument's digit, a call after other text in the same argument (its name would
  // depend on the result before it), a call of more than two arguments, a parenthesis without
  // its pair, or more than a few hundred calls.
  static std::optional<CompiledDefinition> Compile(std::string_view definition);

  // The result, or nothing where the text evaluator must read this set of arguments itself: an
  // argument or a call's result holds "(", "," or ")", or the working text would grow long
  // enough for its length checks to matter.
  std::optional<Word> Evaluate(const Arguments& args, const EvalSettings& s) const;

 private:
  // Text of an argument or of the whole definition outside calls: literal bytes, with the
  // argument digits 1..6 standing for their argument.
  struct Piece {
    std::string text;
    int argument = -1;  // 0..5 for a digit, else -1 and `text`
  };
  // What stands between two separators: a call first, or none, and then its text.
  struct Segment {
    int call = -1;  // index in calls_
    std::vector<Piece> tail;
  };
  struct Call {
    bool binary = false;
    UnaryOp unary{};
    BinaryOp binaryOp{};
    Segment argument[2];
  };

  bool Value(const Segment& segment, const Arguments& args, const EvalSettings& s, std::string& out,
             std::size_t& budget) const;
  bool Apply(const Call& call, const Arguments& args, const EvalSettings& s, Word& out,
             std::size_t& budget) const;

  std::vector<Call> calls_;
  std::vector<Segment> top_;    // the definition outside calls, its segments joined by ","
  std::size_t length_ = 0;      // of the definition
  unsigned usedArguments_ = 0;  // bit n for the digit n + 1
};

// EvaluateDefinition's result, by way of the definition read once wherever that reading answers:
// for a thread that evaluates the same few definitions again and again (single calls in a loop,
// the lines of a batch). Each thread keeps up to a few hundred definitions of its own.
Word EvaluateOften(const std::string& definition, const Arguments& args, const EvalSettings& s);

}  // namespace trel
