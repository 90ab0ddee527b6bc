#include "functions/word_picture_model.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace trel {
namespace {

// Letter k (0-based) of a word of n letters lies in column k * columns / n; this is the first
// letter of column b.
struct Columns {
  std::size_t n, count;
  // b * n is taken in 64 bits: where size_t has 32 (WebAssembly) it would wrap from a few
  // million letters on, and the columns would read outside the word.
  std::size_t Start(std::size_t b) const {
    return static_cast<std::size_t>((std::uint64_t{b} * n + count - 1) / count);
  }
};

// The column of ascending letter indices, one step at a time.
class ColumnCursor {
 public:
  explicit ColumnCursor(Columns columns) : columns_(columns), next_(columns.Start(1)) {}
  std::size_t Of(std::size_t k) {
    while (k >= next_) next_ = columns_.Start(++column_ + 1);
    return column_;
  }

 private:
  Columns columns_;
  std::size_t column_ = 0;
  std::size_t next_;
};

}  // namespace

WordPictureModel BuildWordPictureModel(std::string_view full, const WordSettings& s,
                                       std::size_t columns, std::size_t maxPairs) {
  WordPictureModel m;
  m.length = full.size();
  m.alphabetLow = s.alfa.empty() ? LetterValue('a') : LetterValue(s.alfa.front());
  m.alphabetHigh = s.omega.empty() ? LetterValue('z') : LetterValue(s.omega.front());
  if (m.alphabetHigh < m.alphabetLow) std::swap(m.alphabetLow, m.alphabetHigh);
  if (full.empty()) return m;

  const Columns grid{full.size(), std::clamp<std::size_t>(columns, 1, full.size())};
  m.columns.resize(grid.count);

  m.lowest = m.highest = LetterValue(full.front());
  for (std::size_t b = 0; b < grid.count; ++b) {
    PictureColumn& c = m.columns[b];
    const std::size_t begin = grid.Start(b), end = grid.Start(b + 1);
    c.first = c.low = c.high = LetterValue(full[begin]);
    c.last = LetterValue(full[end - 1]);
    c.letters = static_cast<std::uint32_t>(end - begin);
    for (std::size_t k = begin + 1; k < end; ++k) {
      const int v = LetterValue(full[k]);
      c.low = std::min(c.low, v);
      c.high = std::max(c.high, v);
    }
    m.lowest = std::min(m.lowest, c.low);
    m.highest = std::max(m.highest, c.high);
  }
  // A letter's value is its byte read as signed, so the byte comes back from the value.
  m.lowestLetter = static_cast<char>(m.lowest);
  m.highestLetter = static_cast<char>(m.highest);
  m.alphabetLow = std::min(m.alphabetLow, m.lowest);
  m.alphabetHigh = std::max(m.alphabetHigh, m.highest);

  {
    ColumnCursor cursor(grid);
    m.sumLowest = m.sumHighest = 0;
    std::size_t start = 0;
    ForEachRunningAlternatingSum(full, [&](std::size_t k, Measure sum) {
      const std::size_t b = cursor.Of(k - 1);
      PictureColumn& c = m.columns[b];
      if (b >= start) {
        c.sumFirst = c.sumLow = c.sumHigh = sum;
        start = b + 1;
      }
      c.sumLast = sum;
      c.sumLow = std::min(c.sumLow, sum);
      c.sumHigh = std::max(c.sumHigh, sum);
      m.sumLowest = std::min(m.sumLowest, sum);
      m.sumHighest = std::max(m.sumHighest, sum);
    });
  }

  {
    ColumnCursor cursor(grid);
    std::size_t coveredUntil = 0;  // letters before this lie in a window already counted
    ForEachRemovableWindow(full, s, [&](std::size_t p) {
      if (m.windowCount++ == 0) m.firstWindow = p;
      for (std::size_t k = std::max(p - 1, coveredUntil); k < p + 3; ++k) {
        ++m.columns[cursor.Of(k)].windowLetters;
      }
      coveredUntil = p + 3;
    });
  }

  bool tooMany = false;
  ForEachFirstEqualPair(full, [&](EqualPair pair) {
    ++m.pairCount;
    m.firstPair = pair;
    if (m.pairs.size() < maxPairs) {
      m.pairs.push_back({pair, LetterValue(full[pair.i - 1])});
    } else {
      tooMany = true;
    }
  });
  if (m.pairCount > 0) m.firstPairValue = LetterValue(full[m.firstPair.i - 1]);
  if (tooMany) {
    m.pairs.clear();
  } else {
    std::reverse(m.pairs.begin(), m.pairs.end());
  }
  return m;
}

PictureLetter PictureLetterAt(std::string_view operand, std::size_t fullPosition, bool aa) {
  PictureLetter found;
  found.slotPosition = aa ? CompactPosition(operand, fullPosition)
                          : (fullPosition <= operand.size() ? fullPosition : 0);
  if (found.slotPosition == 0) return found;
  const char c = operand[found.slotPosition - 1];
  found.letter = aa && IsCompactLetter(c) ? static_cast<char>(c + 32) : c;
  return found;
}

}  // namespace trel
