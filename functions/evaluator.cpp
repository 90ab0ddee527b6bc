#include "functions/evaluator.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "engine/binary.h"
#include "engine/job.h"
#include "engine/operations.h"
#include "engine/unary.h"

namespace trel {
namespace {

// Far more calls than a definition typed into one line can hold, and few enough that a text
// whose results keep bringing in calls ends with an error in seconds, not never.
constexpr std::size_t kMaxReductions = 1'000'000;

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

std::string_view TrimmedArgument(std::string_view t) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!t.empty() && blank(t.front())) t.remove_prefix(1);
  while (!t.empty() && blank(t.back())) t.remove_suffix(1);
  return t;
}

Word InFullNotation(std::string_view operand, const EvalSettings& s) {
  return s.word.aa ? ExpandNotation(operand) : Word(operand);
}

void InFullNotation(std::string_view operand, const EvalSettings& s, Word& to) {
  if (s.word.aa) {
    ExpandNotationInto(operand, to);
  } else {
    to.assign(operand);
  }
}

void FinishResultInPlace(Word& result, const EvalSettings& s) {
  if (s.skrati) SkratiInPlace(result, s.word);
  if (s.word.aa) CompactNotationInPlace(result);
}

Word FinishResult(Word result, const EvalSettings& s) {
  FinishResultInPlace(result, s);
  return result;
}

std::string OperationKey(std::string_view name) {
  return Lowered(TrimmedArgument(name));
}

Word ApplyUnaryByName(Word w, std::string_view name, const EvalSettings& s) {
  w = InFullNotation(w, s);
  if (const UnaryOperation* op = FindUnaryByName(OperationKey(name))) {
    ApplyUnaryInPlace(w, op->code, s.word);
  }
  return FinishResult(std::move(w), s);
}

Word ApplyBinaryByName(Word a, Word b, std::string_view name, const EvalSettings& s) {
  a = InFullNotation(a, s);
  b = InFullNotation(b, s);
  Word r;
  if (const BinaryOperation* op = FindBinaryByName(OperationKey(name))) {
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

template <typename Take>
void LogLine::ForEachPiece(Take take) const {
  if (!scanned_.empty() && !take(scanned_)) return;
  for (auto it = unscanned_.rbegin(); it != unscanned_.rend(); ++it) {
    const std::string_view piece = std::string_view(it->text).substr(it->from);
    if (!piece.empty() && !take(piece)) return;
  }
}

std::string LogLine::Head(std::size_t n) const {
  std::string out;
  out.reserve(std::min(n, size_));
  ForEachPiece([&](std::string_view piece) {
    out.append(piece.substr(0, n - out.size()));
    return out.size() < n;
  });
  return out;
}

std::string LogLine::Tail(std::size_t n) const {
  n = std::min(n, size_);
  std::string out(n, '\0');
  // Back to front: the first unscanned text is the line's last piece, the scanned part its first.
  std::size_t left = n;
  auto take = [&](std::string_view piece) {
    const std::size_t k = std::min(left, piece.size());
    piece.substr(piece.size() - k).copy(out.data() + (left - k), k);
    left -= k;
  };
  for (auto it = unscanned_.begin(); it != unscanned_.end() && left > 0; ++it) {
    take(std::string_view(it->text).substr(it->from));
  }
  if (left > 0) take(scanned_);
  return out;
}

std::ostream& operator<<(std::ostream& out, const LogLine& line) {
  line.ForEachPiece([&](std::string_view piece) {
    out << piece;
    return true;
  });
  return out;
}

namespace {

// The working text during a reduction: the part already scanned, which holds no ")", with the
// positions of its "(" and "," (the guard's first), and the texts still to scan.
//
// The call that the first ")" closes depends only on the last "(" and "," before it and on the
// separator before that "(", which are the top entries of the position stack. Replacing the
// call leaves everything before its name as it was, so after a reduction the scan goes on
// from the result: it sees just what a rescan from the guard would see, without the rescan.
class Reduction {
 public:
  Reduction(std::string_view definition, const Arguments& args) {
    std::size_t length = 0;
    for (char ch : definition) {
      length += ch >= '1' && ch <= '6' ? args[static_cast<std::size_t>(ch - '1')].size() : 1;
    }
    CheckLength(length);
    std::string text;
    text.reserve(length);
    for (char ch : definition) {
      if (ch >= '1' && ch <= '6') {
        text += args[static_cast<std::size_t>(ch - '1')];
      } else {
        text += ch;
      }
    }
    closesAhead_ = static_cast<std::size_t>(std::count(text.begin(), text.end(), ')'));
    unscannedSize_ = text.size();
    if (!text.empty()) unscanned_.push_back({std::move(text), 0});
  }

  Word Run(const EvalSettings& s, const LogSink& onLog) {
    while (!unscanned_.empty()) {
      UnscannedText& next = unscanned_.back();
      const std::string_view rest = std::string_view(next.text).substr(next.from);
      const std::size_t sep = rest.find_first_of("(,)");
      if (sep == std::string_view::npos) {
        scanned_ += rest;
        unscanned_.pop_back();
        unscannedSize_ -= rest.size();
        continue;
      }
      scanned_ += rest.substr(0, sep);
      next.from += sep + 1;
      unscannedSize_ -= sep + 1;
      if (rest[sep] != ')') {
        separators_.push_back(scanned_.size());
        scanned_ += rest[sep];
        continue;
      }
      if (next.from == next.text.size()) unscanned_.pop_back();
      --closesAhead_;
      ReduceCall(s);
      if (onLog) onLog(LogLine(scanned_, unscanned_, scanned_.size() + unscannedSize_));
    }
    scanned_.erase(0, 1);
    return std::move(scanned_);
  }

 private:
  // Appends text that holds no ")" to the scanned part.
  void Take(std::string_view text) {
    for (std::size_t k = text.find_first_of("(,"); k != std::string_view::npos;
         k = text.find_first_of("(,", k + 1)) {
      separators_.push_back(scanned_.size() + k);
    }
    scanned_ += text;
  }

  // The ")" just taken from the unscanned texts closes the call whose "(" is the last one
  // scanned.
  void ReduceCall(const EvalSettings& s) {
    std::size_t top = separators_.size();  // the last "(" is separators_[top - 1]
    while (scanned_[separators_[top - 1]] == ',') --top;
    const std::size_t open = separators_[top - 1];
    if (open == 0)
      throw DefinitionError(DefinitionError::Kind::kUnopenedParenthesis,
                            "Zatvorena zagrada bez otvorene");
    if (reductionsLeft_ == 0)
      throw DefinitionError(DefinitionError::Kind::kTooManyCalls,
                            "Previše poziva: definicija se ne završava");
    --reductionsLeft_;
    Checkpoint(Stage::Evaluation, kMaxReductions - reductionsLeft_ - 1,
               kMaxReductions - reductionsLeft_ + closesAhead_);

    const std::size_t k = separators_[top - 2];  // the separator before the name
    const std::string_view w = scanned_;
    const std::string_view name = Slice(w, k + 1, open);
    Word r;
    if (top < separators_.size()) {
      const std::size_t comma = separators_.back();
      r = ApplyBinaryByName(Word(TrimmedArgument(Slice(w, open + 1, comma))),
                            Word(TrimmedArgument(w.substr(comma + 1))), name, s);
    } else {
      r = ApplyUnaryByName(Word(TrimmedArgument(w.substr(open + 1))), name, s);
    }
    // The guard is no letter of the text.
    CheckLength(k + r.size() + unscannedSize_);

    scanned_.resize(k + 1);
    separators_.resize(top - 1);
    const std::size_t close = r.find(')');
    Take(std::string_view(r).substr(0, std::min(close, r.size())));
    if (close != Word::npos) {
      r.erase(0, close);
      closesAhead_ += static_cast<std::size_t>(std::count(r.begin(), r.end(), ')'));
      unscannedSize_ += r.size();
      unscanned_.push_back({std::move(r), 0});
    }
  }

  std::string scanned_ = "(";
  std::vector<std::size_t> separators_{0};
  std::vector<UnscannedText> unscanned_;
  std::size_t unscannedSize_ = 0;
  std::size_t closesAhead_ = 0;  // ")" in the unscanned texts: calls still to come, roughly
  std::size_t reductionsLeft_ = kMaxReductions;
};

}  // namespace

// Every call of an ordinary definition consumes one ")" of the text; results bring in new ones
// only when a letter maps to a parenthesis (an alfa or omega that is one, or the dual of a byte
// outside the alphabet). Those are reduced too, within a ceiling that keeps any text from
// reducing without end. A ")" that has no "(" after the guard to pair with ends the evaluation
// with an error.
Evaluation EvaluateDefinition(std::string_view definition, const Arguments& args,
                              const EvalSettings& s, const LogSink& onLog) {
  Evaluation ev;
  ev.argumentList = ArgumentList(definition, args);
  ev.result = Reduction(definition, args).Run(s, onLog);
  return ev;
}

}  // namespace trel
