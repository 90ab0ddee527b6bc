/*
 * Applies one UnaryOp to a word in place: reversal, letter duality, framings with letters taken
 * from the word's ends or the alphabet bounds, and the shortening operations. Every growing case
 * builds through Framed or Concat, which check the length limit before allocating, and compound
 * codes recurse on simpler ones.
 */
#include "engine/unary.h"

#include <algorithm>

#include "engine/measures.h"

namespace trel {
namespace {

// An over-long result throws LengthLimitError before anything is built, leaving the caller's word
// as it was.
Word Framed(char left, const Word& x, char right) {
  CheckLength(x.size() + 2);
  Word out;
  out.reserve(x.size() + 2);
  out += left;
  out += x;
  out += right;
  return out;
}

// Lengths are summed first so the limit is checked and the buffer reserved once; parts may view x
// itself, which stays intact until the new word is assigned back.
Word Concat(std::initializer_list<std::string_view> parts) {
  std::size_t n = 0;
  for (auto p : parts) n += p.size();
  CheckLength(n);
  Word out;
  out.reserve(n);
  for (auto p : parts) out += p;
  return out;
}

std::string_view One(const char& c) {
  return std::string_view(&c, 1);
}

}  // namespace

void ApplyUnaryInPlace(Word& x, UnaryOp code, const WordSettings& s) {
  using enum UnaryOp;
  switch (code) {
    case E: std::reverse(x.begin(), x.end()); return;
    case D:
      for (char& c : x) c = DualLetter(c, s);
      return;
    case F:
      std::reverse(x.begin(), x.end());
      for (char& c : x) c = DualLetter(c, s);
      return;
    case I: {  // f X l
      // E, D and F leave an empty word empty, but every case from here reads FirstLetter or
      // LastLetter and throws RangeError on it.
      const char f = FirstLetter(x), l = LastLetter(x);
      x = Framed(f, x, l);
      return;
    }
    case K: {  // D(f) X D(l)
      const char f = FirstLetter(x), l = LastLetter(x);
      const char df = DualLetter(f, s);
      x = Framed(df, x, DualLetter(l, s));
      return;
    }
    case G: {  // l X f
      const char f = FirstLetter(x), l = LastLetter(x);
      x = Framed(l, x, f);
      return;
    }
    case H: {  // D(l) X D(f)
      const char f = FirstLetter(x), l = LastLetter(x);
      const char dl = DualLetter(l, s);
      x = Framed(dl, x, DualLetter(f, s));
      return;
    }
    case Io:
      // Reversing first makes G frame with the original ends: "abc" becomes "cba", then "acbac".
      std::reverse(x.begin(), x.end());
      ApplyUnaryInPlace(x, G, s);
      return;
    case Js: x = Concat({s.omega, s.alfa, x, s.omega, s.alfa}); return;
    case Jp: x = Concat({s.alfa, s.omega, x, s.alfa, s.omega}); return;
    case Ks: x = Concat({s.omega, x, s.omega}); return;
    case Kp: x = Concat({s.alfa, x, s.alfa}); return;
    case RemoveInnerPairs: x = trel::RemoveInnerPairs(std::move(x), s); return;
    case ReverseBetweenEquals: x = trel::ReverseBetweenEquals(std::move(x), s); return;
    case Skrati: SkratiInPlace(x, s); return;
    case Ds:
    case Dp:
      ApplyUnaryInPlace(x, code == Ds ? Es : Ep, s);
      ApplyUnaryInPlace(x, E, s);
      ApplyUnaryInPlace(x, D, s);
      return;
    case Es:
    case Ep: {  // l l X f f or l f X l f
      const char f = FirstLetter(x), l = LastLetter(x);
      const int fv = LetterValue(f), lv = LetterValue(l);
      // Equal values are false under both codes, so Es and Ep then share the l f X l f form.
      const bool first = (code == Es) ? fv > lv : fv < lv;
      x = first ? Concat({One(l), One(l), x, One(f), One(f)})
                : Concat({One(l), One(f), x, One(l), One(f)});
      return;
    }
    case Is:
    case Ip: {  // f l l X l or f X l f f l l
      const char f = FirstLetter(x), l = LastLetter(x);
      const int fv = LetterValue(f), lv = LetterValue(l);
      const bool first = (code == Is) ? fv > lv : fv < lv;
      x = first ? Concat({One(f), One(l), One(l), x, One(l)})
                : Concat({One(f), x, One(l), One(f), One(f), One(l), One(l)});
      return;
    }
    case Qs:
    case Qp: {  // f, lesser/greater, greater/lesser, l
      const char f = FirstLetter(x), l = LastLetter(x);
      const int fv = LetterValue(f), lv = LetterValue(l);
      // Qs puts the lesser-valued end second and the greater third, Qp the reverse, and the inner
      // letters are dropped: where f's value exceeds l's, Qs gives f l f l and Qp gives f f l l.
      const char second = (code == Qs) ? (fv > lv ? l : f) : (fv < lv ? l : f);
      const char third = (code == Qs) ? (fv < lv ? l : f) : (fv > lv ? l : f);
      x = Word{f, second, third, l};
      return;
    }
  }
}

// The word is taken by value, so a caller can move in one it no longer needs.
Word ApplyUnary(Word x, UnaryOp code, const WordSettings& s) {
  ApplyUnaryInPlace(x, code, s);
  return x;
}

}  // namespace trel
