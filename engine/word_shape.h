// What a picture of a word shows of its shape: where shortening could delete letters, which
// equal letters its second stage would turn the stretch between, and how the alternating sum
// runs along the word. All of it reads the word as given; the picture passes full notation.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/measures.h"
#include "engine/word.h"

namespace trel {

// Calls visit(p) for the position p (1-based) of every removable window of w, from the left:
// the letters p..p+3 pass the test shortening applies, under the notation flag of `s`.
template <typename Visit>
void ForEachRemovableWindow(std::string_view w, const WordSettings& s, Visit&& visit) {
  for (std::size_t p = 0; p + 3 < w.size(); ++p) {
    if (IsRemovableWindow(w[p], w[p + 1], w[p + 2], w[p + 3], s.aa)) visit(p + 1);
  }
}

std::vector<std::size_t> RemovableWindows(std::string_view w, const WordSettings& s);

// The window RemoveInnerPairs removes first from w (its scan restarts at the left after every
// removal, so it is always the leftmost); 0 when w has none.
std::size_t FirstRemovableWindow(std::string_view w, const WordSettings& s);

// Two positions i < j whose letters are the same byte, j - i odd and at least 3.
struct EqualPair {
  std::size_t i = 0;
  std::size_t j = 0;
  friend bool operator==(const EqualPair&, const EqualPair&) = default;
};

// For each position i that has one, the pair ReverseBetweenEquals compares first and finds
// equal: the nearest j among i+3, i+5, i+7, ... with the same letter. At most one pair per i,
// so at most length - 3 pairs; visit(pair) is called from the last i to the first.
template <typename Visit>
void ForEachFirstEqualPair(std::string_view w, Visit&& visit) {
  if (w.size() < 4) return;
  // nearest[byte][parity] is the smallest position seen so far (from the right), 0 for none.
  std::vector<std::size_t> nearest(2 * 256, 0);
  const auto slot = [&](std::size_t position) -> std::size_t& {
    return nearest[2 * static_cast<unsigned char>(w[position - 1]) + (position & 1)];
  };
  for (std::size_t i = w.size() - 3; i >= 1; --i) {
    // Every position from i + 3 on is in the table now, and none before it.
    slot(i + 3) = i + 3;
    const std::size_t j = nearest[2 * static_cast<unsigned char>(w[i - 1]) + ((i + 1) & 1)];
    if (j != 0) visit(EqualPair{i, j});
  }
}

// Ascending in i; the first is the pair ReverseBetweenEquals reverses first.
std::vector<EqualPair> FirstEqualPairs(std::string_view w);

// Calls visit(k, sum) for k = 1..length with the AlternatingSum of the letters 1..k, read as
// they are (the notation flag is not looked at): 0 at k = 1, and at the last letter the
// AlternatingSum of the whole word.
template <typename Visit>
void ForEachRunningAlternatingSum(std::string_view w, Visit&& visit) {
  Measure sum = 0;
  for (std::size_t k = 0; k < w.size(); ++k) {
    if (k > 0) {
      const Measure d = std::abs(Measure{LetterValue(w[k - 1]) - LetterValue(w[k])});
      // The difference ending at letter k + 1 (counted from 1) is the k-th: odd ones subtract.
      sum += (k % 2 == 1) ? -d : d;
    }
    visit(k + 1, sum);
  }
}

std::vector<Measure> RunningAlternatingSum(std::string_view w);

// Where the letter at `fullPosition` of the full notation of `compact` stands in `compact`
// itself (both 1-based): an upper-case letter stands for two. 0 when the full notation is
// shorter than that.
std::size_t CompactPosition(std::string_view compact, std::size_t fullPosition);

}  // namespace trel
