// Words, the alphabet and the two notations.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace trel {

// A word is a text of single-byte letters (code page 1250), positions counted from 1.
using Word = std::string;
// A word held once and read by several owners (an operand field, a worker, a history line); a
// holder that changes it makes its own copy first.
using SharedWord = std::shared_ptr<const Word>;

// What the engine reads besides its words: the alphabet bounds and the notation flag `aa`.
// Only the first byte of alfa and omega is used as a letter; Js, Jp, Ks and Kp insert the
// whole texts. Either may be empty, in which case every read of its letter fails.
struct WordSettings {
  std::string alfa = "a";
  std::string omega = "z";
  bool aa = true;  // compact notation
};

// Raised whenever a letter is read that is not there: an end letter of the empty word, or
// the letter of an empty alfa or omega.
class RangeError : public std::runtime_error {
 public:
  RangeError() : std::runtime_error("Range check error") {}
};

// No operation builds a word longer than this; it fails with LengthLimitError instead, before
// it allocates, and so changes nothing.
inline constexpr std::size_t kMaxWordLength = 100'000'000;

class LengthLimitError : public std::runtime_error {
 public:
  LengthLimitError();
  // The same message for a lower limit, as a front end with one of its own says it.
  explicit LengthLimitError(std::size_t limit);
};

// Throws LengthLimitError when a word of `length` letters would be over the limit.
void CheckLength(std::size_t length);

// A letter's value where the engine compares or subtracts letters: its byte as signed 8 bits.
inline int LetterValue(char c) {
  return static_cast<signed char>(c);
}

// "A".."Z": the letters that stand for a doubled "a".."z" in compact notation.
inline bool IsCompactLetter(char c) {
  return c >= 'A' && c <= 'Z';
}

// Letter access with the range check: position 1 and the last position of a word.
char FirstLetter(std::string_view w);
char LastLetter(std::string_view w);

// alfa + omega - c, truncated to 8 bits. Fails when alfa or omega is empty.
char DualLetter(char c, const WordSettings& s);

// Ordinal (unsigned byte) comparison of the whole text against "0".."9" / "a".."z".
bool IsDigitLetter(std::string_view t);
bool IsLowerLetter(std::string_view t);

// Code page 1250 lower-case mapping of one byte.
char Cp1250Lower(char c);

// "A".."Z" become doubled "a".."z"; everything else is copied. Fails only with
// LengthLimitError, when the full notation would be longer than the limit.
Word ExpandNotation(std::string_view w);
// The same into `out`, whose room is kept; `w` must not lie in `out`.
void ExpandNotationInto(std::string_view w, Word& out);
// Pairs of equal basic lower-case letters, formed from the left, become one upper-case letter.
Word CompactNotation(std::string_view w);
// The same in the word's own bytes: the compact word is never longer, so a long result needs no
// second buffer.
void CompactNotationInPlace(Word& w);

// Keeps the letters whose value lies in [alfa, omega]; with the notation flag on also those
// whose lower-case form does (kept as they are, never converted).
Word FilterToAlphabet(std::string_view t, const WordSettings& s);
// Whether FilterToAlphabet keeps every letter of `t`, read without a copy; it fails where that
// fails.
bool WithinAlphabet(std::string_view t, const WordSettings& s);

}  // namespace trel
