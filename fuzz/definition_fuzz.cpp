// The two checks of a definition: the warning of the window's editor and the error found ahead
// of a run. Each points at what it names, and a definition that passes the check ahead of a run
// never fails in the evaluator for its parentheses, as long as nothing brings in parentheses at
// run time.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "functions/definition_check.h"
#include "functions/evaluator.h"
#include "fuzz/fuzz_support.h"

using namespace trel;

namespace {

bool Balanced(std::string_view definition) {
  long depth = 0;
  for (const char c : definition) {
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (depth < 0) return false;
  }
  return depth == 0;
}

void CheckWarning(std::string_view definition) {
  const auto warning = CheckDefinition(definition);
  if (!warning) return;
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
      FUZZ_CHECK(Balanced(definition));
      break;
  }
}

// The bytes whose dual under the alphabet a..z is "(", "," or ")": only through them can a
// result bring in a separator the check could not see.
bool BringsSeparators(std::string_view text) {
  return text.find_first_of("\xAF\xB2\xB3") != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::size_t given = provider.ConsumeIntegralInRange<std::size_t>(0, 6);
  Arguments args;
  for (std::size_t n = 0; n < given; ++n) {
    // Plain letters: the words bring in no separator of their own.
    for (const char c : provider.ConsumeRandomLengthString(8)) {
      args[n].push_back(static_cast<char>('a' + static_cast<unsigned char>(c) % 26));
    }
  }
  const std::string definition = provider.ConsumeRemainingBytesAsString();
  if (definition.size() > 256) return 0;

  CheckWarning(definition);

  using Kind = DefinitionError::Kind;
  const std::optional<DefinitionError> error = FindDefinitionError(definition, given);
  if (error) {
    FUZZ_CHECK(error->kind != Kind::kTooManyCalls);
    FUZZ_CHECK(error->position >= 1 && error->position <= definition.size());
    FUZZ_CHECK(!error->message.empty() && error->message == error->what());
    const bool parenthesis =
        error->kind == Kind::kUnclosedParenthesis || error->kind == Kind::kUnopenedParenthesis;
    FUZZ_CHECK(parenthesis == !Balanced(definition));
    if (parenthesis) {
      FUZZ_CHECK(definition[error->position - 1] ==
                 (error->kind == Kind::kUnclosedParenthesis ? '(' : ')'));
    }
    return 0;
  }
  FUZZ_CHECK(Balanced(definition));
  if (BringsSeparators(definition)) return 0;
  fuzz::CaseLimits limits;
  try {
    EvaluateDefinition(definition, args, EvalSettings{});
  } catch (const DefinitionError& e) {
    std::fprintf(stderr, "passed the check, failed in the evaluator: %s\n", e.what());
    FUZZ_CHECK(false);
  } catch (const std::exception&) {
    // A letter that is not there, a word too long, a case cut short: not the check's business.
  }
  return 0;
}
