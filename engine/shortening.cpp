#include "engine/shortening.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/job.h"
#include "engine/letter_scan.h"
#include "engine/measures.h"
#include "engine/pass_kernel.h"
#include "engine/split_pass.h"

namespace trel {
namespace {

constexpr std::size_t kNone = kNoLetter;

// Steps of work between two checkpoints: often enough to stop within milliseconds, rarely enough
// that the thread-local read does not show.
constexpr std::size_t kCheckEvery = 4096;

bool NotationRemovable(char w1, char w2, char w3, char w4) {
  return IsRemovableWindow(w1, w2, w3, w4, true);
}

// The window test in force for one word. While the flag is off, or while the word holds no
// "A".."Z", it is the plain sum of letter distances; while every letter is one of "A".."Z", the
// full notation doubles each of them and the test becomes whether the four values run one way
// (AlternatingSum of xxyyzzvv is |x - y| + |y - z| + |z - v|, of xxvv |x - v|). Only these two
// read the same forwards and backwards, which is what lets a reversal leave the windows inside
// the reversed stretch as they were; a word that mixes cases takes the test on the full
// notation of each window.
struct WindowTest {
  enum Kind { Plain, Monotone, Notation } kind;

  static WindowTest For(const Word& x, const WordSettings& s) {
    if (!s.aa || std::none_of(x.begin(), x.end(), IsCompactLetter)) return {Plain};
    if (std::all_of(x.begin(), x.end(), IsCompactLetter)) return {Monotone};
    return {Notation};
  }
  bool Symmetric() const { return kind != Notation; }
  // The plain test inline, as it is on most words; the others out of the way.
  bool operator()(char w1, char w2, char w3, char w4) const {
    if (kind == Plain) [[likely]]
      return IsPlainRemovableWindow(w1, w2, w3, w4);
    return Other(w1, w2, w3, w4);
  }
  // Whether reading the window backwards changes the answer. An upper-case letter lengthens the
  // full notation by one, and an odd length turns the sign of the alternating sum read
  // backwards, so only windows that mix cases can do this.
  bool Asymmetric(char w1, char w2, char w3, char w4) const {
    if (Symmetric() || (!IsCompactLetter(w1) && !IsCompactLetter(w2) && !IsCompactLetter(w3) &&
                        !IsCompactLetter(w4)))
      return false;
    return NotationRemovable(w1, w2, w3, w4) != NotationRemovable(w4, w3, w2, w1);
  }
  WindowKind Symmetry() const {
    return kind == Monotone ? WindowKind::Monotone : WindowKind::Plain;
  }

 private:
  [[gnu::noinline]] bool Other(char w1, char w2, char w3, char w4) const {
    return kind == Monotone ? MonotoneRemovable(w1, w2, w3, w4) : NotationRemovable(w1, w2, w3, w4);
  }
  static bool MonotoneRemovable(char w1, char w2, char w3, char w4) {
    const int a = LetterValue(w1), b = LetterValue(w2), c = LetterValue(w3), d = LetterValue(w4);
    return std::abs(a - b) + std::abs(b - c) + std::abs(c - d) == std::abs(a - d);
  }
};

// Both symmetric tests depend only on how the four values order (for the plain one: of the
// three ways to pair four sorted values p1 <= p2 <= p3 <= p4, pairing p1 with p2 costs the least
// and the other two cost the same, 2 (p3 - p2) more; the test compares two of the pairings), so
// the letters can be renamed by rank, which keeps equal letters equal and brings the values
// close enough together for byte arithmetic whatever the alphabet: with each distance within 127
// the sums compared stay below 256 (three distances within 85 for the monotone test), so they
// are equal exactly when they are equal modulo 256.
class RankedLetters {
 public:
  // Whether the letter values lie within `span` of each other, renaming them first where they
  // do not and the word has at most span + 1 distinct letters.
  bool Fit(Word& x, int span) {
    // Offset to unsigned bytes, whose minimum and maximum SSE2 takes 16 at a time.
    unsigned char low = 255, high = 0;
    for (char ch : x) {
      const auto u = static_cast<unsigned char>(static_cast<unsigned char>(ch) ^ 0x80u);
      low = std::min(low, u);
      high = std::max(high, u);
    }
    return x.empty() || high - low <= span || Rename(x, span + 1);
  }
  void Restore(Word& x) const {
    if (!renamed_) return;
    for (char& ch : x) ch = from_[static_cast<unsigned char>(ch)];
  }

 private:
  // Renames when the word has at most `most` distinct letters; returns whether it did.
  bool Rename(Word& x, int most) {
    std::array<bool, 256> seen{};
    for (char ch : x) seen[static_cast<unsigned char>(ch)] = true;
    int rank = 0;
    for (int v = -128; v < 128; ++v) {
      const auto byte = static_cast<unsigned char>(static_cast<signed char>(v));
      if (!seen[byte]) continue;
      if (rank == most) return false;
      to_[byte] = static_cast<char>(rank);
      from_[static_cast<std::size_t>(rank)] = static_cast<char>(byte);
      ++rank;
    }
    for (char& ch : x) ch = to_[static_cast<unsigned char>(ch)];
    renamed_ = true;
    return true;
  }

  // Written for the letters of the word before they are read: left unfilled, as a short word
  // would pay more for filling them than for its shortening.
  std::array<char, 256> to_, from_;
  bool renamed_ = false;
};

// Leftmost-first with restart, done in one pass: windows left of a removal did not change and
// were not removable, so after removing the window that ends at the top of the kept letters the
// next candidate is again the window that ends at the top.
template <typename Test>
Word RemovePairsWith(Word x, Test removable) {
  if (x.size() < 4) return x;
  std::size_t top = 0;  // x[0..top) are the kept letters
  for (std::size_t r = 0; r < x.size(); ++r) {
    // Pairs are removed inside the passes too: this reports only the passes' start, so that the
    // progress of the passes is not taken back to the start of a removal.
    if (r % (16 * kCheckEvery) == 0) Checkpoint(Stage::Shortening, 0, x.size());
    x[top++] = x[r];
    while (top >= 4 && removable(x[top - 4], x[top - 3], x[top - 2], x[top - 1])) {
      x[top - 3] = x[top - 1];
      top -= 2;
    }
  }
  x.resize(top);
  return x;
}

Word RemovePairs(Word x, WindowTest removable) {
  if (removable.kind == WindowTest::Plain) {
    return RemovePairsWith(std::move(x), [](char w1, char w2, char w3, char w4) {
      return IsPlainRemovableWindow(w1, w2, w3, w4);
    });
  }
  return RemovePairsWith(std::move(x), removable);
}

bool HasRemovableWindow(const Word& x, WindowTest removable) {
  for (std::size_t p = 0; p + 3 < x.size(); ++p) {
    if (removable(x[p], x[p + 1], x[p + 2], x[p + 3])) return true;
  }
  return false;
}

// The smallest index k in [from, to) with r[k] == c and k % 2 == parity, or kNone.
std::size_t FindUp(const char* r, std::size_t from, std::size_t to, char c, std::size_t parity) {
  std::size_t k = from;
#if defined(__SSE2__)
  const __m128i needle = _mm_set1_epi8(c);
  for (; k + 16 <= to; k += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + k));
    // Bit b stands for index k + b.
    const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, needle))) &
                          ((k & 1) == parity ? 0x5555u : 0xAAAAu);
    if (hits != 0) return k + static_cast<std::size_t>(__builtin_ctz(hits));
  }
#endif
  for (; k < to; ++k) {
    if (r[k] == c && (k & 1) == parity) return k;
  }
  return kNone;
}

// Whether r[lo..hi] reads the same backwards (true when empty, hi = lo - 1).
bool IsPalindrome(const char* r, std::size_t lo, std::size_t hi) {
  std::size_t a = lo, b = hi + 1;
  while (b - a >= 16) {
    std::uint64_t front, back;
    std::memcpy(&front, r + a, 8);
    std::memcpy(&back, r + b - 8, 8);
    if (front != __builtin_bswap64(back)) return false;
    a += 8;
    b -= 8;
  }
  for (; a + 1 < b; ++a, --b) {
    if (r[a] != r[b - 1]) return false;
  }
  return true;
}

// dst[t] = src[n - 1 - t] for t < n; the ranges do not overlap.
void ReverseCopy(char* dst, const char* src, std::size_t n) {
  // The wider paths only for long stretches, such as a whole pass written back: the stretches
  // of random words, mostly under a hundred letters, lose more to the call and the wide
  // registers' start-up than they gain.
  if (n >= 1024) {
    ReverseLetters(dst, src, n);
    return;
  }
  ReverseLettersPortable(dst, src, n);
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

  // Pushes src[n-1], src[n-2], ..., src[0] onto the back, in that order.
  void PushBackReversed(const char* src, std::size_t n) {
    ReserveFor(n);
    if (flipped_) {
      head_ = (head_ - n) & mask_;
      CopyIn(head_, src, n);
    } else {
      const std::size_t at = (head_ + size_) & mask_;
      const std::size_t first = std::min(n, buf_.size() - at);
      ReverseCopy(buf_.data() + at, src + n - first, first);
      if (first < n) ReverseCopy(buf_.data(), src, n - first);
    }
    size_ += n;
  }
  // Pushes src[0], ..., src[n-1] onto the back, in that order.
  void PushBack(const char* src, std::size_t n) {
    ReserveFor(n);
    if (flipped_) {
      head_ = (head_ - n) & mask_;
      ReverseCopyIn(head_, src, n);
    } else {
      CopyIn((head_ + size_) & mask_, src, n);
    }
    size_ += n;
  }
  // Pushes src[0], ..., src[n-1] onto the front, in that order: the front then reads them last
  // to first.
  void PushFrontReversed(const char* src, std::size_t n) {
    ReserveFor(n);
    if (flipped_) {
      CopyIn((head_ + size_) & mask_, src, n);
    } else {
      head_ = (head_ - n) & mask_;
      ReverseCopyIn(head_, src, n);
    }
    size_ += n;
  }
  // Takes the last n letters off the back into dst, the back one first.
  void PopBackInto(char* dst, std::size_t n) {
    if (flipped_) {
      const std::size_t first = std::min(n, buf_.size() - head_);
      std::memcpy(dst, buf_.data() + head_, first);
      std::memcpy(dst + first, buf_.data(), n - first);
      head_ = (head_ + n) & mask_;
    } else {
      const std::size_t at = (head_ + size_ - n) & mask_;
      const std::size_t first = std::min(n, buf_.size() - at);
      ReverseCopy(dst, buf_.data(), n - first);
      ReverseCopy(dst + (n - first), buf_.data() + at, first);
    }
    size_ -= n;
  }

 private:
  std::size_t Physical(std::size_t k) const {
    return (head_ + (flipped_ ? size_ - 1 - k : k)) & mask_;
  }
  void Reserve() { ReserveFor(1); }
  void ReserveFor(std::size_t n) {
    if (size_ + n > buf_.size()) Grow(n);
  }
  void Grow(std::size_t n) {
    std::size_t capacity = std::max<std::size_t>(16, buf_.size());
    while (capacity < size_ + n) capacity *= 2;
    std::vector<char> bigger(capacity);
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
  // Both copy in two parts only where the letters wrap round the end of the buffer.
  void CopyIn(std::size_t at, const char* src, std::size_t n) {
    const std::size_t first = std::min(n, buf_.size() - at);
    std::memcpy(buf_.data() + at, src, first);
    if (first < n) std::memcpy(buf_.data(), src + first, n - first);
  }
  void ReverseCopyIn(std::size_t at, const char* src, std::size_t n) {
    const std::size_t first = std::min(n, buf_.size() - at);
    ReverseCopy(buf_.data() + at, src + n - first, first);
    if (first < n) ReverseCopy(buf_.data(), src, n - first);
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

// The letters from some position to the end, last letter at the bottom, with the lowest index
// of each letter at even and at odd indices: a pass whose letter no longer occurs at the compared
// parity can stop without walking to the end of the word. Those lowest indices, taken in
// increasing order, form a stack of their own, so that letters leave in blocks at the cost of
// the entries they take along, and letters that arrive in blocks are looked at only when asked
// for. The lowest size reached since the last TakeLow tells which letters
// at the bottom are still those seen then.
class RightStack {
 public:
  std::size_t size() const { return s_.size(); }
  bool empty() const { return s_.empty(); }
  char top() const { return s_.back(); }
  void push(char c) {
    found_.valid = false;
    searches_ = 0;
    if (registered_ == s_.size()) {
      Arrive(c, s_.size());
      ++registered_;
    }
    s_.push_back(c);
  }
  void pop() {
    s_.pop_back();
    LeaveFrom(s_.size());
  }
  void clear() {
    s_.clear();
    LeaveFrom(0);
  }
  // Moves the top n letters onto the back of d, the top one first.
  void PopInto(FlipDeque& d, std::size_t n) {
    const std::size_t from = s_.size() - n;
    d.PushBackReversed(s_.data() + from, n);
    s_.resize(from);
    LeaveFrom(from);
  }
  // Moves the last n letters of d onto the top, the last one first.
  void PushFrom(FlipDeque& d, std::size_t n) {
    const std::size_t from = s_.size();
    s_.resize(from + n);
    d.PopBackInto(s_.data() + from, n);
    found_.valid = false;
    searches_ = 0;
  }
  // The letters from index `from` up are to be rewritten, the stack then holding `size`
  // letters: returns where the new ones go.
  char* Rewrite(std::size_t from, std::size_t size) {
    LeaveFrom(from);
    s_.resize(size);
    found_.valid = false;
    searches_ = 0;
    return s_.data() + from;
  }
  // Makes room for `size` letters, for a pass that writes its last letters in place while their
  // old values are still being read; the letters past the old top are unspecified until a Rewrite
  // or Truncate.
  char* Extend(std::size_t size) {
    if (s_.size() < size) s_.resize(size);
    return s_.data();
  }
  // Drops the letters from index n up (they have been copied elsewhere).
  void Truncate(std::size_t n) {
    s_.resize(n);
    LeaveFrom(n);
  }
  // Whether c occurs at the top or at an even distance below it.
  bool HasAtTopParity(char c) { return Lowest(c, s_.size() - 1) != kNone; }
  // The lowest index of c among the indices of the given parity, or kNone.
  std::size_t Lowest(char c, std::size_t parity) {
    const std::size_t lowest = LowestKnown(c, parity);
    if (lowest != kNone || registered_ == s_.size()) return lowest;
    // Letters pushed in blocks are not registered at once: most passes ask for a letter that
    // occurs low in the stack. For the others a few look-ups above the registered letters are
    // cheaper than registering them all; a search holds until the next push, since pops can
    // only take the letter found away.
    if (found_.valid && found_.letter == c && found_.parity == (parity & 1)) {
      return found_.index != kNone && found_.index < s_.size() ? found_.index : kNone;
    }
    if (searches_ < 8) {
      ++searches_;
      found_ = {true, c, parity & 1, FindUp(s_.data(), registered_, s_.size(), c, parity & 1)};
      return found_.index;
    }
    for (std::size_t k = registered_, end = s_.size(); k < end; ++k) Arrive(s_[k], k);
    registered_ = s_.size();
    return LowestKnown(c, parity);
  }
  // Bottom to top: the word's letters from the last one backwards.
  const std::string& letters() const { return s_; }
  // The letters below the returned size are those of the previous call.
  std::size_t TakeLow() {
    const std::size_t low = low_;
    low_ = s_.size();
    return low;
  }

 private:
  static std::size_t Index(char c) { return static_cast<unsigned char>(c); }
  bool Known(char c) const { return (known_[Index(c) / 64] >> (Index(c) % 64) & 1u) != 0; }
  std::size_t LowestKnown(char c, std::size_t parity) const {
    return Known(c) ? lowest_[Index(c)][parity & 1] : kNone;
  }
  void Arrive(char c, std::size_t k) {
    if (!Known(c)) {
      lowest_[Index(c)] = {kNone, kNone};
      known_[Index(c) / 64] |= std::uint64_t{1} << (Index(c) % 64);
    }
    std::size_t& lowest = lowest_[Index(c)][k & 1];
    if (lowest != kNone) return;
    lowest = k;
    order_.push_back({k, c});
  }
  void LeaveFrom(std::size_t size) {
    low_ = std::min(low_, size);
    registered_ = std::min(registered_, size);
    while (!order_.empty() && order_.back().index >= size) {
      lowest_[Index(order_.back().letter)][order_.back().index & 1] = kNone;
      order_.pop_back();
    }
  }

  std::string s_;
  // A letter's entry of lowest_ means something once its bit in known_ is set: a short word
  // touches a few letters, and filling the whole table would cost more than its shortening.
  std::array<std::array<std::size_t, 2>, 256> lowest_;
  std::array<std::uint64_t, 4> known_{};
  struct Entry {
    std::size_t index;
    char letter;
  };
  std::vector<Entry> order_;  // the lowest indices in use, increasing
  std::size_t low_ = 0;
  std::size_t registered_ = 0;  // the letters below have their lowest indices in lowest_
  struct Found {
    bool valid;
    char letter;
    std::size_t parity;
    std::size_t index;
  } found_{false, 0, 0, kNone};
  int searches_ = 0;  // since the last push
};

// Where a text stops repeating with period q, looking down from some index: the largest b < k
// with r[b] != r[b + q]. Letters are only ever pushed and popped at the top of r, so the breaks
// found low in it stay true; a few periods are kept at once, each as its sorted list of breaks.
class PeriodBreaks {
 public:
  // `low`: the letters of r below it are unchanged since the previous call.
  std::size_t Below(const std::string& r, std::size_t k, std::size_t q, std::size_t low) {
    for (Table& t : tables_) {
      t.valid = std::min(t.valid, low >= t.q ? low - t.q : 0);
      while (!t.breaks.empty() && t.breaks.back() >= t.valid) t.breaks.pop_back();
    }
    // Most runs end soon after they start; only long ones are worth a table.
    const std::size_t near = k > kNear ? k - kNear : 0;
    for (std::size_t b = k; b > near; --b) {
      if (r[b - 1] != r[b - 1 + q]) return b - 1;
    }
    if (near == 0) return kNone;
    Table& t = TableFor(q);
    if (near > t.valid + kFar) {
      // Much of the table is to be built again (the word changed low down): a break close by,
      // as in a word that scrambles, is found sooner by looking down first.
      const std::size_t far = BreakDown(r, near, near - kFar, q);
      if (far != kNone) return far;
    }
    for (std::size_t b = t.valid; b < near; ++b) {
      if (r[b] != r[b + q]) t.breaks.push_back(static_cast<std::uint32_t>(b));
    }
    t.valid = std::max(t.valid, near);
    const auto after = std::upper_bound(t.breaks.begin(), t.breaks.end(), near - 1);
    return after == t.breaks.begin() ? kNone : *(after - 1);
  }

 private:
  static constexpr std::size_t kNear = 64;
  static constexpr std::size_t kFar = 1024;

  // The largest b in [from, to) with r[b] != r[b + q], or kNone.
  static std::size_t BreakDown(const std::string& r, std::size_t to, std::size_t from,
                               std::size_t q) {
    std::size_t b = to;
#if defined(__SSE2__)
    for (; b >= from + 16; b -= 16) {
      const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.data() + b - 16));
      const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.data() + b - 16 + q));
      const unsigned differ =
          ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, high))) & 0xFFFFu;
      if (differ != 0) return b - 16 + static_cast<std::size_t>(31 - __builtin_clz(differ));
    }
#endif
    for (; b > from; --b) {
      if (r[b - 1] != r[b - 1 + q]) return b - 1;
    }
    return kNone;
  }
  struct Table {
    std::size_t q = 0;
    std::vector<std::uint32_t> breaks;  // every b < valid with r[b] != r[b + q], ascending
    std::size_t valid = 0;
    std::uint64_t used = 0;
  };

  Table& TableFor(std::size_t q) {
    Table* pick = &tables_[0];
    for (Table& t : tables_) {
      if (t.q == q) {
        pick = &t;
        break;
      }
      if (t.used < pick->used) pick = &t;
    }
    if (pick->q != q) {
      pick->q = q;
      pick->breaks.clear();
      pick->valid = 0;
    }
    pick->used = ++clock_;
    return *pick;
  }

  std::array<Table, 3> tables_;
  std::uint64_t clock_ = 0;
};

// The literal scan of ReverseBetweenEquals over a word kept in three parts, for the current i
// and j: left_ = letters 1..i, middle_ = i+1..j-1, right_ = j..end (j on top). Comparing x[i]
// with x[j] reads the two ends, reversing i..j flips middle_, and moving j on by two moves two
// letters from right_ to middle_.
//
// When no window of the word is removable before a reversal, none inside the reversed stretch
// is afterwards (the plain test reads the same backwards; the full-notation test does wherever
// no window of the stretch is asymmetric, which is counted) and none outside it changed, so the
// leftmost-first removals that follow start at one of the windows that cross the ends of the
// stretch. Removals then cascade from each end only as far as they find new windows, which the
// stack form follows letter by letter from the left end and, where that stopped short, from
// the right end.
//
// On such a word, reversing a stretch that is a palindrome changes nothing at all, so a pass
// first skips those without moving any letter (see FirstChangingCandidate).
class Reverser {
 public:
  // `small`: the letter values lie within 127 of each other (85 for the monotone test).
  Reverser(Word x, WindowTest removable, bool clean, bool small)
      : removable_(removable), clean_(clean), small_(small), left_(std::move(x)) {}

  Word Run() {
    for (std::size_t i = 1; i + 3 <= Length(); ++i) {
      Rebalance(i, i + 2);
      Tick(i, 1);
      asymKnown_ = false;
      std::size_t j = i + 3;
      if (clean_) {
        j = FirstChangingCandidate(i);
        if (j == kNone) continue;
        Tick(i, (j - i) / 16);
        Rebalance(i, j - 1);
      }
      for (;;) {
        const char first = left_.back();
        if (!right_.HasAtTopParity(first)) break;  // the rest of this pass compares unequal
        if (right_.top() != first) {
          // Straight to the next equal letter: the letters passed only move into middle_.
          const std::string& r = right_.letters();
          const std::size_t top = r.size() - 1;
          const std::size_t k = FindEqualDown(r.data(), top, first);
          j += top - k;
          Rebalance(i, j - 1);
          Tick(i, (top - k) / 16);
        }
        if (Reverse(i, j)) {
          // Nothing was removed, so the parts are still split at i and j: on to the next equal
          // letters at once.
          if (!QuietReversals(i, j)) break;
          continue;
        }
        j += 2;
        if (j > Length()) break;
        Rebalance(i, j - 1);
        Tick(i, 1);
      }
    }
    return Materialize();
  }

 private:
  std::size_t Length() const { return left_.size() + middle_.size() + right_.size(); }

  void Tick(std::size_t i, std::size_t work) {
    work_ += work;
    if (work_ < kCheckEvery) return;
    work_ = 0;
    Checkpoint(Stage::Shortening, i, Length());
  }

  // Moves letters between the parts until left_ holds `a` letters and left_ with middle_ `b`
  // (a <= b <= Length()).
  void Rebalance(std::size_t a, std::size_t b) {
    while (left_.size() > a) {
      middle_.push_front(left_.back());
      left_.pop_back();
    }
    while (left_.size() < a) PullIntoLeft();
    if (left_.size() + middle_.size() > b)
      right_.PushFrom(middle_, left_.size() + middle_.size() - b);
    if (left_.size() + middle_.size() < b)
      right_.PopInto(middle_, b - left_.size() - middle_.size());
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

  // The first j of pass i whose reversal may change the word, or kNone when none is left; the
  // word stays as the pass found it, x[i] on top of left_, x[i+1] and x[i+2] in middle_ and
  // x[i+3] on top of right_, so the candidates are read straight from right_'s letters.
  //
  // If the stretches i..t1 and i..t2 of two consecutive candidates are both palindromes, i..t2
  // has period q = t2 - t1, and as far as that period goes on the candidates are exactly
  // t2 + q, t2 + 2q, ..., every one a palindrome again: they are passed in one step.
  std::size_t FirstChangingCandidate(std::size_t i) {
    const std::string& r = right_.letters();
    const char c = left_.back();
    const std::size_t top = r.size() - 1;  // x[i+3]; x[i+3+d] is r[top-d]
    const char m1 = middle_.at(0), m2 = middle_.at(1);
    const std::size_t lowest = right_.Lowest(c, top);  // the last candidate
    if (lowest == kNone) return kNone;
    std::size_t k = top;
    std::size_t palindrome = kNone;  // the previous candidate, if its stretch is a palindrome
    for (;;) {
      const std::size_t found = FindEqualDown(r.data(), k, c);
      Tick(i, (k - found) / 64);
      k = found;
      const bool same =
          k == top ? m1 == m2
                   : m1 == r[k + 1] && m2 == r[k + 2] && IsPalindrome(r.data(), k + 3, top);
      if (!same) return i + 3 + (top - k);
      if (palindrome != kNone) {
        const std::size_t q = palindrome - k;
        const std::size_t brk = breaks_.Below(r, k, q, right_.TakeLow());
        k -= std::min(k - lowest, brk == kNone ? k : k - brk - 1) / q * q;
      }
      palindrome = k;
      if (k == lowest) break;
      k -= 2;
    }
    return kNone;
  }

  // Goes on from a reversal at j that removed nothing, with the parts still split at i and j,
  // through the following equal letters whose reversals remove nothing either: those only flip
  // middle_ after it has taken in the letters up to them. On a word whose window test reads the
  // same backwards, whether a reversal removes something depends on the four windows across its
  // ends alone, whose letters are the two before and after the stretch on either side, read
  // straight from right_ (letters beyond the current j are as the pass found them); a long run
  // of them is done as one partition of its letters (RunQuietReversals). Returns false at the
  // end of the pass, else true with the parts split at i and the next j, whose reversal
  // removes letters.
  [[gnu::always_inline]] bool QuietReversals(std::size_t i, std::size_t& j) {
    const std::string& r = right_.letters();
    const char c = left_.back();
    std::size_t at = r.size() - 1;  // the index of x[j] in r
    const std::size_t lowest = right_.Lowest(c, at);
    const std::size_t start = at;
    if (!removable_.Symmetric()) {
      if (lowest == kNone || lowest == at) return false;
      const std::size_t k = FindEqualDown(r.data(), at - 2, c);
      j += at - k;
      right_.PopInto(middle_, at - k);
      Tick(i, 1 + (at - k) / 16);
      return true;
    }
    const std::size_t l = left_.size();
    QuietSteps s{at,
                 lowest,
                 l,
                 c,
                 l >= 2 ? left_[l - 2] : c,
                 l >= 3 ? left_[l - 3] : c,
                 middle_.at(0),
                 middle_.at(1)};
    // The first reversals one at a time, straight into middle_: on random words most runs end
    // within them, sooner than the partition would pay, so this part stays as lean as it can.
    const bool longRun = removable_.kind == WindowTest::Plain ? Steps(s, j, kFewFlips, PlainTest{})
                                                              : Steps(s, j, kFewFlips, removable_);
    if (!longRun) {
      right_.Truncate(s.at + 1);
      Tick(i, s.work);
      return s.removes;
    }
    return LongQuietRun(i, j, s, start);
  }

  // Where a run of quiet reversals stands after some of them were done one at a time.
  struct QuietSteps {
    std::size_t at;      // the index in right_'s letters of the equal letter last reached
    std::size_t lowest;  // the last equal letter of the pass
    std::size_t l;       // the letters in left_
    char c, before1, before2;
    char first, second;  // the letters after c in the stretch as it stands
    std::size_t work = 0;
    bool removes = false;  // the reversal at `at` lets letters go
  };
  struct PlainTest {
    bool operator()(char w1, char w2, char w3, char w4) const {
      return IsPlainRemovableWindow(w1, w2, w3, w4);
    }
  };

  // Up to `most` reversals that remove nothing, one at a time, or up to the first that removes
  // letters (taken too). Returns whether the run may go on: `most` were done and the pass has
  // equal letters left.
  template <typename Test>
  bool Steps(QuietSteps& s, std::size_t& j, std::size_t most, Test removable) {
    const char* const r = right_.letters().data();
    const std::size_t l = s.l;
    for (std::size_t flips = 0; s.at != s.lowest;) {
      const std::size_t k = FindEqualDown(r, s.at - 2, s.c);
      // Reversing i..x[k] brings r[k+1] and r[k+2] to i+1 and i+2, and first and second to
      // the other end.
      const char next1 = r[k + 1], next2 = r[k + 2];
      const bool removes = (l >= 3 && removable(s.before2, s.before1, s.c, next1)) ||
                           (l >= 2 && removable(s.before1, s.c, next1, next2)) ||
                           (k >= 1 && removable(s.second, s.first, s.c, r[k - 1])) ||
                           (k >= 2 && removable(s.first, s.c, r[k - 1], r[k - 2]));
      middle_.PushBackReversed(r + k + 1, s.at - k);
      s.work += 1 + (s.at - k) / 16;
      j += s.at - k;
      s.at = k;
      if (removes) {
        s.removes = true;
        return false;
      }
      middle_.flip();
      s.first = next1;
      s.second = next2;
      if (++flips == most) return s.at != s.lowest;
    }
    return false;
  }

  // The same, up to the first reversal that removes letters or the end of the pass, for long
  // runs: their state is held in locals, since the letters copied below could otherwise, for all
  // the compiler knows, land on `s` or `j`, which would then be read back from memory every
  // reversal. (Steps keeps it in `s`, which costs less where runs end after a reversal or two.)
  template <typename Test>
  void StepsToEnd(QuietSteps& s, std::size_t& j, Test removable) {
    const char* const r = right_.letters().data();
    const std::size_t l = s.l, lowest = s.lowest;
    const char c = s.c, before1 = s.before1, before2 = s.before2;
    char first = s.first, second = s.second;
    std::size_t at = s.at, work = s.work, moved = 0;
    bool removes = false;
    while (at != lowest) {
      const std::size_t k = FindEqualDown(r, at - 2, c);
      // Reversing i..x[k] brings r[k+1] and r[k+2] to i+1 and i+2, and first and second to
      // the other end.
      const char next1 = r[k + 1], next2 = r[k + 2];
      removes = (l >= 3 && removable(before2, before1, c, next1)) ||
                (l >= 2 && removable(before1, c, next1, next2)) ||
                (k >= 1 && removable(second, first, c, r[k - 1])) ||
                (k >= 2 && removable(first, c, r[k - 1], r[k - 2]));
      middle_.PushBackReversed(r + k + 1, at - k);
      work += 1 + (at - k) / 16;
      moved += at - k;
      at = k;
      if (removes) break;
      middle_.flip();
      first = next1;
      second = next2;
    }
    s.at = at;
    s.work = work;
    s.first = first;
    s.second = second;
    s.removes = removes;
    j += moved;
  }

  // The rest of a run that went past its first few reversals, from `s` on; `start` is where the
  // run began. As QuietReversals.
  [[gnu::noinline]] bool LongQuietRun(std::size_t i, std::size_t& j, QuietSteps& s,
                                      std::size_t start) {
    if (!PartitionPays((start - s.at) / kFewFlips)) {
      // Long stretches between the flips: moving them one at a time costs no more here.
      if (removable_.kind == WindowTest::Plain) {
        StepsToEnd(s, j, PlainTest{});
      } else {
        StepsToEnd(s, j, removable_);
      }
      right_.Truncate(s.at + 1);
      Tick(i, s.work);
      return s.removes;
    }
    Tick(i, s.work);
    const std::string& r = right_.letters();
    std::size_t at = s.at;
    const std::size_t lowest = s.lowest, l = s.l;
    const char before1 = s.before1, before2 = s.before2, first = s.first, second = s.second;
    bool removes = false;
    // Long enough, the run is shared among the threads this computation may use; if it ends the
    // pass, they write its letters in place, the stretch of middle_ between them.
    const bool split = split_.Takes(at - lowest);
    const std::size_t stretch = middle_.size();
    char* const inPlace = split ? right_.Extend(at + 1 + stretch) : nullptr;
    // A long run: the partition. r above `at` has gone into middle_ already.
    const QuietRun run{r.data(), at,     at - lowest,           before2, before1, l >= 3, l >= 2,
                       first,    second, removable_.Symmetry(), small_};
    char* group[2] = {nullptr, nullptr};
    QuietRunResult done;
    if (split) {
      const PassEnd end{inPlace, stretch, FillStretch, this};
      done = split_.Run(run, i, Length(), &end);
    } else {
      for (std::vector<char>& g : groups_) {
        if (g.size() < kGroupSlack + run.reach + 128)
          g.resize(std::max(kGroupSlack + run.reach + 128, 2 * g.size()));
      }
      group[0] = groups_[0].data() + kGroupSlack;
      group[1] = groups_[1].data() + kGroupSlack;
      done = RunQuietReversals(run, group[0], group[1]);
    }
    // With chunks C1, C2, ... between the flips, reversal k turns the stretch D into
    // rev(D + Ck); after M of them it reads rev(the odd chunks) + rev(D) + the even chunks when
    // M is odd, rev(the even chunks) + D + the odd chunks when M is even.
    if (done.stop == 0 && done.flips > 0) {
      // The pass ends here: the stretch goes straight back into right_, which holds it last
      // letter first, and middle_ is left empty.
      const std::size_t front = done.flips & 1;
      const std::size_t top = at - done.last;
      char* to = right_.Rewrite(top + 1, at + 1 + stretch);
      if (!split) {
        const std::size_t back = done.count[front ^ 1];
        FillStretch(this, to + back, done);
        ReverseCopy(to, group[front ^ 1], back);
        std::memcpy(to + back + stretch, group[front], done.count[front]);
      }
      Tick(i, done.flips + done.last / 16);
      return false;
    }
    if (done.flips > 0) {
      const std::size_t front = done.flips & 1;
      if (front == 1) middle_.flip();
      if (split) {
        // Piece by piece, as the whole group would go.
        split_.ForEachPiece(static_cast<int>(front), [&](const char* letters, std::size_t n) {
          middle_.PushFrontReversed(letters, n);
        });
        split_.ForEachPiece(static_cast<int>(front ^ 1), [&](const char* letters, std::size_t n) {
          middle_.PushBack(letters, n);
        });
      } else {
        middle_.PushFrontReversed(group[front], done.count[front]);
        middle_.PushBack(group[front ^ 1], done.count[front ^ 1]);
      }
      j += done.last;
      at -= done.last;
    }
    if (done.stop != 0) {
      // The next reversal lets letters go: its stretch joins the middle as it stands.
      const std::size_t k = run.at - done.stop;
      middle_.PushBackReversed(r.data() + k + 1, at - k);
      j += at - k;
      at = k;
      removes = true;
    }
    right_.Truncate(at + 1);
    Tick(i, done.flips + (run.at - at) / 16);
    return removes;
  }

  // Moves middle_, the stretch of a pass that a run of `done.flips` reversals ends, to `to`, the
  // way right_ holds it: last letter first.
  static void FillStretch(void* self, char* to, const QuietRunResult& done) {
    FlipDeque& middle = static_cast<Reverser*>(self)->middle_;
    if ((done.flips & 1) == 1) middle.flip();
    middle.PopBackInto(to, middle.size());
  }

  // Returns whether the reversal removed nothing, leaving the parts split at i and j.
  bool Reverse(std::size_t i, std::size_t j) {
    if (clean_ && InnerWindowTurnsRemovable(i, j)) clean_ = false;
    middle_.flip();
    if (!clean_) {
      // Removable windows may lie anywhere: remove them over the whole word, as the literal
      // form does. Afterwards none is left, so from then on the seams suffice where they can.
      left_ = RemovePairs(Materialize(), removable_);
      clean_ = true;
      asymKnown_ = false;
      return false;
    }
    if (SeamsStayClean()) return true;
    const std::size_t before = Length();
    const std::size_t next = CascadeFromLeft(i, j);
    if (next < j) CascadeFromRight(j);
    if (Length() != before) asymKnown_ = false;
    return false;
  }

  // Whether the four windows that cross the ends of the stretch i..j, just reversed, are all
  // kept: then, on a clean word, the reversal removes nothing. Most reversals are of this kind,
  // and the test reads only the letters next to the ends.
  bool SeamsStayClean() const {
    // Called after the flip: middle_ reads the inner letters of the stretch in their new order.
    const std::size_t n = middle_.size();
    const char c = left_.back();
    const char first = middle_.at(0), second = middle_.at(1);
    const char last = middle_.at(n - 1), beforeLast = middle_.at(n - 2);
    const std::size_t l = left_.size();
    if (l >= 3 && removable_(left_[l - 3], left_[l - 2], c, first)) return false;
    if (l >= 2 && removable_(left_[l - 2], c, first, second)) return false;
    const std::string& r = right_.letters();
    const std::size_t rn = r.size();
    if (rn >= 2 && removable_(beforeLast, last, c, r[rn - 2])) return false;
    if (rn >= 3 && removable_(last, c, r[rn - 2], r[rn - 3])) return false;
    return true;
  }

  // Whether some window inside i..j becomes removable when the stretch is reversed: on a clean
  // word, exactly the asymmetric ones do. A reversal keeps the windows of the stretch (read
  // backwards), so the count only grows by the windows that j's advance brought in, until a
  // removal changes the word.
  bool InnerWindowTurnsRemovable(std::size_t i, std::size_t j) {
    if (removable_.Symmetric()) return false;
    std::size_t p = i;
    if (asymKnown_) {
      p = asymTo_ - 2;
    } else {
      asymCount_ = 0;
    }
    for (; p + 3 <= j; ++p) {
      asymCount_ +=
          removable_.Asymmetric(At(i, j, p), At(i, j, p + 1), At(i, j, p + 2), At(i, j, p + 3)) ? 1
                                                                                                : 0;
    }
    asymTo_ = j;
    asymKnown_ = true;
    return asymCount_ > 0;
  }

  // Letter p of the stretch i..j while the parts are split at i and j.
  char At(std::size_t i, std::size_t j, std::size_t p) const {
    if (p == i) return left_.back();
    if (p == j) return right_.top();
    return middle_.at(p - i - 1);
  }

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

  // Stack form with left_ as the stack, fed from middle_ and then right_. `next` is the position,
  // before any removal, of the next letter fed; `fresh` counts the letters on top of the stack
  // that lie there as they did before the removals, so at 3 the next window is an old one. Stops
  // once that next window is old and neither crosses an end of the reversed stretch (i+1..j-1)
  // nor follows a removal; returns `next` then.
  std::size_t CascadeFromLeft(std::size_t i, std::size_t j) {
    std::size_t next = i + 1;
    int fresh = 3;
    auto crossing = [&] { return next <= i + 3 || (next >= j && next <= j + 2); };
    while ((fresh < 3 || crossing()) && (!middle_.empty() || !right_.empty())) {
      PullIntoLeft();
      ++next;
      ++fresh;
      for (std::size_t n = left_.size();
           n >= 4 && removable_(left_[n - 4], left_[n - 3], left_[n - 2], left_[n - 1]);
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
      while (StackSize() >= 4 && removable_(Below(3), Below(2), Below(1), Below(0))) {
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

  const WindowTest removable_;
  bool clean_;
  const bool small_;
  // The two groups of letters of a run of quiet reversals, from kGroupSlack on.
  static constexpr std::size_t kGroupSlack = 64;
  static constexpr std::size_t kFewFlips = 16;
  std::vector<char> groups_[2];
  SplitPass split_;
  std::string left_;
  FlipDeque middle_;
  RightStack right_;
  PeriodBreaks breaks_;
  std::size_t work_ = 0;
  // Asymmetric windows starting at i..asymTo_-3, while asymKnown_.
  bool asymKnown_ = false;
  std::size_t asymTo_ = 0;
  std::size_t asymCount_ = 0;
};

// Words up to this length are shortened literally, in place: the scans of the literal procedure
// cost less on them than setting up the passes, and most words of a batch are this short. The
// literal scans grow with the cube of the length on words of many quiet reversals ((abca)^k),
// which at 24 letters already take longer this way; at 20, random words of a..z take 0.4 to 0.6
// of the time of the passes, and (abca)^k and (aaccbbdd)^k 0.75 to 0.9.
constexpr std::size_t kShortWord = 20;

// The pair removal over x[keep..n), where x[0..keep) holds no removable window; returns the new
// length. As RemovePairsWith, without its checkpoints, which a short word does not need.
template <typename Test>
std::size_t RemovePairsFrom(char* x, std::size_t n, std::size_t keep, Test removable) {
  std::size_t top = keep;
  for (std::size_t r = keep; r < n; ++r) {
    x[top++] = x[r];
    while (top >= 4 && removable(x[top - 4], x[top - 3], x[top - 2], x[top - 1])) {
      x[top - 3] = x[top - 1];
      top -= 2;
    }
  }
  return top;
}

static_assert(kShortWord < 32);

// Bit k set where x[k] == c, for k < 32.
std::uint32_t EqualLetters(const char (&x)[32], char c) {
#if defined(__SSE2__)
  const __m128i needle = _mm_set1_epi8(c);
  const auto low = static_cast<std::uint32_t>(_mm_movemask_epi8(
      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x)), needle)));
  const auto high = static_cast<std::uint32_t>(_mm_movemask_epi8(
      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x + 16)), needle)));
  return low | high << 16;
#else
  std::uint32_t bits = 0;
  for (unsigned k = 0; k < 32; ++k) bits |= static_cast<std::uint32_t>(x[k] == c) << k;
  return bits;
#endif
}

// The literal reversals between equal letters over x[0..n), which holds no removable window:
// for every letter x[a], each later equal letter at an odd distance of at least 3 has the letters
// between them reversed, and the pairs removed after it. Only letters after x[a] change, so the
// removal starts there (and may take x[a] itself, after which its successor is compared). The
// equal letters are found 16 at a time. Returns the new length.
template <typename Test>
std::size_t ReverseShort(char (&x)[32], std::size_t n, Test removable) {
  for (std::size_t a = 0; a + 3 < n; ++a) {
    const std::uint32_t oddDistance = (a & 1) != 0 ? 0x55555555u : 0xAAAAAAAAu;
    for (std::size_t from = a + 3;;) {
      const std::uint32_t within = ((1u << n) - 1) & ~((1u << from) - 1);
      const std::uint32_t equal = EqualLetters(x, x[a]) & oddDistance & within;
      if (equal == 0) break;
      const auto b = static_cast<std::size_t>(__builtin_ctz(equal));
      std::reverse(x + a + 1, x + b);
      n = RemovePairsFrom(x, n, a + 1, removable);
      from = b + 2;
    }
  }
  return n;
}

template <typename Test>
void SkratiShortWith(Word& x, Test removable) {
  char letters[32] = {};
  std::memcpy(letters, x.data(), x.size());
  std::size_t n = RemovePairsFrom(letters, x.size(), 0, removable);
  n = ReverseShort(letters, n, removable);
  x.assign(letters, n);
}

// Skrati of a word of at most kShortWord letters.
void SkratiShort(Word& x, const WordSettings& s) {
  const WindowTest removable = WindowTest::For(x, s);
  if (removable.kind == WindowTest::Plain) {
    SkratiShortWith(x, [](char w1, char w2, char w3, char w4) {
      return IsPlainRemovableWindow(w1, w2, w3, w4);
    });
  } else {
    SkratiShortWith(x, removable);
  }
}

// The reversals between equal letters over a word whose removable windows are those of
// `removable` (none when `clean`).
Word ReverseBetweenEqualLetters(Word x, WindowTest removable, bool clean) {
  RankedLetters ranks;
  const bool small =
      removable.Symmetric() && ranks.Fit(x, removable.kind == WindowTest::Plain ? 127 : 85);
  Word result = Reverser(std::move(x), removable, clean, small).Run();
  ranks.Restore(result);
  return result;
}

}  // namespace

Word ReverseSegment(Word x, std::size_t i, std::size_t j) {
  std::reverse(x.begin() + static_cast<std::ptrdiff_t>(i - 1),
               x.begin() + static_cast<std::ptrdiff_t>(j));
  return x;
}

Word RemoveInnerPairs(Word x, const WordSettings& s) {
  const WindowTest removable = WindowTest::For(x, s);
  return RemovePairs(std::move(x), removable);
}

Word ReverseBetweenEquals(Word x, const WordSettings& s) {
  if (x.size() < 4) return x;
  const WindowTest removable = WindowTest::For(x, s);
  const bool clean = !HasRemovableWindow(x, removable);
  return ReverseBetweenEqualLetters(std::move(x), removable, clean);
}

void SkratiInPlace(Word& x, const WordSettings& s) {
  if (x.size() <= kShortWord) {
    SkratiShort(x, s);
  } else {
    x = Skrati(std::move(x), s);
  }
}

Word Skrati(Word x, const WordSettings& s) {
  if (x.size() <= kShortWord) {
    SkratiShort(x, s);
    return x;
  }
  x = RemoveInnerPairs(std::move(x), s);
  if (x.size() < 4) return x;
  const WindowTest removable = WindowTest::For(x, s);
  return ReverseBetweenEqualLetters(std::move(x), removable, true);
}

}  // namespace trel
