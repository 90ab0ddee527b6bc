// Every word of one length over an alphabet of consecutive letters, numbered in lexicographic
// order: rank 0 is first...first, the last rank is last...last. A rank gives its word and a word
// its rank without the words between, so that workers can each take a range of ranks with no
// coordination at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trel {

class WordEnumeration {
 public:
  // The letters are the bytes first..last (their values as unsigned). Throws
  // std::invalid_argument when first comes after last, which leaves no letters.
  WordEnumeration(unsigned char first, unsigned char last, std::size_t length);

  unsigned Letters() const { return letters_; }
  std::size_t Length() const { return length_; }

  // Letters()^Length(), or nothing when that is 2^64 or more. Ranks are 64-bit: past that,
  // only the first 2^64 words can be reached by rank.
  std::optional<std::uint64_t> Count() const { return count_; }

  // The word of `rank`. Throws std::out_of_range for a rank at or past Count().
  std::string At(std::uint64_t rank) const;

  // The rank of `word`, or nothing when it is 2^64 or more. Throws std::invalid_argument when
  // the word is not of this length or holds a byte outside the letters.
  std::optional<std::uint64_t> RankOf(std::string_view word) const;

  // Writes the words of ranks begin..end-1, Length() bytes each with nothing between them, to
  // `out`, which holds (end - begin) * Length() bytes. Throws std::out_of_range when end is
  // past Count() or before begin.
  void Fill(std::uint64_t begin, std::uint64_t end, char* out) const;

 private:
  void CheckRange(std::uint64_t begin, std::uint64_t end) const;

  unsigned char first_;
  unsigned letters_;
  std::size_t length_;
  std::optional<std::uint64_t> count_;
};

}  // namespace trel
