// Code page 1250, the bytes of every word, and Unicode text as the world outside the
// calculator writes it. Every front end converts at its own edge with these tables, so that a
// letter means the same byte in the window, in trelc and in files.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace trel {

// Every byte has a character: the five bytes that code page 1250 leaves unassigned (0x81,
// 0x83, 0x88, 0x90, 0x98) stand for the C1 control of the same number, so all 256 bytes survive
// a round trip.
char32_t Cp1250Character(unsigned char byte);

// The byte of a character, or nothing when code page 1250 has no form for it.
std::optional<unsigned char> Cp1250Byte(char32_t character);

// Whether every byte is below 0x80: such a text reads the same in code page 1250 and in UTF-8,
// and the conversions between them leave it as it is.
bool IsAscii(std::string_view text);

// Always succeeds: every byte has a character.
std::string Cp1250ToUtf8(std::string_view bytes);
std::u16string Cp1250ToUtf16(std::string_view bytes);

// One byte per UTF-16 code unit, so that positions in the text (a caret, a selection) are
// positions in the word too, as text fields count them. A unit without a byte becomes '?',
// which lies outside every alphabet: the filter then drops it with the usual note instead of it
// vanishing unseen.
std::string Utf16ToCp1250(std::u16string_view text);
// The same, with room for `room` bytes more, so that a word made from a long text can grow a
// little without being moved.
std::string Utf16ToCp1250(std::u16string_view text, std::size_t room);

class EncodingError : public std::runtime_error {
 public:
  enum class Kind { kInvalidUtf8, kNoCp1250Form };
  EncodingError(Kind kind, std::size_t offset, char32_t character);
  Kind kind() const { return kind_; }
  // The offset of the first byte of the sequence at fault in the UTF-8 text.
  std::size_t offset() const { return offset_; }
  // The character without a byte (kNoCp1250Form only).
  char32_t character() const { return character_; }

 private:
  Kind kind_;
  std::size_t offset_;
  char32_t character_;
};

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF). Throws EncodingError
// for the first sequence that is not UTF-8 or the first character that code page 1250 lacks.
std::string Utf8ToCp1250(std::string_view text);

// "U+0416 'Ж'": how messages name a character; controls and unpaired surrogates get the number
// alone.
std::string DescribeCharacter(char32_t character);

}  // namespace trel
