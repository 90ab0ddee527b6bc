#include "window/cp1250.h"

#include <gtest/gtest.h>

#include <string>

namespace trel {
namespace {

TEST(Cp1250, EveryByteSurvivesARoundTripAsOneCharacter) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const QString text = FromCp1250(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(ToCp1250(text), all);
  // No two bytes may share a character, or the round trip above could not hold; but a table
  // that maps a byte to '?' would also pass it for that byte, so check that none does.
  for (int b = 0; b < 256; ++b) {
    if (b != '?') {
      EXPECT_NE(text[b], QLatin1Char('?')) << "byte " << b;
    }
  }
}

TEST(Cp1250, LettersOfTheCodePage) {
  struct Case {
    const char* bytes;
    const char16_t* text;
  };
  const Case cases[] = {
      {"\xE8\xE6\x9E\x9A\xF0", u"čćžšđ"},      {"\xC8\xC6\x8E\x8A\xD0", u"ČĆŽŠĐ"},
      {"\x80\x84\x96\x97\x99", u"€„–—™"},      {"\xA3\xB3\xA5\xB9\xAF\xBF", u"ŁłĄąŻż"},
      {"\xC3\xE3\xD5\xF5\xDB\xFB", u"ĂăŐőŰű"}, {"\xA1\xA2\xB2\xBD\xFF", u"ˇ˘˛˝˙"},
      {"\xA0\xAD\xD7\xF7", u"\u00A0\u00AD×÷"}, {"abc XYZ 0189", u"abc XYZ 0189"},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(FromCp1250(c.bytes), text) << c.bytes;
    EXPECT_EQ(ToCp1250(text), std::string(c.bytes)) << c.bytes;
  }
}

TEST(Cp1250, CharactersOutsideTheCodePageBecomeOneQuestionMarkPerCodeUnit) {
  struct Case {
    const char16_t* text;
    const char* bytes;
  };
  const Case cases[] = {
      {u"aжb", "a?b"},            // Cyrillic
      {u"ñ", "?"},                // Latin-1, but not in 1250
      {u"x\U0001F600y", "x??y"},  // a surrogate pair is two code units, as the caret counts
      {u"\u0081", "\x81"},        // an unassigned byte's stand-in maps back to its byte
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    const std::string bytes = ToCp1250(text);
    EXPECT_EQ(bytes, std::string(c.bytes));
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(text.size()));
  }
}

}  // namespace
}  // namespace trel
