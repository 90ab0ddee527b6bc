// What a definition may hold that its author probably did not mean. The evaluator takes any
// text and reads mistakes leniently (an unknown unary name passes its argument on, an unclosed
// "(" stays in the result), so these checks sit in front of it: the window warns before it keeps
// a function, trelc and the Python module warn or refuse before they evaluate.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace trel {

struct DefinitionWarning {
  enum class Kind {
    kUnclosedParenthesis,  // a "(" without its ")"
    kUnopenedParenthesis,  // a ")" without its "("
    kUnknownName,          // a call whose name is no operation's definition name
  };
  Kind kind;
  std::size_t position = 0;  // of the parenthesis, or of the name's first byte; from 1
  std::string name;          // the unknown name as written, trimmed
};

// The first doubtful place of `definition` (bytes, code page 1250), read as the evaluator reads
// it: a name is what stands between the nearest "(", "," or ")" and its "(", trimmed of the
// codes 0 to 32, in any case. A ")" without a "(" comes first, then an unclosed "(", then
// unknown names.
std::optional<DefinitionWarning> CheckDefinition(std::string_view definition);

// A mistake in a definition. FindDefinitionError finds one before the definition runs; the
// evaluator throws one when the working text cannot be reduced to its end, and then `position`
// is 0, since the text it read had already changed.
struct DefinitionError : std::runtime_error {
  enum class Kind {
    kUnclosedParenthesis,  // a "(" without its ")"
    kUnopenedParenthesis,  // a ")" without its "("
    kUnknownName,          // no operation has this name, or the name is glued to a result
    kWrongArgumentCount,   // a unary operation with two arguments, a binary one without two
    kArgumentBeyondGiven,  // a digit whose argument word was not given
    kTooManyCalls,         // the evaluator's results keep bringing in calls (never found ahead)
  };
  DefinitionError(Kind what, std::size_t at, std::string written, std::string text);
  DefinitionError(Kind what, std::string text) : DefinitionError(what, 0, {}, std::move(text)) {}

  Kind kind;
  std::size_t position;  // from 1, in bytes of the definition; 0 when there is none
  std::string name;      // the name or digit as written, trimmed; code page 1250
  std::string message;   // in Croatian, UTF-8, the position and name included; also what()
};

// The first mistake of `definition` (code page 1250) when evaluated with `arguments` argument
// words (the digits 1..`arguments` stand for them). Parentheses are checked first, as nothing
// else can be read in an unbalanced text; of the other mistakes the one that begins leftmost is
// given. Names are read as the evaluator reads them: what stands between the nearest separator
// and the "(", trimmed, in any case; one that follows a ")" directly is glued to that call's
// result, whatever it is, and counts as unknown. A call's arguments are the parts its commas
// divide it into, outside inner calls. Commas that argument words or results bring in at run
// time are not foreseen.
std::optional<DefinitionError> FindDefinitionError(std::string_view definition,
                                                   std::size_t arguments);

}  // namespace trel
