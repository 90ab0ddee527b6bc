#include "engine/binary.h"

#include <algorithm>

#include "engine/measures.h"
#include "engine/unary.h"

namespace trel {
namespace {

// End letters of this Part compare as one-character texts: unsigned bytes.
unsigned char U(char c) {
  return static_cast<unsigned char>(c);
}

struct Ends {
  char a1, an, b1, bn;
};

Ends ReadEnds(const Word& a, const Word& b) {
  return {FirstLetter(a), LastLetter(a), FirstLetter(b), LastLetter(b)};
}

// Appends the join of `b` (whose end letters are e.b1, e.bn) onto `out`, which already holds a.
// `serial` chooses SerialJoin, otherwise ParallelJoin. The two leading letters are written by
// the caller, who knows a1.
void AppendJoinTail(Word& out, const Ends& e, std::string_view b, bool serial) {
  const bool anFirst = serial ? U(e.an) >= U(e.b1) : U(e.an) <= U(e.b1);
  out += anFirst ? e.an : e.b1;
  out += anFirst ? e.b1 : e.an;
  out += b;
  const char tail =
      serial ? (U(e.an) >= U(e.bn) ? e.an : e.bn) : (U(e.an) <= U(e.bn) ? e.an : e.bn);
  out += tail;
  out += tail;
}

char Lead(const Ends& e, bool serial) {
  return serial ? (U(e.a1) <= U(e.b1) ? e.a1 : e.b1) : (U(e.a1) >= U(e.b1) ? e.a1 : e.b1);
}

Word Join(const Word& a, const Word& b, bool serial) {
  const Ends e = ReadEnds(a, b);
  CheckLength(a.size() + b.size() + 6);
  Word out;
  out.reserve(a.size() + b.size() + 6);
  const char lead = Lead(e, serial);
  out += lead;
  out += lead;
  out += a;
  AppendJoinTail(out, e, b, serial);
  return out;
}

// Qs(w) (Qp(w)) joined with w n times, built once instead of copying the growing word at every
// join. Each join puts two copies of its lead letter in front and w with its four edge letters
// behind, so the leads fill the front from the inside out and the tails the back in order.
Word Repeat(const Word& w, long long n, bool serial, const WordSettings& s) {
  Word t = ApplyUnary(w, serial ? 21 : 22, s);
  if (n <= 0) return t;
  const std::size_t step = w.size() + 6;
  const auto count = static_cast<unsigned long long>(n);
  if (count > (kMaxWordLength - t.size()) / step) throw LengthLimitError();
  const std::size_t joins = static_cast<std::size_t>(count);
  const std::size_t front = 2 * joins;
  Word out(t.size() + joins * step, '\0');
  std::copy(t.begin(), t.end(), out.begin() + static_cast<std::ptrdiff_t>(front));
  std::size_t pos = front + t.size();
  char first = t.front(), last = t.back();
  const char w1 = w.front(), wn = w.back();
  for (std::size_t k = 1; k <= joins; ++k) {
    const Ends e{first, last, w1, wn};
    const char lead = Lead(e, serial);
    out[front - 2 * k] = lead;
    out[front - 2 * k + 1] = lead;
    const bool anFirst = serial ? U(e.an) >= U(e.b1) : U(e.an) <= U(e.b1);
    out[pos++] = anFirst ? e.an : e.b1;
    out[pos++] = anFirst ? e.b1 : e.an;
    std::copy(w.begin(), w.end(), out.begin() + static_cast<std::ptrdiff_t>(pos));
    pos += w.size();
    const char tail =
        serial ? (U(e.an) >= U(e.bn) ? e.an : e.bn) : (U(e.an) <= U(e.bn) ? e.an : e.bn);
    out[pos++] = tail;
    out[pos++] = tail;
    first = lead;
    last = tail;
  }
  return out;
}

}  // namespace

Word SerialJoin(const Word& a, const Word& b) {
  return Join(a, b, true);
}
Word ParallelJoin(const Word& a, const Word& b) {
  return Join(a, b, false);
}

Word SerialRepeat(const Word& w, long long n, const WordSettings& s) {
  return Repeat(w, n, true, s);
}
Word ParallelRepeat(const Word& w, long long n, const WordSettings& s) {
  return Repeat(w, n, false, s);
}

Word ApplyBinary(Word a, Word b, unsigned code, const WordSettings& s) {
  auto sj = [](const Word& x, const Word& y) { return SerialJoin(x, y); };
  auto pj = [](const Word& x, const Word& y) { return ParallelJoin(x, y); };
  auto symmetric = [&](unsigned unary, auto inner, auto outer) {
    const Word ta = ApplyUnary(a, unary, s);
    const Word tb = ApplyUnary(b, unary, s);
    return outer(inner(ta, b), inner(tb, a));
  };
  switch (code) {
    case 0: CheckLength(a.size() + b.size()); return a + b;
    case 1: return SerialJoin(a, b);
    case 2: return ParallelJoin(a, b);
    case 3: return SerialJoin(ApplyUnary(a, 4, s), b);
    case 4: return ParallelJoin(ApplyUnary(a, 4, s), b);
    case 5: return symmetric(4, sj, pj);
    case 6: return symmetric(4, pj, sj);
    case 7: return symmetric(5, sj, pj);
    case 8: return symmetric(5, pj, sj);
    case 9: return symmetric(6, sj, pj);
    case 10: return symmetric(6, pj, sj);
    case 11:
    case 12: {
      const bool serial = code == 11;
      long long n = serial ? HalfMinus(a, s) : HalfPlus(a, s);
      Word w = b;
      if (n < 0) {
        w = ApplyUnary(b, serial ? 19 : 20, s);
        n = -n;
      }
      const Word q = ApplyUnary(a, serial ? 21 : 22, s);
      const Word t = serial ? SerialRepeat(w, n, s) : ParallelRepeat(w, n, s);
      return serial ? SerialJoin(q, t) : ParallelJoin(q, t);
    }
    default: return Word();
  }
}

}  // namespace trel
