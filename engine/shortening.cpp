#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "engine/measures.h"
#include "engine/unary.h"

namespace trel {
namespace {

bool IsUpper(char c) {
  return c >= 'A' && c <= 'Z';
}

// While the flag is off, or while the word holds no "A".."Z", the window test is the plain sum
// of letter distances; only then is it the same read forwards and backwards, which is what lets
// a reversal leave the windows inside the reversed stretch as they were.
bool PlainWindows(const Word& x, const WordSettings& s) {
  return !s.aa || std::none_of(x.begin(), x.end(), IsUpper);
}

bool PlainRemovable(char w1, char w2, char w3, char w4) {
  const int a = LetterValue(w1), b = LetterValue(w2), c = LetterValue(w3), d = LetterValue(w4);
  return std::abs(a - b) + std::abs(c - d) == std::abs(a - d) + std::abs(b - c);
}

// Leftmost-first with restart, done in one pass: windows left of a removal did not change and
// were not removable, so after removing the window that ends at the top of the kept letters the
// next candidate is again the window that ends at the top.
template <typename Removable>
Word RemovePairs(Word x, Removable removable) {
  if (x.size() < 4) return x;
  std::size_t top = 0;  // x[0..top) are the kept letters
  for (std::size_t r = 0; r < x.size(); ++r) {
    x[top++] = x[r];
    while (top >= 4 && removable(x[top - 4], x[top - 3], x[top - 2], x[top - 1])) {
      x[top - 3] = x[top - 1];
      top -= 2;
    }
  }
  x.resize(top);
  return x;
}

bool HasRemovableWindow(const Word& x) {
  for (std::size_t p = 0; p + 3 < x.size(); ++p) {
    if (PlainRemovable(x[p], x[p + 1], x[p + 2], x[p + 3])) return true;
  }
  return false;
}

// A ring buffer that can be read in either direction, so that reversing all of it is a flag.
class FlipDeque {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char at(std::size_t k) const { return buf_[Physical(k)]; }
  char front() const { return at(0); }
  char back() const { return at(size_ - 1); }
  void flip() { flipped_ = !flipped_; }
  void clear() { head_ = size_ = 0; }

  void push_back(char c) { flipped_ ? PushHead(c) : PushTail(c); }
  void push_front(char c) { flipped_ ? PushTail(c) : PushHead(c); }
  void pop_back() { flipped_ ? PopHead() : PopTail(); }
  void pop_front() { flipped_ ? PopTail() : PopHead(); }

 private:
  std::size_t Physical(std::size_t k) const {
    return (head_ + (flipped_ ? size_ - 1 - k : k)) & mask_;
  }
  void Reserve() {
    if (size_ < buf_.size()) return;
    std::vector<char> bigger(std::max<std::size_t>(16, 2 * buf_.size()));
    for (std::size_t k = 0; k < size_; ++k) bigger[k] = buf_[(head_ + k) & mask_];
    buf_.swap(bigger);
    mask_ = buf_.size() - 1;
    head_ = 0;
  }
  void PushTail(char c) {
    Reserve();
    buf_[(head_ + size_++) & mask_] = c;
  }
  void PushHead(char c) {
    Reserve();
    head_ = (head_ - 1) & mask_;
    buf_[head_] = c;
    ++size_;
  }
  void PopTail() { --size_; }
  void PopHead() {
    head_ = (head_ + 1) & mask_;
    --size_;
  }

  std::vector<char> buf_;
  std::size_t head_ = 0, size_ = 0, mask_ = 0;
  bool flipped_ = false;
};

// The letters from some position to the end, last letter at the bottom, with a count of each
// letter at even and at odd depth: a pass whose letter no longer occurs at the compared parity
// can stop without walking to the end of the word.
class RightStack {
 public:
  std::size_t size() const { return s_.size(); }
  bool empty() const { return s_.empty(); }
  char top() const { return s_.back(); }
  void push(char c) {
    ++count_[Index(c)][s_.size() & 1];
    s_.push_back(c);
  }
  void pop() {
    --count_[Index(s_.back())][(s_.size() - 1) & 1];
    s_.pop_back();
  }
  void clear() {
    s_.clear();
    count_ = {};
  }
  // Whether c occurs at the top or at an even distance below it.
  bool HasAtTopParity(char c) const { return count_[Index(c)][(s_.size() - 1) & 1] != 0; }
  // Bottom to top: the word's letters from the last one backwards.
  const std::string& letters() const { return s_; }

 private:
  static std::size_t Index(char c) { return static_cast<unsigned char>(c); }
  std::string s_;
  std::array<std::array<std::size_t, 2>, 256> count_{};
};

// The literal scan of ReverseBetweenEquals over a word kept in three parts, for the current i
// and j: left_ = letters 1..i, middle_ = i+1..j-1, right_ = j..end (j on top). Comparing x[i]
// with x[j] reads the two ends, reversing i..j flips middle_, and moving j on by two moves two
// letters from right_ to middle_.
//
// When no window of the word is removable before a reversal, none inside the reversed stretch
// is afterwards (the plain test reads the same backwards) and none outside it changed, so the
// leftmost-first removals that follow start at one of the windows that cross the ends of the
// stretch. Removals then cascade from each end only as far as they find new windows, which the
// stack form follows letter by letter from the left end and, where that stopped short, from
// the right end.
class Reverser {
 public:
  Reverser(Word x, const WordSettings& s, bool plain, bool clean)
      : s_(s), plain_(plain), clean_(plain && clean), left_(std::move(x)) {}

  Word Run() {
    for (std::size_t i = 1; i + 3 <= Length(); ++i) {
      Rebalance(i, i + 2);
      for (std::size_t j = i + 3;;) {
        const char first = left_.back();
        if (!right_.HasAtTopParity(first)) break;  // the rest of this pass compares unequal
        if (right_.top() == first) Reverse(i, j);
        j += 2;
        if (j > Length()) break;
        Rebalance(i, j - 1);
      }
    }
    return Materialize();
  }

 private:
  std::size_t Length() const { return left_.size() + middle_.size() + right_.size(); }

  // Moves letters between the parts until left_ holds `a` letters and left_ with middle_ `b`
  // (a <= b <= Length()).
  void Rebalance(std::size_t a, std::size_t b) {
    while (left_.size() > a) {
      middle_.push_front(left_.back());
      left_.pop_back();
    }
    while (left_.size() < a) PullIntoLeft();
    while (left_.size() + middle_.size() > b) {
      right_.push(middle_.back());
      middle_.pop_back();
    }
    while (left_.size() + middle_.size() < b) {
      middle_.push_back(right_.top());
      right_.pop();
    }
  }

  Word Materialize() {
    Word x = std::move(left_);
    x.reserve(x.size() + middle_.size() + right_.size());
    for (std::size_t k = 0; k < middle_.size(); ++k) x += middle_.at(k);
    x.append(right_.letters().rbegin(), right_.letters().rend());
    left_.clear();
    middle_.clear();
    right_.clear();
    return x;
  }

  void Reverse(std::size_t i, std::size_t j) {
    middle_.flip();
    if (!clean_) {
      // Removable windows may lie anywhere: remove them over the whole word, as the literal
      // form does. Afterwards none is left, so from then on the seams suffice where they can.
      left_ = RemoveInnerPairs(Materialize(), s_);
      clean_ = plain_;
      return;
    }
    const std::size_t next = CascadeFromLeft(i, j);
    if (next < j) CascadeFromRight(j);
  }

  // Stack form with left_ as the stack, fed from middle_ and then right_. `next` is the position,
  // before any removal, of the next letter fed; `fresh` counts the letters on top of the stack
  // that lie there as they did before the removals, so at 3 the next window is an old one. Stops
  // once that next window is old and neither crosses an end of the reversed stretch (i+1..j-1)
  // nor follows a removal; returns `next` then.
  // The letter after the left part joins it: the stretch's first, or the right part's top once
  // the stretch is used up.
  void PullIntoLeft() {
    if (middle_.empty()) {
      left_.push_back(right_.top());
      right_.pop();
    } else {
      left_.push_back(middle_.front());
      middle_.pop_front();
    }
  }

  std::size_t CascadeFromLeft(std::size_t i, std::size_t j) {
    std::size_t next = i + 1;
    int fresh = 3;
    auto crossing = [&] { return next <= i + 3 || (next >= j && next <= j + 2); };
    while ((fresh < 3 || crossing()) && (!middle_.empty() || !right_.empty())) {
      PullIntoLeft();
      ++next;
      ++fresh;
      for (std::size_t n = left_.size();
           n >= 4 && PlainRemovable(left_[n - 4], left_[n - 3], left_[n - 2], left_[n - 1]);
           n = left_.size()) {
        left_[n - 3] = left_[n - 1];
        left_.resize(n - 2);
        fresh = 1;
      }
    }
    return next;
  }

  // Stack form with left_ and middle_ as the stack, fed from right_, over the windows that cross
  // the right end of the stretch; the letters below were left clean by CascadeFromLeft.
  void CascadeFromRight(std::size_t j) {
    std::size_t next = j;
    int fresh = 3;
    while ((fresh < 3 || next <= j + 2) && !right_.empty()) {
      middle_.push_back(right_.top());
      right_.pop();
      ++next;
      ++fresh;
      while (StackSize() >= 4 && PlainRemovable(Below(3), Below(2), Below(1), Below(0))) {
        const char last = Below(0);
        Pop();
        Pop();
        Pop();
        middle_.push_back(last);
        fresh = 1;
      }
    }
  }

  std::size_t StackSize() const { return left_.size() + middle_.size(); }
  // The letter d places below the top of left_ followed by middle_.
  char Below(std::size_t d) const {
    return d < middle_.size() ? middle_.at(middle_.size() - 1 - d)
                              : left_[left_.size() - 1 - (d - middle_.size())];
  }
  void Pop() {
    if (middle_.empty()) {
      left_.pop_back();
    } else {
      middle_.pop_back();
    }
  }

  const WordSettings& s_;
  const bool plain_;
  bool clean_;
  std::string left_;
  FlipDeque middle_;
  RightStack right_;
};

}  // namespace

Word ReverseSegment(Word x, std::size_t i, std::size_t j) {
  std::reverse(x.begin() + static_cast<std::ptrdiff_t>(i - 1),
               x.begin() + static_cast<std::ptrdiff_t>(j));
  return x;
}

Word RemoveInnerPairs(Word x, const WordSettings& s) {
  if (PlainWindows(x, s)) return RemovePairs(std::move(x), PlainRemovable);
  return RemovePairs(std::move(x), [aa = s.aa](char a, char b, char c, char d) {
    return IsRemovableWindow(a, b, c, d, aa);
  });
}

Word ReverseBetweenEquals(Word x, const WordSettings& s) {
  if (x.size() < 4) return x;
  const bool plain = PlainWindows(x, s);
  const bool clean = plain && !HasRemovableWindow(x);
  return Reverser(std::move(x), s, plain, clean).Run();
}

Word Skrati(Word x, const WordSettings& s) {
  x = RemoveInnerPairs(std::move(x), s);
  if (x.size() < 4) return x;
  const bool plain = PlainWindows(x, s);
  return Reverser(std::move(x), s, plain, true).Run();
}

}  // namespace trel
