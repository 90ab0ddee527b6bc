#include <algorithm>

#include "engine/measures.h"
#include "engine/unary.h"

namespace trel {

Word ReverseSegment(Word x, std::size_t i, std::size_t j) {
  std::reverse(x.begin() + static_cast<std::ptrdiff_t>(i - 1),
               x.begin() + static_cast<std::ptrdiff_t>(j));
  return x;
}

// Leftmost-first with restart, done in one pass: windows left of a removal did not change and
// were not removable, so after removing the window that ends at the top of the kept letters the
// next candidate is again the window that ends at the top.
Word RemoveInnerPairs(Word x, const WordSettings& s) {
  if (x.size() < 4) return x;
  std::size_t top = 0;  // x[0..top) are the kept letters
  for (std::size_t r = 0; r < x.size(); ++r) {
    x[top++] = x[r];
    while (top >= 4 && IsRemovableWindow(x[top - 4], x[top - 3], x[top - 2], x[top - 1], s.aa)) {
      x[top - 3] = x[top - 1];
      top -= 2;
    }
  }
  x.resize(top);
  return x;
}

Word ReverseBetweenEquals(Word x, const WordSettings& s) {
  for (std::size_t i = 1; x.size() >= 4 && i <= x.size() - 3; ++i) {
    for (std::size_t j = i + 3; j <= x.size(); j += 2) {
      if (x[i - 1] == x[j - 1]) {
        x = RemoveInnerPairs(ReverseSegment(std::move(x), i, j), s);
      }
    }
  }
  return x;
}

Word Skrati(Word x, const WordSettings& s) {
  return ReverseBetweenEquals(RemoveInnerPairs(std::move(x), s), s);
}

}  // namespace trel
