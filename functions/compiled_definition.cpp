#include "functions/compiled_definition.h"

#include <algorithm>
#include <unordered_map>

#include "engine/binary.h"
#include "engine/operations.h"
#include "engine/unary.h"

namespace trel {
namespace {

// Enough calls, and deep enough, for any definition typed by hand; others go to the text
// evaluator.
constexpr std::size_t kMostCalls = 256;

bool IsArgumentDigit(char c) {
  return c >= '1' && c <= '6';
}

bool HoldsSeparator(std::string_view text) {
  return text.find_first_of("(,)") != std::string_view::npos;
}

// Reads the definition as the text evaluator would, where that reading does not depend on the
// arguments.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::size_t at = 0;

  // The text up to the next "(", "," or ")" or the end.
  std::string_view Run() {
    const std::size_t end = std::min(text_.find_first_of("(,)", at), text_.size());
    const std::string_view run = text_.substr(at, end - at);
    at = end;
    return run;
  }
  bool AtEnd() const { return at == text_.size(); }
  char Next() const { return text_[at]; }

 private:
  std::string_view text_;
};

}  // namespace

std::optional<CompiledDefinition> CompiledDefinition::Compile(std::string_view definition) {
  CompiledDefinition d;
  d.length_ = definition.size();
  Reader r(definition);
  bool plain = true;
  std::size_t depth = 0;

  const auto pieces = [&](std::string_view run, std::vector<Piece>& to) {
    for (std::size_t k = 0; k < run.size();) {
      if (IsArgumentDigit(run[k])) {
        const int n = run[k] - '1';
        to.push_back({{}, n});
        d.usedArguments_ |= 1u << n;
        ++k;
        continue;
      }
      std::size_t end = k;
      while (end < run.size() && !IsArgumentDigit(run[end])) ++end;
      to.push_back({std::string(run.substr(k, end - k)), -1});
      k = end;
    }
  };

  // One segment: a call first, or none, and then text up to a "," or ")" or the end.
  const auto segment = [&](auto& self) -> Segment {
    Segment out;
    const std::string_view head = r.Run();
    if (!r.AtEnd() && r.Next() == '(') {
      // A call; its name is all that stands before its "(" since the separator.
      if (d.calls_.size() + depth >= kMostCalls ||
          std::any_of(head.begin(), head.end(), IsArgumentDigit)) {
        plain = false;
        return out;
      }
      ++r.at;
      ++depth;
      Call call;
      call.argument[0] = self(self);
      if (plain && !r.AtEnd() && r.Next() == ',') {
        ++r.at;
        call.binary = true;
        call.argument[1] = self(self);
      }
      --depth;
      // Unclosed, or a third argument: the text evaluator reads those its own way.
      if (!plain || r.AtEnd() || r.Next() != ')') {
        plain = false;
        return out;
      }
      ++r.at;
      const std::string key = OperationKey(head);
      if (call.binary) {
        const BinaryOperation* op = FindBinaryByName(key);
        if (op == nullptr) plain = false;
        if (op != nullptr) call.binaryOp = op->code;
      } else {
        const UnaryOperation* op = FindUnaryByName(key);
        if (op == nullptr) plain = false;
        if (op != nullptr) call.unary = op->code;
      }
      if (!plain) return out;
      d.calls_.push_back(std::move(call));
      out.call = static_cast<int>(d.calls_.size() - 1);
      const std::string_view tail = r.Run();
      // Another call after the result: its name would begin with that result.
      if (!r.AtEnd() && r.Next() == '(') {
        plain = false;
        return out;
      }
      pieces(tail, out.tail);
      return out;
    }
    pieces(head, out.tail);
    return out;
  };

  while (plain) {
    d.top_.push_back(segment(segment));
    if (!plain || r.AtEnd()) break;
    // A ")" with no "(" ends the text evaluator with an error; a "," here is a byte of the
    // result.
    if (r.Next() == ')') return std::nullopt;
    ++r.at;
  }
  if (!plain) return std::nullopt;
  return d;
}

bool CompiledDefinition::Value(const Segment& segment, const Arguments& args, const EvalSettings& s,
                               std::string& out, std::size_t& budget) const {
  out.clear();
  if (segment.call >= 0 &&
      !Apply(calls_[static_cast<std::size_t>(segment.call)], args, s, out, budget)) {
    return false;
  }
  for (const Piece& p : segment.tail) {
    out += p.argument >= 0 ? args[static_cast<std::size_t>(p.argument)] : p.text;
  }
  return true;
}

bool CompiledDefinition::Apply(const Call& call, const Arguments& args, const EvalSettings& s,
                               Word& out, std::size_t& budget) const {
  std::string a;
  if (!Value(call.argument[0], args, s, a, budget)) return false;
  if (call.binary) {
    std::string b;
    if (!Value(call.argument[1], args, s, b, budget)) return false;
    out = ApplyBinary(InFullNotation(TrimmedArgument(a), s), InFullNotation(TrimmedArgument(b), s),
                      call.binaryOp, s.word);
  } else {
    InFullNotation(TrimmedArgument(a), s, out);
    ApplyUnaryInPlace(out, call.unary, s.word);
  }
  FinishResultInPlace(out, s);
  // A result that holds a separator changes how the rest of the working text reads.
  if (HoldsSeparator(out) || out.size() > budget) return false;
  budget -= out.size();
  return true;
}

std::optional<Word> CompiledDefinition::Evaluate(const Arguments& args,
                                                 const EvalSettings& s) const {
  // The working text is never longer than the definition with its arguments put in and every
  // result so far; while that stays within the length limit, the limit cannot stop the text
  // evaluator either.
  if (length_ > kMaxWordLength) return std::nullopt;
  std::size_t budget = kMaxWordLength - length_;
  for (std::size_t n = 0; n < args.size(); ++n) {
    if ((usedArguments_ & (1u << n)) != 0 && HoldsSeparator(args[n])) return std::nullopt;
  }
  const auto spend = [&budget](std::size_t n) {
    if (n > budget) return false;
    budget -= n;
    return true;
  };
  for (const Segment& segment : top_) {
    for (const Piece& p : segment.tail) {
      if (!spend(p.argument >= 0 ? args[static_cast<std::size_t>(p.argument)].size()
                                 : p.text.size())) {
        return std::nullopt;
      }
    }
  }
  for (const Call& call : calls_) {
    for (const Segment& segment : call.argument) {
      for (const Piece& p : segment.tail) {
        if (!spend(p.argument >= 0 ? args[static_cast<std::size_t>(p.argument)].size()
                                   : p.text.size())) {
          return std::nullopt;
        }
      }
    }
  }
  Word result, value;
  for (std::size_t k = 0; k < top_.size(); ++k) {
    if (!Value(top_[k], args, s, value, budget)) return std::nullopt;
    if (k > 0) result += ',';
    result += value;
  }
  return result;
}

Word EvaluateOften(const std::string& definition, const Arguments& args, const EvalSettings& s) {
  constexpr std::size_t kMostKept = 256;
  thread_local std::unordered_map<std::string, std::optional<CompiledDefinition>> kept;
  auto it = kept.find(definition);
  if (it == kept.end()) {
    // Ever new definitions run in flat memory.
    if (kept.size() >= kMostKept) kept.clear();
    it = kept.emplace(definition, CompiledDefinition::Compile(definition)).first;
  }
  if (it->second) {
    if (std::optional<Word> r = it->second->Evaluate(args, s)) return std::move(*r);
  }
  return EvaluateDefinition(definition, args, s).result;
}

}  // namespace trel
