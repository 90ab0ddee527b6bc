/*
 * Converts text between code page 1250 bytes and Unicode, as UTF-8 or UTF-16. Bytes become
 * characters through one fixed table of the upper 128 bytes. Characters become bytes by a binary
 * search in a sorted copy of that table, which is built on the first lookup. The UTF-8 conversions
 * copy runs of ASCII bytes whole, finding their ends eight bytes at a time, and handle only the
 * other bytes one by one. Utf8ToCp1250 throws an EncodingError at its first failure, while the
 * UTF-16 path writes '?' instead.
 */
#include "functions/cp1250.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace trel {
namespace {

// Bytes 0x80..0xFF; 0x00..0x7F are ASCII.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

// The table's pairs turned around and sorted by character, so that Cp1250Byte can binary-search
// them. Pairs compare by their character first.
struct Reverse {
  std::array<std::pair<char16_t, unsigned char>, 128> entries{};
  Reverse() {
    for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
      entries[i] = {kHighHalf[i], static_cast<unsigned char>(0x80 + i)};
    }
    std::sort(entries.begin(), entries.end());
  }
};

// Writes c as one to four bytes by its size. For example, 0x416 is below 0x800, so it takes two
// bytes: 0xC0 | 0x10 = 0xD0 and 0x80 | 0x16 = 0x96.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The character that starts at `at`, and its length in bytes; a length of 0 when the bytes
// there are no UTF-8.
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view text, std::size_t at) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  std::size_t length;
  char32_t c;
  char32_t least;
  // 0xC0 and 0xC1 are left out because they could only begin overlong two-byte forms. Leads above
  // 0xF4 could only give values beyond U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07u, least = 0x10000;
  } else {
    return {0, 0};
  }
  // A sequence cut short at the end of the text counts as not UTF-8, rather than being read past
  // its end.
  if (text.size() - at < length) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {0, 0};
    c = (c << 6) | (byte(at + i) & 0x3Fu);
  }
  // `least` catches overlong forms of three and four bytes. For example, E0 80 80 builds 0, which
  // is below 0x800, and is refused.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
  return {c, length};
}

// The offset is shown from 1, while EncodingError keeps it 0-based.
std::string DefaultMessage(EncodingError::Kind kind, std::size_t offset, char32_t character) {
  if (kind == EncodingError::Kind::kInvalidUtf8) {
    return "not UTF-8 at byte " + std::to_string(offset + 1);
  }
  return DescribeCharacter(character) + " has no code page 1250 form";
}

}  // namespace

char32_t Cp1250Character(unsigned char byte) {
  return byte < 0x80 ? char32_t{byte} : char32_t{kHighHalf[byte - 0x80]};
}

std::optional<unsigned char> Cp1250Byte(char32_t character) {
  if (character < 0x80) return static_cast<unsigned char>(character);
  // The table holds 16-bit units. Without this check, narrowing a character above 0xFFFF to
  // char16_t could make it match a table entry wrongly.
  if (character > 0xFFFF) return std::nullopt;
  static const Reverse reverse;
  const auto unit = static_cast<char16_t>(character);
  const auto it = std::lower_bound(reverse.entries.begin(), reverse.entries.end(),
                                   std::pair<char16_t, unsigned char>{unit, 0});
  if (it != reverse.entries.end() && it->first == unit) return it->second;
  return std::nullopt;
}

std::u16string Cp1250ToUtf16(std::string_view bytes) {
  // All 256 units are built once, on the first call. Each byte then maps to one unit, so the
  // output has exactly as many units as the input has bytes.
  static const std::array<char16_t, 256> characters = [] {
    std::array<char16_t, 256> all{};
    for (std::size_t b = 0; b < all.size(); ++b) {
      all[b] = static_cast<char16_t>(Cp1250Character(static_cast<unsigned char>(b)));
    }
    return all;
  }();
  std::u16string text(bytes.size(), u'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text[i] = characters[static_cast<unsigned char>(bytes[i])];
  }
  return text;
}

std::string Utf16ToCp1250(std::u16string_view text) {
  return Utf16ToCp1250(text, 0);
}

std::string Utf16ToCp1250(std::u16string_view text, std::size_t room) {
  std::string bytes;
  bytes.reserve(text.size() + room);
  // Capacity is text.size() + room, but the size stays text.size(), so each index i below is
  // valid.
  bytes.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // Units below 0x80 skip the search. Any other unit without a byte becomes '?'.
    bytes[i] = static_cast<char>(unit < 0x80 ? unit : Cp1250Byte(unit).value_or('?'));
  }
  return bytes;
}

namespace {

// Where the bytes below 0x80 from `at` on end, eight at a time.
std::size_t AsciiEnd(std::string_view text, std::size_t at) {
  // memcpy reads the eight bytes without an aligned load. The mask tests the high bit of each
  // byte, so byte order does not matter. On a hit, `at` stays at the block's start, and the loop
  // after it finds the exact byte.
  for (std::uint64_t eight; at + 8 <= text.size(); at += 8) {
    std::memcpy(&eight, text.data() + at, 8);
    if ((eight & 0x8080808080808080u) != 0) break;
  }
  while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
  return at;
}

}  // namespace

bool IsAscii(std::string_view text) {
  return AsciiEnd(text, 0) == text.size();
}

std::string Cp1250ToUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    // After one non-ASCII byte is written, the for loop's ++at moves past it.
    const std::size_t ascii = AsciiEnd(bytes, at);
    text.append(bytes.data() + at, ascii - at);
    at = ascii;
    if (at == bytes.size()) break;
    AppendUtf8(text, Cp1250Character(static_cast<unsigned char>(bytes[at])));
  }
  return text;
}

EncodingError::EncodingError(Kind kind, std::size_t offset, char32_t character)
    : std::runtime_error(DefaultMessage(kind, offset, character)),
      kind_(kind),
      offset_(offset),
      character_(character) {}

std::string Utf8ToCp1250(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t ascii = AsciiEnd(text, at);
    bytes.append(text.data() + at, ascii - at);
    at = ascii;
    if (at == text.size()) break;
    const auto [character, length] = DecodeUtf8(text, at);
    // `at` is the 0-based offset of the sequence's first byte.
    if (length == 0) throw EncodingError(EncodingError::Kind::kInvalidUtf8, at, 0);
    const std::optional<unsigned char> byte = Cp1250Byte(character);
    if (!byte) throw EncodingError(EncodingError::Kind::kNoCp1250Form, at, character);
    bytes.push_back(static_cast<char>(*byte));
    at += length;
  }
  return bytes;
}

std::string DescribeCharacter(char32_t character) {
  char number[16];
  // %04X gives at least four hex digits: 0x416 becomes "U+0416", and 0x1F600 becomes "U+1F600".
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(character));
  std::string text = number;
  // C0 controls, DEL, the C1 range 0x80..0x9F, surrogates and values beyond U+10FFFF get the
  // number alone, with no quoted character.
  const bool printable = character >= 0x20 && character != 0x7F &&
                         !(character >= 0x80 && character < 0xA0) &&
                         !(character >= 0xD800 && character <= 0xDFFF) && character <= 0x10FFFF;
  if (printable) {
    text += " '";
    AppendUtf8(text, character);
    text += '\'';
  }
  return text;
}

}  // namespace trel
