// Operations on one word, by UnaryOp code.
#pragma once

#include "engine/codes.h"
#include "engine/shortening.h"
#include "engine/word.h"

namespace trel {

// Any code outside UnaryOp returns the word unchanged; RemoveInnerPairs, ReverseBetweenEquals
// and Skrati are the shortening of engine/shortening.h.
Word ApplyUnary(Word x, UnaryOp code, const WordSettings& s);
// The same, left in x: the operations that keep the word's length move no letters elsewhere.
void ApplyUnaryInPlace(Word& x, UnaryOp code, const WordSettings& s);

}  // namespace trel
