// The evaluator: a definition and up to six words give the same result, the same log and the
// same error on the widest vector path with every thread as on the scalar path with one; and the
// definition read once into its calls gives that result or error too, wherever it answers.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/pass_kernel.h"
#include "engine/thread_budget.h"
#include "functions/compiled_definition.h"
#include "functions/evaluator.h"
#include "fuzz/fuzz_support.h"

using namespace trel;

namespace {

struct Outcome {
  std::string result;
  std::string error;  // the exception's type and message; empty when there was a result
  std::vector<std::string> log;
  bool cut = false;  // by the limits of the fuzz case, not by the evaluator
  bool operator==(const Outcome&) const = default;
};

Outcome Evaluate(const std::string& definition, const Arguments& args, const EvalSettings& s) {
  Outcome out;
  fuzz::CaseLimits limits;
  try {
    const Evaluation ev = EvaluateDefinition(definition, args, s, [&](const LogLine& line) {
      if (line.size() > fuzz::CaseLimits::kLetters) throw fuzz::CaseTooLong();
      const std::string whole = line.Whole();
      // The two ends a reader of a long line asks for are the ends of the whole line.
      const std::size_t half = whole.size() / 2;
      FUZZ_CHECK(whole.size() == line.size());
      FUZZ_CHECK(line.Head(half) == whole.substr(0, half));
      FUZZ_CHECK(line.Tail(half) == whole.substr(whole.size() - half));
      out.log.push_back(whole);
    });
    out.result = ev.result;
    FUZZ_CHECK(ev.argumentList == ArgumentList(definition, args));
  } catch (const fuzz::CaseTooLong&) {
    out.cut = true;
  } catch (const std::exception& e) {
    out.error = std::string(typeid(e).name()) + ": " + e.what();
    FUZZ_CHECK(!out.error.empty());
  }
  return out;
}

std::string Letter(FuzzedDataProvider& provider) {
  if (provider.ConsumeIntegralInRange(0, 7) == 0) return "";
  return std::string(1, provider.ConsumeIntegral<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  EvalSettings s;
  s.word.aa = provider.ConsumeBool();
  s.skrati = provider.ConsumeBool();
  if (provider.ConsumeBool()) {
    s.word.alfa = Letter(provider);
    s.word.omega = Letter(provider);
  }
  Arguments args;
  for (std::string& arg : args) arg = provider.ConsumeRandomLengthString(32);
  const std::string definition = provider.ConsumeRemainingBytesAsString();
  if (definition.size() > 256) return 0;

  SetPassPath(SimdPath::Scalar);
  Outcome reference;
  {
    ThreadShareScope oneThread(1);
    reference = Evaluate(definition, args, s);
  }
  SetPassPath(SimdPath::Avx512);
  const Outcome widest = Evaluate(definition, args, s);
  if (reference.cut || widest.cut) return 0;
  FUZZ_CHECK(widest == reference);

  if (const std::optional<CompiledDefinition> compiled = CompiledDefinition::Compile(definition)) {
    try {
      if (const std::optional<Word> r = compiled->Evaluate(args, s)) {
        FUZZ_CHECK(reference.error.empty() && *r == reference.result);
      }
    } catch (const std::exception& e) {
      FUZZ_CHECK(reference.error == std::string(typeid(e).name()) + ": " + e.what());
    }
  }
  return 0;
}
