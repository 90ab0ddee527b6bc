// Operations on two words, by BinaryOp code.
#pragma once

#include "engine/codes.h"
#include "engine/word.h"

namespace trel {

// Any code outside BinaryOp gives the empty word. End letters are compared as unsigned bytes.
Word ApplyBinary(Word a, Word b, BinaryOp code, const WordSettings& s);

Word SerialJoin(const Word& a, const Word& b);
Word ParallelJoin(const Word& a, const Word& b);

// Qs(w) (Qp(w)) with w joined on serially (in parallel) n times; n <= 0 gives Qs(w) (Qp(w)).
Word SerialRepeat(const Word& w, long long n, const WordSettings& s);
Word ParallelRepeat(const Word& w, long long n, const WordSettings& s);

}  // namespace trel
