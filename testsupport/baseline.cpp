/*
 * Plain reference versions of engine operations for tests to compare the engine against, with
 * positions counted from 1. RemoveInnerPairs checks each window of four from the start again after
 * every removal; ReverseBetweenEquals and Skrati build on it, or on the engine's
 * trel::RemoveInnerPairs when linearRip is set. EvaluateDefinition rewrites the definition's text
 * one innermost call at a time, logging each step.
 */
#include "testsupport/baseline.h"

#include "engine/binary.h"
#include "engine/measures.h"
#include "engine/unary.h"

namespace trel::baseline {
namespace {

// The window test itself rather than the engine's shortcut: AlternatingSum of w1 w4 against
// AlternatingSum of w1 w2 w3 w4.
bool Removable(const Word& x, std::size_t p, const WordSettings& s) {
  // x[p - 1] and x[p + 2] are w1 and w4 of the window at 1-based p; callers keep p at most size -
  // 3.
  const Word outer{x[p - 1], x[p + 2]};
  return AlternatingSum(outer, s) == AlternatingSum(x.substr(p - 1, 4), s);
}

// Positions i..j, counted from 1 and inclusive, become UnaryOp::E of them under default settings:
// for "abcdef" with i = 2 and j = 4 the result is "a" + E("bcd") + "ef".
Word Reverse(const Word& x, std::size_t i, std::size_t j) {
  return x.substr(0, i - 1) + ApplyUnary(x.substr(i - 1, j - i + 1), UnaryOp::E, WordSettings{}) +
         x.substr(j);
}

}  // namespace

Word RemoveInnerPairs(Word x, const WordSettings& s) {
  std::size_t p = 1;
  while (x.size() > 3 && p <= x.size() - 3) {
    if (Removable(x, p, s)) {
      x = x.substr(0, p) + x.substr(p + 2);
      // Back to the start, since a removal can make a window to its left removable.
      p = 1;
    } else {
      ++p;
    }
  }
  return x;
}

Word ReverseBetweenEquals(Word x, const WordSettings& s, bool linearRip) {
  std::size_t i = 1;
  while (x.size() > 3 && i <= x.size() - 3) {
    // j steps by 2 from i + 3, so each segment has an even length of at least four.
    for (std::size_t j = i + 3; j <= x.size(); j += 2) {
      if (x[i - 1] == x[j - 1]) {
        x = Reverse(x, i, j);
        x = linearRip ? trel::RemoveInnerPairs(x, s) : baseline::RemoveInnerPairs(x, s);
      }
    }
    ++i;
  }
  return x;
}

Word Skrati(Word x, const WordSettings& s, bool linearRip) {
  x = linearRip ? trel::RemoveInnerPairs(x, s) : baseline::RemoveInnerPairs(x, s);
  return baseline::ReverseBetweenEquals(x, s, linearRip);
}

Word SerialRepeat(const Word& w, long long n, const WordSettings& s) {
  Word t = ApplyUnary(w, UnaryOp::Qs, s);
  for (long long k = 1; k <= n; ++k) t = SerialJoin(t, w);
  return t;
}

Word ParallelRepeat(const Word& w, long long n, const WordSettings& s) {
  Word t = ApplyUnary(w, UnaryOp::Qp, s);
  for (long long k = 1; k <= n; ++k) t = ParallelJoin(t, w);
  return t;
}

Word Multiply(const Word& a, const Word& b, bool serial, const WordSettings& s) {
  // A negative count uses Is or Ip of b instead, repeated -n times.
  long long n = serial ? HalfMinus(a, s) : HalfPlus(a, s);
  Word w = b;
  if (n < 0) {
    w = ApplyUnary(b, serial ? UnaryOp::Is : UnaryOp::Ip, s);
    n = -n;
  }
  const Word t = serial ? baseline::SerialRepeat(w, n, s) : baseline::ParallelRepeat(w, n, s);
  return serial ? SerialJoin(ApplyUnary(a, UnaryOp::Qs, s), t)
                : ParallelJoin(ApplyUnary(a, UnaryOp::Qp, s), t);
}

Word EvaluateDefinition(std::string_view definition, const Arguments& args, const EvalSettings& s,
                        std::vector<std::string>& log) {
  std::string w = "(";
  for (char ch : definition) {
    if (ch >= '1' && ch <= '6') {
      w += args[static_cast<std::size_t>(ch - '1')];
    } else {
      w += ch;
    }
  }
  CheckLength(w.size() - 1);

  auto isSeparator = [](char ch) { return ch == '(' || ch == ',' || ch == ')'; };
  auto trimmed = [](std::string t) {
    while (!t.empty() && static_cast<unsigned char>(t.front()) <= 32) t.erase(0, 1);
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= 32) t.pop_back();
    return t;
  };
  // W[from .. to] with positions from 1; empty when it ends before it starts.
  auto range = [&](std::size_t from, std::size_t to) {
    return to < from ? std::string() : w.substr(from - 1, to - from + 1);
  };

  std::size_t reductionsLeft = 1'000'000;
  // o and c hold the last '(' and ',' met before the first ')', so o..p is an innermost call,
  // binary when c lies after o; the leading "(" sits at position 1, so o <= 1 means this ')' has
  // none of its own.
  std::size_t p = 1, c = 0, o = 0;
  while (p <= w.size()) {
    if (w[p - 1] == '(') o = p;
    if (w[p - 1] == ',') c = p;
    if (w[p - 1] != ')') {
      ++p;
      continue;
    }
    if (o <= 1)
      throw DefinitionError(DefinitionError::Kind::kUnopenedParenthesis,
                            "Zatvorena zagrada bez otvorene");
    if (reductionsLeft == 0)
      throw DefinitionError(DefinitionError::Kind::kTooManyCalls,
                            "Previše poziva: definicija se ne završava");
    --reductionsLeft;
    // For "(g(ab,cd)": p = 9, o = 3, c = 6; k walks back to 1, the name is "g" and the operands
    // are "ab" and "cd".
    std::size_t k = o - 1;
    while (k > 0 && !isSeparator(w[k - 1])) --k;
    const std::string name = range(k + 1, o - 1);
    Word r;
    if (c > o) {
      r = ApplyBinaryByName(trimmed(range(o + 1, c - 1)), trimmed(range(c + 1, p - 1)), name, s);
    } else {
      r = ApplyUnaryByName(trimmed(range(o + 1, p - 1)), name, s);
    }
    const std::string after = range(p + 1, w.size());
    CheckLength(k - 1 + r.size() + after.size());
    w = range(1, k) + r + after;
    log.push_back(w);
    c = 0;
    o = 0;
    p = 1;
  }
  return w.substr(1);
}

}  // namespace trel::baseline
