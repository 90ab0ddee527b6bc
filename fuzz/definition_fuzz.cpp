// The definition checker: any text gets at most one warning, and the warning points at what
// it names.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "functions/definition_check.h"
#include "fuzz/fuzz_support.h"

using namespace trel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view definition(reinterpret_cast<const char*>(data), size);
  const auto warning = CheckDefinition(definition);
  if (!warning) return 0;
  using Kind = DefinitionWarning::Kind;
  FUZZ_CHECK(warning->position >= 1 && warning->position <= definition.size());
  const char at = definition[warning->position - 1];
  switch (warning->kind) {
    case Kind::kUnopenedParenthesis: FUZZ_CHECK(at == ')'); break;
    case Kind::kUnclosedParenthesis: FUZZ_CHECK(at == '('); break;
    case Kind::kUnknownName:
      // The name as written, at its place, and never a parenthesis problem hidden behind it.
      FUZZ_CHECK(definition.substr(warning->position - 1, warning->name.size()) == warning->name);
      FUZZ_CHECK(warning->name.find_first_of("(),") == std::string_view::npos);
      {
        long depth = 0;
        for (const char c : definition) {
          depth += c == '(' ? 1 : c == ')' ? -1 : 0;
          FUZZ_CHECK(depth >= 0);
        }
        FUZZ_CHECK(depth == 0);
      }
      break;
  }
  return 0;
}
