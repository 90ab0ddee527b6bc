// Operations on one word, by UnaryOp code.
#pragma once

#include "engine/shortening.h"
#include "engine/word.h"

namespace trel {

// Codes 0..22; 12..14 are shortening (engine/shortening.h). Any other code returns the word
// unchanged.
Word ApplyUnary(Word x, unsigned code, const WordSettings& s);

}  // namespace trel
