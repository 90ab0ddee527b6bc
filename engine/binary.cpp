#include "engine/binary.h"

#include <algorithm>

#include "engine/job.h"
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

// The letters a join adds around its two words: two copies of `lead` before a, `mid1` and
// `mid2` between a and b, two copies of `tail` after b. `serial` chooses SerialJoin, otherwise
// ParallelJoin.
struct JoinLetters {
  char lead, mid1, mid2, tail;
};

JoinLetters ChooseLetters(const Ends& e, bool serial) {
  const bool leadA1 = serial ? U(e.a1) <= U(e.b1) : U(e.a1) >= U(e.b1);
  const bool anFirst = serial ? U(e.an) >= U(e.b1) : U(e.an) <= U(e.b1);
  const bool tailAn = serial ? U(e.an) >= U(e.bn) : U(e.an) <= U(e.bn);
  return {leadA1 ? e.a1 : e.b1, anFirst ? e.an : e.b1, anFirst ? e.b1 : e.an, tailAn ? e.an : e.bn};
}

Word Join(const Word& a, const Word& b, bool serial) {
  const JoinLetters j = ChooseLetters(ReadEnds(a, b), serial);
  CheckLength(a.size() + b.size() + 6);
  Word out;
  out.reserve(a.size() + b.size() + 6);
  out.append(2, j.lead).append(a).append(1, j.mid1).append(1, j.mid2).append(b);
  out.append(2, j.tail);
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
  // A stop request is seen before the result is allocated, and then every so many bytes.
  constexpr std::size_t kBytesPerCheckpoint = std::size_t{1} << 20;
  const std::size_t joinsPerCheckpoint = std::max<std::size_t>(1, kBytesPerCheckpoint / step);
  Checkpoint(Stage::Multiplication, 0, joins);
  Word out(t.size() + joins * step, '\0');
  std::copy(t.begin(), t.end(), out.begin() + static_cast<std::ptrdiff_t>(front));
  std::size_t pos = front + t.size();
  char first = t.front(), last = t.back();
  for (std::size_t k = 1; k <= joins; ++k) {
    if (k % joinsPerCheckpoint == 0) Checkpoint(Stage::Multiplication, k, joins);
    const JoinLetters j = ChooseLetters(Ends{first, last, w.front(), w.back()}, serial);
    out[front - 2 * k] = j.lead;
    out[front - 2 * k + 1] = j.lead;
    out[pos++] = j.mid1;
    out[pos++] = j.mid2;
    std::copy(w.begin(), w.end(), out.begin() + static_cast<std::ptrdiff_t>(pos));
    pos += w.size();
    out[pos++] = j.tail;
    out[pos++] = j.tail;
    first = j.lead;
    last = j.tail;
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
