#include "engine/unary.h"

#include <algorithm>

#include "engine/measures.h"

namespace trel {
namespace {

Word Framed(char left, const Word& x, char right) {
  CheckLength(x.size() + 2);
  Word out;
  out.reserve(x.size() + 2);
  out += left;
  out += x;
  out += right;
  return out;
}

Word Dual(Word x, const WordSettings& s) {
  for (char& c : x) c = DualLetter(c, s);
  return x;
}

Word Reversed(Word x) {
  std::reverse(x.begin(), x.end());
  return x;
}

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

Word ApplyUnary(Word x, UnaryOp code, const WordSettings& s) {
  using enum UnaryOp;
  switch (code) {
    case E: return Reversed(std::move(x));
    case D: return Dual(std::move(x), s);
    case F: return Dual(Reversed(std::move(x)), s);
    case I: {  // f X l
      const char f = FirstLetter(x), l = LastLetter(x);
      return Framed(f, x, l);
    }
    case K: {  // D(f) X D(l)
      const char f = FirstLetter(x), l = LastLetter(x);
      const char df = DualLetter(f, s);
      return Framed(df, x, DualLetter(l, s));
    }
    case G: {  // l X f
      const char f = FirstLetter(x), l = LastLetter(x);
      return Framed(l, x, f);
    }
    case H: {  // D(l) X D(f)
      const char f = FirstLetter(x), l = LastLetter(x);
      const char dl = DualLetter(l, s);
      return Framed(dl, x, DualLetter(f, s));
    }
    case Io: return ApplyUnary(Reversed(std::move(x)), G, s);
    case Js: return Concat({s.omega, s.alfa, x, s.omega, s.alfa});
    case Jp: return Concat({s.alfa, s.omega, x, s.alfa, s.omega});
    case Ks: return Concat({s.omega, x, s.omega});
    case Kp: return Concat({s.alfa, x, s.alfa});
    case RemoveInnerPairs: return trel::RemoveInnerPairs(std::move(x), s);
    case ReverseBetweenEquals: return trel::ReverseBetweenEquals(std::move(x), s);
    case Skrati: return trel::Skrati(std::move(x), s);
    case Ds: return ApplyUnary(ApplyUnary(ApplyUnary(std::move(x), Es, s), E, s), D, s);
    case Dp: return ApplyUnary(ApplyUnary(ApplyUnary(std::move(x), Ep, s), E, s), D, s);
    case Es:
    case Ep: {  // l l X f f or l f X l f
      const char f = FirstLetter(x), l = LastLetter(x);
      const int fv = LetterValue(f), lv = LetterValue(l);
      const bool first = (code == Es) ? fv > lv : fv < lv;
      return first ? Concat({One(l), One(l), x, One(f), One(f)})
                   : Concat({One(l), One(f), x, One(l), One(f)});
    }
    case Is:
    case Ip: {  // f l l X l or f X l f f l l
      const char f = FirstLetter(x), l = LastLetter(x);
      const int fv = LetterValue(f), lv = LetterValue(l);
      const bool first = (code == Is) ? fv > lv : fv < lv;
      return first ? Concat({One(f), One(l), One(l), x, One(l)})
                   : Concat({One(f), x, One(l), One(f), One(f), One(l), One(l)});
    }
    case Qs:
    case Qp: {  // f, lesser/greater, greater/lesser, l
      const char f = FirstLetter(x), l = LastLetter(x);
      const int fv = LetterValue(f), lv = LetterValue(l);
      const char second = (code == Qs) ? (fv > lv ? l : f) : (fv < lv ? l : f);
      const char third = (code == Qs) ? (fv < lv ? l : f) : (fv > lv ? l : f);
      return Word{f, second, third, l};
    }
  }
  return x;
}

}  // namespace trel
