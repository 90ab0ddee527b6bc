// Operations on one word, by UnaryOp code.
#pragma once

#include "engine/codes.h"
#include "engine/word.h"

namespace trel {

// Any code outside UnaryOp returns the word unchanged.
Word ApplyUnary(Word x, UnaryOp code, const WordSettings& s);

// Shortening stages (codes 12, 13, 14). Exactly the results of the literal leftmost-first
// procedures, computed without restarting every scan from the start.
Word RemoveInnerPairs(Word x, const WordSettings& s);
Word ReverseBetweenEquals(Word x, const WordSettings& s);
Word Skrati(Word x, const WordSettings& s);

// The letters i..j (1-based, inclusive) reversed; 1 <= i < j <= length.
Word ReverseSegment(Word x, std::size_t i, std::size_t j);

}  // namespace trel
