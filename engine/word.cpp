#include "engine/word.h"

#include <algorithm>
#include <array>

namespace trel {

LengthLimitError::LengthLimitError() : LengthLimitError(kMaxWordLength) {}

LengthLimitError::LengthLimitError(std::size_t limit)
    : std::runtime_error("Rezultat bi bio predug: više od " + std::to_string(limit) + " slova") {}

void CheckLength(std::size_t length) {
  if (length > kMaxWordLength) throw LengthLimitError();
}

char FirstLetter(std::string_view w) {
  if (w.empty()) throw RangeError();
  return w.front();
}

char LastLetter(std::string_view w) {
  if (w.empty()) throw RangeError();
  return w.back();
}

char DualLetter(char c, const WordSettings& s) {
  const int a = LetterValue(FirstLetter(s.alfa));
  const int o = LetterValue(FirstLetter(s.omega));
  return static_cast<char>(static_cast<unsigned>(a + o - LetterValue(c)) & 0xFFu);
}

namespace {
// Ordinal text comparison: bytes as unsigned, a proper prefix orders first.
bool InOrdinalRange(std::string_view t, std::string_view low, std::string_view high) {
  // std::string_view::compare uses char_traits<char>::compare, which compares as unsigned char.
  return t.compare(low) >= 0 && t.compare(high) <= 0;
}
}  // namespace

bool IsDigitLetter(std::string_view t) {
  return InOrdinalRange(t, "0", "9");
}
bool IsLowerLetter(std::string_view t) {
  return InOrdinalRange(t, "a", "z");
}

char Cp1250Lower(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (IsCompactLetter(c)) return static_cast<char>(b + 32);
  switch (b) {
    case 0x8A:
    case 0x8C:
    case 0x8D:
    case 0x8E:
    case 0x8F:  // Š Ś Ť Ž Ź
      return static_cast<char>(b + 0x10);
    case 0xA3: return static_cast<char>(0xB3);  // Ł
    case 0xA5: return static_cast<char>(0xB9);  // Ą
    case 0xAA: return static_cast<char>(0xBA);  // Ş
    case 0xAF: return static_cast<char>(0xBF);  // Ż
    case 0xBC: return static_cast<char>(0xBE);  // Ľ
    default: break;
  }
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<char>(b + 0x20);
  return c;
}

Word ExpandNotation(std::string_view w) {
  Word out;
  ExpandNotationInto(w, out);
  return out;
}

void ExpandNotationInto(std::string_view w, Word& out) {
  const auto upper = static_cast<std::size_t>(std::count_if(w.begin(), w.end(), IsCompactLetter));
  CheckLength(w.size() + upper);
  if (upper == 0) {
    out.assign(w);
    return;
  }
  out.resize(w.size() + upper);
  char* to = out.data();
  for (char c : w) {
    if (IsCompactLetter(c)) {
      *to++ = static_cast<char>(c + 32);
      *to++ = static_cast<char>(c + 32);
    } else {
      *to++ = c;
    }
  }
}

Word CompactNotation(std::string_view w) {
  Word out(w);
  CompactNotationInPlace(out);
  return out;
}

void CompactNotationInPlace(Word& w) {
  const std::size_t n = w.size();
  // Letters before the first doubled "a".."z" stay where they are; most short words have none.
  const auto doubled = [&](std::size_t k) {
    return k + 1 < n && w[k] == w[k + 1] && w[k] >= 'a' && w[k] <= 'z';
  };
  std::size_t p = 0;
  while (p + 1 < n && !doubled(p)) ++p;
  if (p + 1 >= n) return;
  std::size_t out = p;
  while (p < n) {
    if (doubled(p)) {
      w[out++] = static_cast<char>(w[p] - 32);
      p += 2;
    } else {
      w[out++] = w[p];
      p += 1;
    }
  }
  w.resize(out);
}

namespace {

// The bytes the alphabet keeps, once for a whole text; with both bounds there, each letter's
// test reads both, so the table answers exactly as the test does.
std::array<bool, 256> KeptBytes(const WordSettings& s) {
  const int a = LetterValue(s.alfa.front());
  const int o = LetterValue(s.omega.front());
  std::array<bool, 256> kept{};
  for (std::size_t b = 0; b < kept.size(); ++b) {
    const char c = static_cast<char>(b);
    const int v = LetterValue(c);
    const int lower = LetterValue(Cp1250Lower(c));
    kept[b] = (a <= v && v <= o) || (s.aa && a <= lower && lower <= o);
  }
  return kept;
}

Word FilterLetterByLetter(std::string_view t, const WordSettings& s) {
  Word out;
  out.reserve(t.size());
  for (char c : t) {
    // alfa's letter is read for every letter, omega's only when the value reaches alfa's.
    const int a = LetterValue(FirstLetter(s.alfa));
    const int v = LetterValue(c);
    if (a <= v && v <= LetterValue(FirstLetter(s.omega))) {
      out.push_back(c);
    } else if (s.aa) {
      const int lower = LetterValue(Cp1250Lower(c));
      if (a <= lower && lower <= LetterValue(FirstLetter(s.omega))) out.push_back(c);
    }
  }
  return out;
}

}  // namespace

// Words of 10^8 letters pass through here: by table, without a branch per letter. A missing
// bound fails where the letter-by-letter test reads it, and only there.
Word FilterToAlphabet(std::string_view t, const WordSettings& s) {
  if (s.alfa.empty() || s.omega.empty()) return FilterLetterByLetter(t, s);
  const std::array<bool, 256> kept = KeptBytes(s);
  Word out(t.size(), '\0');
  std::size_t n = 0;
  for (const char c : t) {
    out[n] = c;
    n += kept[static_cast<unsigned char>(c)] ? 1 : 0;
  }
  out.resize(n);
  return out;
}

bool WithinAlphabet(std::string_view t, const WordSettings& s) {
  if (s.alfa.empty() || s.omega.empty()) return FilterLetterByLetter(t, s).size() == t.size();
  const std::array<bool, 256> kept = KeptBytes(s);
  return std::all_of(t.begin(), t.end(),
                     [&kept](char c) { return kept[static_cast<unsigned char>(c)]; });
}

}  // namespace trel
