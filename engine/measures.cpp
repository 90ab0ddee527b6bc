#include "engine/measures.h"

#include <cstdlib>
#include <initializer_list>

namespace trel {
namespace {

// The word the measures look at: expanded while the notation flag is on.
struct Measured {
  // Measured lets each measure read either the word as given or its full-notation copy through one
  // view. The view points into the copy, so a Measured is used only where it was built.
  Measured(std::string_view w, const WordSettings& s) {
    if (s.aa) {
      expanded = ExpandNotation(w);
      view = expanded;
    } else {
      view = w;
    }
  }
  Word expanded;
  std::string_view view;
};

Measure AlternatingSumOf(std::string_view w) {
  Measure sum = 0;
  // Testing i + 1 < size rather than i < size - 1 stops the empty word from wrapping around. Empty
  // and one-letter words give 0.
  for (std::size_t i = 0; i + 1 < w.size(); ++i) {
    const Measure d = std::llabs(LetterValue(w[i]) - LetterValue(w[i + 1]));
    // For letter values 1, 3, 2 the sum is -|1 - 3| + |3 - 2| = -1.
    sum += (i % 2 == 0) ? -d : d;  // the first difference (i = 1 counted from 1) is subtracted
  }
  return sum;
}

Measure HalfPlusOf(std::string_view w) {
  // Needs a non-empty view because it reads front() and back(). The division truncates toward
  // zero: for a sum of -1, last value 2 and first value 1, it gives (-1 + 2 - 1) / 2 = 0.
  return (AlternatingSumOf(w) + LetterValue(w.back()) - LetterValue(w.front())) / 2;
}

Measure HalfMinusOf(std::string_view w) {
  return (AlternatingSumOf(w) + LetterValue(w.front()) - LetterValue(w.back())) / 2;
}

// AlternatingSum of the full notation of a few letters, without building it: "A".."Z" stand for
// their lower-case letter twice.
Measure FullNotationSum(std::initializer_list<char> letters) {
  Measure sum = 0;
  // Starting the sign at -1 makes the first difference count negative, as in AlternatingSumOf. A
  // doubled letter adds |v - v| = 0 but still flips the sign for the steps after it.
  int sign = -1, previous = 0;
  bool first = true;
  for (char c : letters) {
    const int value = LetterValue(IsCompactLetter(c) ? static_cast<char>(c + 32) : c);
    for (int copies = IsCompactLetter(c) ? 2 : 1; copies > 0; --copies) {
      if (!first) {
        sum += sign * std::abs(previous - value);
        sign = -sign;
      }
      first = false;
      previous = value;
    }
  }
  return sum;
}

}  // namespace

Measure ExpandedLength(std::string_view w) {
  Measure n = 0;
  for (char c : w) n += IsCompactLetter(c) ? 2 : 1;
  return n;
}

Measure AlternatingSum(std::string_view w, const WordSettings& s) {
  return AlternatingSumOf(Measured(w, s).view);
}

Measure HalfPlus(std::string_view w, const WordSettings& s) {
  if (w.empty()) return 0;
  return HalfPlusOf(Measured(w, s).view);
}

Measure HalfMinus(std::string_view w, const WordSettings& s) {
  if (w.empty()) return 0;
  return HalfMinusOf(Measured(w, s).view);
}

Measure EndSpan(std::string_view w, const WordSettings& s) {
  if (w.empty()) return 0;
  const Measured m(w, s);
  return LetterValue(m.view.back()) - LetterValue(m.view.front());
}

std::string EndClass(std::string_view w, const WordSettings& s) {
  std::string result = "--";
  const Measured m(w, s);
  if (m.view.empty()) return result;
  const int f = LetterValue(m.view.front());
  const int l = LetterValue(m.view.back());
  const int df = LetterValue(DualLetter(m.view.front(), s));
  const int dl = LetterValue(DualLetter(m.view.back(), s));
  // A later match overwrites an earlier one. When df == f, dl == l and f < l, both "AC" and "BB"
  // match, and the result is "BB".
  if (df >= f && dl <= l && f < l) result = "AC";
  if (df <= f && dl >= l && f > l) result = "CA";
  if (df > f && dl > l) result = "AA";
  if (df < f && dl < l) result = "CC";
  if (df == f && dl == l) result = "BB";
  return result;
}

std::string VValue(std::string_view w, const WordSettings& /*s*/) {
  // VValue ignores the notation flag and does not check for an empty word. FirstLetter and
  // LastLetter are evaluated before HalfMinusOf and HalfPlusOf, which call front() and back().
  const char first = FirstLetter(w);
  const char last = LastLetter(w);
  std::string v(1, first);
  v += ", " + std::to_string(HalfMinusOf(w)) + ", " + std::to_string(HalfPlusOf(w)) + ", ";
  v += last;
  return v;
}

bool IsRemovableWindow(char w1, char w2, char w3, char w4, bool aa) {
  if (!aa ||
      !(IsCompactLetter(w1) || IsCompactLetter(w2) || IsCompactLetter(w3) || IsCompactLetter(w4))) {
    return IsPlainRemovableWindow(w1, w2, w3, w4);
  }
  // A compact w1 with value v1 turns w1 w4 into v1 v1 v4, whose sum is -0 + |v1 - v4|.
  return FullNotationSum({w1, w4}) == FullNotationSum({w1, w2, w3, w4});
}

}  // namespace trel
