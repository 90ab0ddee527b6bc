// The six measures of a word and its V value.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/word.h"

namespace trel {

// Measures are exact 64-bit integers, so that even words near the length limit cannot overflow.
using Measure = std::int64_t;

// Length in full notation: "A".."Z" count two, whatever the notation flag.
Measure ExpandedLength(std::string_view w);
// The measures below expand their argument first while the notation flag is on.
Measure AlternatingSum(std::string_view w, const WordSettings& s);
Measure HalfPlus(std::string_view w, const WordSettings& s);
Measure HalfMinus(std::string_view w, const WordSettings& s);
Measure EndSpan(std::string_view w, const WordSettings& s);
// "--", "AA", "AC", "CA", "CC" or "BB". Fails on a non-empty word when alfa or omega is empty.
std::string EndClass(std::string_view w, const WordSettings& s);

// "f, HalfMinus, HalfPlus, l" of a non-empty word in full notation (the flag is not read).
// Fails with RangeError on the empty word.
std::string VValue(std::string_view w, const WordSettings& s);

// AlternatingSum of a window w1 w4 against the window w1 w2 w3 w4: the test shortening uses.
bool IsRemovableWindow(char w1, char w2, char w3, char w4, bool aa);

// The same test where no letter of the window stands for two (the flag off, or no "A".."Z"):
// |w1 - w2| + |w3 - w4| = |w1 - w4| + |w2 - w3|. It reads the same backwards.
inline bool IsPlainRemovableWindow(char w1, char w2, char w3, char w4) {
  const int a = LetterValue(w1), b = LetterValue(w2), c = LetterValue(w3), d = LetterValue(w4);
  return std::abs(a - b) + std::abs(c - d) == std::abs(a - d) + std::abs(b - c);
}

}  // namespace trel
