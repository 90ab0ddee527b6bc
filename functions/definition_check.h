// What a definition may hold that its author probably did not mean: the evaluator takes any
// text, so these are warnings, never errors.
#pragma once

#include <cstddef>
#include <optional>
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

}  // namespace trel
