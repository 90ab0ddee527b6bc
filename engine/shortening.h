// Shortening: the pair removal and the reversals between equal letters (codes 12, 13, 14).
#pragma once

#include <cstddef>

#include "engine/word.h"

namespace trel {

// Exactly the results of the literal leftmost-first procedures, computed without restarting
// every scan from the start. Long runs call Checkpoint(Stage::Shortening, ...), so they stop
// with StoppedError on request; the argument is taken by value and the caller's word is kept.
Word RemoveInnerPairs(Word x, const WordSettings& s);
Word ReverseBetweenEquals(Word x, const WordSettings& s);
Word Skrati(Word x, const WordSettings& s);
// Skrati(x) left in x, which a short word's buffer holds throughout.
void SkratiInPlace(Word& x, const WordSettings& s);

// The letters i..j (1-based, inclusive) reversed; 1 <= i < j <= length.
Word ReverseSegment(Word x, std::size_t i, std::size_t j);

}  // namespace trel
