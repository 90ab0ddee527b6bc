#include "functions/cp1250.h"

#include <gtest/gtest.h>

#include <string>

namespace trel {
namespace {

TEST(Cp1250, EveryByteSurvivesAUtf8RoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string text = Cp1250ToUtf8(all);
  EXPECT_EQ(Utf8ToCp1250(text), all);
  for (int b = 0; b < 256; ++b) {
    const char32_t c = Cp1250Character(static_cast<unsigned char>(b));
    ASSERT_TRUE(Cp1250Byte(c).has_value()) << b;
    EXPECT_EQ(*Cp1250Byte(c), b);
  }
}

TEST(Cp1250, LettersAndTheirUtf8Forms) {
  struct Case {
    unsigned char byte;
    char32_t character;
    const char* utf8;
  };
  const Case cases[] = {
      {'a', U'a', "a"},  {0x80, U'€', "€"},        {0x81, 0x81, "\xC2\x81"}, {0x8A, U'Š', "Š"},
      {0x9A, U'š', "š"}, {0x8E, U'Ž', "Ž"},        {0x9E, U'ž', "ž"},        {0xC8, U'Č', "Č"},
      {0xE8, U'č', "č"}, {0xC6, U'Ć', "Ć"},        {0xE6, U'ć', "ć"},        {0xD0, U'Đ', "Đ"},
      {0xF0, U'đ', "đ"}, {0xA0, 0xA0, "\xC2\xA0"}, {0xFF, U'˙', "˙"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1250Character(c.byte), c.character) << int{c.byte};
    EXPECT_EQ(Cp1250ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int{c.byte};
    EXPECT_EQ(Utf8ToCp1250(c.utf8), std::string(1, static_cast<char>(c.byte))) << c.utf8;
  }
}

TEST(Cp1250, Utf8ThatCannotBecomeBytesIsRefusedAtItsPlace) {
  struct Case {
    std::string text;
    EncodingError::Kind kind;
    std::size_t offset;
    const char* message;
  };
  using K = EncodingError::Kind;
  const Case cases[] = {
      {"abЖ", K::kNoCp1250Form, 2, "U+0416 'Ж' has no code page 1250 form"},
      {"þ", K::kNoCp1250Form, 0, "U+00FE 'þ' has no code page 1250 form"},
      {"x😀", K::kNoCp1250Form, 1, "U+1F600 '😀' has no code page 1250 form"},
      {"\xC2\x85", K::kNoCp1250Form, 0, "U+0085 has no code page 1250 form"},
      {"a\xE8", K::kInvalidUtf8, 1, "not UTF-8 at byte 2"},             // cut short
      {"\xE8\x9A", K::kInvalidUtf8, 0, "not UTF-8 at byte 1"},          // code page 1250 bytes
      {"\xC0\xAF", K::kInvalidUtf8, 0, "not UTF-8 at byte 1"},          // overlong '/'
      {"\xE0\x80\xAF", K::kInvalidUtf8, 0, "not UTF-8 at byte 1"},      // overlong again
      {"\xED\xA0\x80", K::kInvalidUtf8, 0, "not UTF-8 at byte 1"},      // a surrogate
      {"\xF4\x90\x80\x80", K::kInvalidUtf8, 0, "not UTF-8 at byte 1"},  // above U+10FFFF
      {"ab\x80", K::kInvalidUtf8, 2, "not UTF-8 at byte 3"},            // a lone continuation
      {"\xFF", K::kInvalidUtf8, 0, "not UTF-8 at byte 1"},
      // After a long stretch of ASCII, which is read eight bytes at a time.
      {"abcdefghijklmnopqЖ", K::kNoCp1250Form, 17, "U+0416 'Ж' has no code page 1250 form"},
      {"abcdefgh\xC4\x8Dijklmnop\x80", K::kInvalidUtf8, 18, "not UTF-8 at byte 19"},
  };
  for (const Case& c : cases) {
    try {
      Utf8ToCp1250(c.text);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const EncodingError& e) {
      EXPECT_EQ(e.kind(), c.kind) << c.message;
      EXPECT_EQ(e.offset(), c.offset) << c.message;
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// Text fields count UTF-16 units: one byte each, '?' for a unit without a byte (each half of a
// surrogate pair too), so that the caret's place in the text is its place in the word.
TEST(Cp1250, Utf16UnitsBecomeOneByteEach) {
  std::string all(256, '\0');
  for (int b = 0; b < 256; ++b) all[static_cast<std::size_t>(b)] = static_cast<char>(b);
  EXPECT_EQ(Utf16ToCp1250(Cp1250ToUtf16(all)), all);
  EXPECT_EQ(Cp1250ToUtf16("\x8A\x85"), u"\u0160\u2026");
  // A character beyond U+FFFF is two units, and so two letters.
  EXPECT_EQ(Utf16ToCp1250(u"a\u0416\U0001F600?\u017E"), "a????\x9E");
}

}  // namespace
}  // namespace trel
