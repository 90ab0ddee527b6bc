// Straightforward forms of shortening and multiplication, written as literally as possible.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/word.h"
#include "functions/evaluator.h"

namespace trel::baseline {

// Restarts the scan at position 1 after every removal.
Word RemoveInnerPairs(Word x, const WordSettings& s);
// Runs `linearRip` over the whole word after every reversal.
Word ReverseBetweenEquals(Word x, const WordSettings& s, bool linearRip);
Word Skrati(Word x, const WordSettings& s, bool linearRip);

// Qs(w) (Qp(w)) joined with w one join at a time, copying the growing word at every join.
Word SerialRepeat(const Word& w, long long n, const WordSettings& s);
Word ParallelRepeat(const Word& w, long long n, const WordSettings& s);
// Serial (code 11) and parallel (code 12) multiplication built on the repeats above.
Word Multiply(const Word& a, const Word& b, bool serial, const WordSettings& s);

// Rebuilds the whole working text after every call and rescans it from the guard. Every log line
// is appended to `log` as it is made, so the lines before a failure are there too. The length
// limit applies to the working text without its guard.
Word EvaluateDefinition(std::string_view definition, const Arguments& args, const EvalSettings& s,
                        std::vector<std::string>& log);

}  // namespace trel::baseline
