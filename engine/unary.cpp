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

Word ApplyUnary(Word x, unsigned code, const WordSettings& s) {
  switch (code) {
    case 0:  // E
      return Reversed(std::move(x));
    case 1:  // D
      return Dual(std::move(x), s);
    case 2:  // F = D(E(X))
      return Dual(Reversed(std::move(x)), s);
    case 3: {  // I: f X l
      const char f = FirstLetter(x), l = LastLetter(x);
      return Framed(f, x, l);
    }
    case 4: {  // K: D(f) X D(l)
      const char f = FirstLetter(x), l = LastLetter(x);
      const char df = DualLetter(f, s);
      return Framed(df, x, DualLetter(l, s));
    }
    case 5: {  // G: l X f
      const char f = FirstLetter(x), l = LastLetter(x);
      return Framed(l, x, f);
    }
    case 6: {  // H: D(l) X D(f)
      const char f = FirstLetter(x), l = LastLetter(x);
      const char dl = DualLetter(l, s);
      return Framed(dl, x, DualLetter(f, s));
    }
    case 7:  // Io = G(E(X))
      return ApplyUnary(Reversed(std::move(x)), 5, s);
    case 8:  // Js
      return Concat({s.omega, s.alfa, x, s.omega, s.alfa});
    case 9:  // Jp
      return Concat({s.alfa, s.omega, x, s.alfa, s.omega});
    case 10:  // Ks
      return Concat({s.omega, x, s.omega});
    case 11:  // Kp
      return Concat({s.alfa, x, s.alfa});
    case 12: return RemoveInnerPairs(std::move(x), s);
    case 13: return ReverseBetweenEquals(std::move(x), s);
    case 14: return Skrati(std::move(x), s);
    case 15:  // Ds = F(Es(X))
      return ApplyUnary(ApplyUnary(ApplyUnary(std::move(x), 17, s), 0, s), 1, s);
    case 16:  // Dp = F(Ep(X))
      return ApplyUnary(ApplyUnary(ApplyUnary(std::move(x), 18, s), 0, s), 1, s);
    case 17:
    case 18: {  // Es, Ep: l l X f f or l f X l f
      const char f = FirstLetter(x), l = LastLetter(x);
      const int fv = LetterValue(f), lv = LetterValue(l);
      const bool first = (code == 17) ? fv > lv : fv < lv;
      return first ? Concat({One(l), One(l), x, One(f), One(f)})
                   : Concat({One(l), One(f), x, One(l), One(f)});
    }
    case 19:
    case 20: {  // Is, Ip: f l l X l or f X l f f l l
      const char f = FirstLetter(x), l = LastLetter(x);
      const int fv = LetterValue(f), lv = LetterValue(l);
      const bool first = (code == 19) ? fv > lv : fv < lv;
      return first ? Concat({One(f), One(l), One(l), x, One(l)})
                   : Concat({One(f), x, One(l), One(f), One(f), One(l), One(l)});
    }
    case 21:
    case 22: {  // Qs, Qp: f, lesser/greater, greater/lesser, l
      const char f = FirstLetter(x), l = LastLetter(x);
      const int fv = LetterValue(f), lv = LetterValue(l);
      const char second = (code == 21) ? (fv > lv ? l : f) : (fv < lv ? l : f);
      const char third = (code == 21) ? (fv < lv ? l : f) : (fv > lv ? l : f);
      return Word{f, second, third, l};
    }
    default: return x;
  }
}

}  // namespace trel
