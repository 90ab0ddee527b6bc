/*
 * Gathers the shape visitors declared in word_shape.h into vectors, finds the first removable
 * window without listing the rest, and maps a full-notation position back onto a compact word.
 */
#include "engine/word_shape.h"

namespace trel {

std::vector<std::size_t> RemovableWindows(std::string_view w, const WordSettings& s) {
  std::vector<std::size_t> windows;
  ForEachRemovableWindow(w, s, [&](std::size_t p) { windows.push_back(p); });
  return windows;
}

std::size_t FirstRemovableWindow(std::string_view w, const WordSettings& s) {
  // The same window test as ForEachRemovableWindow, but it returns at the first hit, so no list is
  // built when only the leftmost window is wanted.
  for (std::size_t p = 0; p + 3 < w.size(); ++p) {
    if (IsRemovableWindow(w[p], w[p + 1], w[p + 2], w[p + 3], s.aa)) return p + 1;
  }
  return 0;
}

std::vector<EqualPair> FirstEqualPairs(std::string_view w) {
  std::vector<EqualPair> pairs;
  ForEachFirstEqualPair(w, [&](EqualPair pair) { pairs.push_back(pair); });
  // The visitor runs from the last i to the first, so reversing the list gives ascending i.
  return {pairs.rbegin(), pairs.rend()};
}

std::vector<Measure> RunningAlternatingSum(std::string_view w) {
  std::vector<Measure> sums;
  sums.reserve(w.size());
  ForEachRunningAlternatingSum(w, [&](std::size_t, Measure sum) { sums.push_back(sum); });
  return sums;
}

std::size_t CompactPosition(std::string_view compact, std::size_t fullPosition) {
  if (fullPosition == 0) return 0;
  std::size_t full = 0;
  for (std::size_t k = 0; k < compact.size(); ++k) {
    full += IsCompactLetter(compact[k]) ? 2 : 1;
    // Example: compact "aBc" is "abbc" in full notation; for fullPosition 3 the sum is 1 at k = 0
    // and 3 at k = 1, so it returns 2, the "B".
    if (full >= fullPosition) return k + 1;
  }
  return 0;
}

}  // namespace trel
