/*
 * Maps ranks to fixed-length words over a byte range and back, reading each word as a
 * base-letters_ numeral whose first letter is the most significant digit. The constructor fixes
 * the alphabet and leaves count_ empty when letters^length does not fit in 64 bits, and then At,
 * CheckRange and Fill skip their upper-bound checks. Fill builds one word with At and reaches the
 * rest by increments.
 */
#include "functions/word_enumeration.h"

#include <cstring>
#include <stdexcept>

namespace trel {

WordEnumeration::WordEnumeration(unsigned char first, unsigned char last, std::size_t length)
    : first_(first), letters_(0), length_(length) {
  if (first > last) {
    throw std::invalid_argument("the alphabet has no letters: alfa comes after omega");
  }
  // Computed in unsigned so that the full byte range 0..255 gives 256 instead of wrapping. For
  // example, 'a'..'z' gives 26.
  letters_ = unsigned{last} - unsigned{first} + 1;
  std::uint64_t count = 1;
  for (std::size_t k = 0; k < length; ++k) {
    // On overflow the constructor returns with count_ left empty.
    if (__builtin_mul_overflow(count, std::uint64_t{letters_}, &count)) return;
  }
  count_ = count;
}

void WordEnumeration::CheckRange(std::uint64_t begin, std::uint64_t end) const {
  if (begin > end) throw std::out_of_range("a range of ranks ends before it begins");
  // With no count, only begin <= end is enforced.
  if (count_ && end > *count_) {
    throw std::out_of_range("rank " + std::to_string(end - 1) + " is past the last word, rank " +
                            std::to_string(*count_ - 1));
  }
}

std::string WordEnumeration::At(std::uint64_t rank) const {
  if (count_ && rank >= *count_) {
    throw std::out_of_range("rank " + std::to_string(rank) + " is past the last word, rank " +
                            std::to_string(*count_ - 1));
  }
  std::string word(length_, static_cast<char>(first_));
  // Fills digits from the last letter back and stops once rank reaches 0, so the leading positions
  // keep first_. For example, with 26 letters, length 3 and rank 28, this gives "abc".
  for (std::size_t k = length_; k-- > 0 && rank > 0;) {
    word[k] = static_cast<char>(first_ + rank % letters_);
    rank /= letters_;
  }
  return word;
}

std::optional<std::uint64_t> WordEnumeration::RankOf(std::string_view word) const {
  if (word.size() != length_) {
    throw std::invalid_argument("the word has " + std::to_string(word.size()) + " letters, not " +
                                std::to_string(length_));
  }
  std::uint64_t rank = 0;
  bool fits = true;
  for (std::size_t k = 0; k < word.size(); ++k) {
    const unsigned digit = static_cast<unsigned char>(word[k]) - unsigned{first_};
    if (static_cast<unsigned char>(word[k]) < first_ || digit >= letters_) {
      throw std::invalid_argument("letter " + std::to_string(k + 1) +
                                  " of the word is not in the alphabet");
    }
    if (fits && (__builtin_mul_overflow(rank, std::uint64_t{letters_}, &rank) ||
                 __builtin_add_overflow(rank, std::uint64_t{digit}, &rank))) {
      // The rank is given up, but later letters are still validated so that a bad byte still
      // throws.
      fits = false;  // go on checking the letters
    }
  }
  if (!fits) return std::nullopt;
  return rank;
}

void WordEnumeration::Fill(std::uint64_t begin, std::uint64_t end, char* out) const {
  CheckRange(begin, end);
  // Word length 0 writes nothing.
  if (begin == end || length_ == 0) return;
  // The first word by division, every next one by counting up like an odometer: one letter
  // changes in all but one of every `letters` steps.
  const std::string firstWord = At(begin);
  std::memcpy(out, firstWord.data(), length_);
  const auto last = static_cast<char>(first_ + letters_ - 1);
  for (std::uint64_t r = begin + 1; r < end; ++r) {
    char* word = out + length_;
    // Each word starts as a copy of the previous word in the buffer and is then advanced in place.
    std::memcpy(word, out, length_);
    std::size_t k = length_;
    while (k > 0 && word[k - 1] == last) word[--k] = static_cast<char>(first_);
    ++word[k - 1];  // k > 0: the previous word was not the last one
    out = word;
  }
}

}  // namespace trel
