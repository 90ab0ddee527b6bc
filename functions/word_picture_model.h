// The picture of a word as data: the word in full notation summarised for a picture some
// columns wide, with what shortening would do to it. The window and the page both draw from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/measures.h"
#include "engine/word.h"
#include "engine/word_shape.h"

namespace trel {

// The letters that fall on one pixel column (one letter each while the word is short enough).
struct PictureColumn {
  int low = 0, high = 0, first = 0, last = 0;                  // letter values
  Measure sumLow = 0, sumHigh = 0, sumFirst = 0, sumLast = 0;  // running alternating sum
  std::uint32_t letters = 0;                                   // letters in the column
  std::uint32_t windowLetters = 0;  // of them, those inside some removable window
};

// A word in full notation summarised for a picture `columns` wide: drawing it then costs the
// same for ten letters as for a million.
struct WordPictureModel {
  std::size_t length = 0;
  int alphabetLow = 0, alphabetHigh = 0;  // the value axis: the alphabet, and every letter shown
  int lowest = 0, highest = 0;            // the letter values that occur
  char lowestLetter = 0, highestLetter = 0;
  std::size_t windowCount = 0;
  std::size_t firstWindow = 0;  // 0: none
  std::size_t pairCount = 0;
  EqualPair firstPair{};  // i = 0: none
  int firstPairValue = 0;
  // Every pair with the value of its letters, ascending, while there are few enough to draw
  // one by one; empty beyond that.
  struct PairMark {
    EqualPair pair;
    int value = 0;
  };
  std::vector<PairMark> pairs;
  Measure sumLowest = 0, sumHighest = 0;
  std::vector<PictureColumn> columns;
};

// `columns` is capped by the length; pairs are kept one by one up to `maxPairs`.
WordPictureModel BuildWordPictureModel(std::string_view full, const WordSettings& s,
                                       std::size_t columns, std::size_t maxPairs);

}  // namespace trel
