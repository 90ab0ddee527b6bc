// Inputs shared by the benchmarks, the same on every run.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "engine/word.h"

namespace trel::bench {

// Letters a..z drawn from a fixed seed; taken modulo 26 so that the word does not depend on how
// the standard library shapes its distributions.
inline Word RandomWord(std::size_t length, unsigned seed = 1) {
  std::mt19937 rng(seed);
  Word w(length, 'a');
  for (char& c : w) c = static_cast<char>('a' + rng() % 26);
  return w;
}

// `count` words of `shortest` to `longest` letters drawn from `letters`, from a fixed seed: the
// many short words a batch of calls meets.
inline std::vector<Word> RandomWords(std::size_t count, std::size_t shortest, std::size_t longest,
                                     const std::string& letters, unsigned seed = 1) {
  std::mt19937 rng(seed);
  std::vector<Word> words(count);
  for (Word& w : words) {
    w.resize(shortest + rng() % (longest - shortest + 1));
    for (char& c : w) c = letters[rng() % letters.size()];
  }
  return words;
}

inline Word Repeated(const std::string& piece, std::size_t times) {
  Word w;
  w.reserve(piece.size() * times);
  for (std::size_t k = 0; k < times; ++k) w += piece;
  return w;
}

// a..z over and over: no window is removable and equal letters are 26 apart, never an odd
// distance, so ReverseBetweenEquals compares every pair and changes nothing.
inline Word AlphabetCycles(std::size_t length) {
  Word w(length, 'a');
  for (std::size_t k = 0; k < length; ++k) w[k] = static_cast<char>('a' + k % 26);
  return w;
}

}  // namespace trel::bench
