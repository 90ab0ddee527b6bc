#include <gtest/gtest.h>

#include <string>

#include "functions/ini_text.h"
#include "functions/settings.h"

namespace trel {
namespace {

TEST(SettingsText, KeysOfEveryKindAreReadWithTheFirstRunsValuesForTheRest) {
  const Settings s = SettingsFromIni(
      "; comment\r\n[other]\r\nalfa=q\r\n[DEFAULT]\r\nAlfa = c \r\naa=0\r\nhistory=7\r\n"
      "skrati=no\r\nrunnr=0x1F\r\nslika=-1\r\njezik=en\r\nalfa=d\r\n");
  EXPECT_EQ(s.alfa, "c");  // the first of duplicate keys, in its own section, trimmed
  EXPECT_EQ(s.omega, "z");
  EXPECT_FALSE(s.aa);
  EXPECT_TRUE(s.history);  // any integer but 0
  EXPECT_TRUE(s.skrati);   // no integer: the default
  EXPECT_EQ(s.runnr, 31);
  EXPECT_TRUE(s.slika);
  EXPECT_EQ(s.jezik, "en");
  EXPECT_EQ(s.word_doc, "pokusi.doc");
  EXPECT_EQ(SettingsFromIni("runnr=99999999999\r\n").runnr, 0);
}

TEST(SettingsText, WritingKeepsTheRestOfTheTextAndReadsBackTheSame) {
  Settings s;
  s.alfa = "0";
  s.omega = "9";
  s.aa = false;
  s.runnr = 12;
  s.jezik = "en";
  const std::string before = "[mine]\nx=1\n\n[default]\nalfa=a\n; kept\n";
  const std::string after = SettingsIntoIni(before, s);
  EXPECT_EQ(after.substr(0, 16), "[mine]\nx=1\n\n[de");  // its own line ends, unchanged
  EXPECT_EQ(after.find('\r'), std::string::npos);
  EXPECT_NE(after.find("alfa=0\n; kept\n"), std::string::npos);
  EXPECT_EQ(ReadIniValue(after, "mine", "x"), "1");
  const Settings back = SettingsFromIni(after);
  EXPECT_EQ(back.alfa, "0");
  EXPECT_EQ(back.omega, "9");
  EXPECT_FALSE(back.aa);
  EXPECT_EQ(back.runnr, 12);
  EXPECT_EQ(back.jezik, "en");
  // A new text gets CR LF and every key in table order.
  EXPECT_EQ(SettingsIntoIni("", Settings{}),
            "[default]\r\nword_doc=pokusi.doc\r\nalfa=a\r\nomega=z\r\naa=1\r\nhistory=1\r\n"
            "skrati=1\r\nrunnr=0\r\nslika=0\r\njezik=hr\r\nsesija=1\r\n");
}

}  // namespace
}  // namespace trel
