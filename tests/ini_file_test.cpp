/*
 * Tests IniFile and ParseIniInteger against a real file in a temporary folder of their own. The
 * fixture writes raw bytes into quor.ini before an IniFile is built on it, and after writes it
 * reads the bytes back, so a test can compare exact contents, line ends included. Reads are
 * checked for section and key matching, for fallbacks on missing or non-numeric values, and for
 * quoting. Writes are checked for changing only their own line, for refusing with EINVAL any text
 * a line cannot hold, and for naming the file when writing fails.
 */
#include "functions/ini_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace trel {
namespace {

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed and the test's own name make up the folder name, so each test works in a
    // folder of its own.
    dir_ = fs::temp_directory_path() /
           ("trel_ini_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clearing first keeps files left by an earlier run with the same seed and test name out of
    // this test.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = dir_ / "quor.ini";
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& bytes) {
    // Binary mode lets CR LF, lone CR and high bytes reach the file exactly as given, with no
    // line-end translation.
    std::ofstream out(path_, std::ios::binary);
    out << bytes;
  }
  std::string Contents() const {
    std::ifstream in(path_, std::ios::binary);
    // Returns the whole file byte for byte; a file that cannot be opened yields an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
  fs::path path_;
};

// Accepted forms are an optional sign and then decimal digits, or 0x/0X and hex digits. Values
// outside the 32-bit signed range fail, as 2147483648 and 0x80000000 show, and so do empty text,
// trailing letters and inner blanks.
TEST(ParseIniInteger, DecimalAndHexadecimal) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> value;
  };
  const Case cases[] = {
      {"41", 41},
      {"0", 0},
      {"-5", -5},
      {"+7", 7},
      {"0x10", 16},
      {"0X1f", 31},
      {"0x7FFFFFFF", 2147483647},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483648LL},
      {"0x", std::nullopt},  // two characters: not hexadecimal, and no decimal either
      {"0x1g", std::nullopt},
      {"2147483648", std::nullopt},
      {"0x80000000", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"1 2", std::nullopt},
      {"-", std::nullopt},
      {"--1", std::nullopt},
      {"$10", std::nullopt},
  };
  // The text is streamed only on a mismatch, so a failing case names itself.
  for (const Case& c : cases) EXPECT_EQ(ParseIniInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(IniFileTest, ReadsKeysOfItsSectionOnly) {
  // The sections are in CR LF lines. Keys come before any section, and a key is commented out. The
  // section and key names carry padding and other case, a key repeats, a value is empty and one
  // line has no '='.
  Write(
      "top=0\r\n"
      "[other]\r\n"
      "alfa=o\r\n"
      "[ Default ]\r\n"
      ";omega=q\r\n"
      "  ALFA =  b  \r\n"
      "alfa=c\r\n"
      "empty=\r\n"
      "noequals\r\n"
      "[next]\r\n"
      "omega=n\r\n");
  const IniFile ini(path_);
  EXPECT_EQ(ini.Read("default", "alfa"), "b");  // names match in any case, the first one counts
  EXPECT_EQ(ini.Read("default", "empty"), "");  // present, though empty
  EXPECT_EQ(ini.Read("default", "omega"), std::nullopt);  // only commented out, or elsewhere
  EXPECT_EQ(ini.Read("default", "top"), std::nullopt);
  EXPECT_EQ(ini.Read("default", "noequals"), std::nullopt);
  // The fallback applies only to an absent key; a present empty value wins over it.
  EXPECT_EQ(ini.ReadString("default", "omega", "z"), "z");
  EXPECT_EQ(ini.ReadString("default", "empty", "x"), "");
  EXPECT_EQ(ini.Read("next", "omega"), "n");
}

TEST_F(IniFileTest, IntegersAndBooleansFallBackWhenMissingOrNoNumber) {
  Write("[default]\nn=0x10\nbad=yes\nzero=0\ntwo=2\n");
  const IniFile ini(path_);
  // The integer reads go through the same parsing as ParseIniInteger, so "0x10" gives 16 and "yes"
  // falls back to 5.
  EXPECT_EQ(ini.ReadInteger("default", "n", 5), 16);
  EXPECT_EQ(ini.ReadInteger("default", "bad", 5), 5);
  EXPECT_EQ(ini.ReadInteger("default", "missing", 5), 5);
  // Any number but zero reads as true and zero as false; a value that is no number, or a missing
  // key, gives the default.
  EXPECT_FALSE(ini.ReadBool("default", "zero", true));
  EXPECT_TRUE(ini.ReadBool("default", "two", false));
  EXPECT_TRUE(ini.ReadBool("default", "bad", true));
  EXPECT_FALSE(ini.ReadBool("default", "bad", false));
  EXPECT_TRUE(ini.ReadBool("default", "missing", true));
}

TEST_F(IniFileTest, AMissingFileReadsAsEmpty) {
  // Reading from a file that does not exist raises nothing; every key is simply absent.
  const IniFile ini(dir_ / "nothing.ini");
  EXPECT_EQ(ini.Read("default", "alfa"), std::nullopt);
  EXPECT_EQ(ini.ReadInteger("default", "runnr", 0), 0);
}

TEST_F(IniFileTest, AWriteChangesOnlyItsOwnLine) {
  struct Case {
    const char* name;
    std::string before;
    std::string key;
    std::string value;
    std::string after;
  };
  // Each case gives the file before, the key written under "default" and the exact bytes after. A
  // line added after lone-CR lines ends with CR; the other added lines and headers end with CR LF.
  const Case cases[] = {
      {"new file", "", "alfa", "b", "[default]\r\nalfa=b\r\n"},
      {"replaced in place, LF kept", "[default]\nalfa=a\nomega=z\n", "alfa", "b",
       "[default]\nalfa=b\nomega=z\n"},
      {"lone CR kept", "[default]\ralfa=a\r", "omega", "q", "[default]\ralfa=a\romega=q\r"},
      {"last line gets its end", "[default]\r\nalfa=a", "omega", "z",
       "[default]\r\nalfa=a\r\nomega=z\r\n"},
      {"header without end", "[default]", "alfa", "b", "[default]\r\nalfa=b\r\n"},
      {"added before the blank line that ends the section",
       "[default]\r\nx=1\r\n\r\n[other]\r\ny=2\r\n", "alfa", "b",
       "[default]\r\nx=1\r\nalfa=b\r\n\r\n[other]\r\ny=2\r\n"},
      {"section added at the end", "[other]\r\nalfa=o\r\n", "alfa", "b",
       "[other]\r\nalfa=o\r\n[default]\r\nalfa=b\r\n"},
      {"key's own spelling kept", "[DEFAULT]\r\n Alfa = a \r\n", "alfa", "b",
       "[DEFAULT]\r\n Alfa =b\r\n"},
      {"first of duplicates", "[default]\r\nalfa=a\r\nalfa=c\r\n", "alfa", "b",
       "[default]\r\nalfa=b\r\nalfa=c\r\n"},
      {"comments and foreign bytes untouched",
       "; \xE8\xE6 note\r\n[default]\r\n;alfa=q\r\nword_doc=\xE8.doc\r\n", "alfa", "b",
       "; \xE8\xE6 note\r\n[default]\r\n;alfa=q\r\nword_doc=\xE8.doc\r\nalfa=b\r\n"},
      {"empty value", "[default]\r\nalfa=a\r\n", "alfa", "", "[default]\r\nalfa=\r\n"},
  };
  for (const Case& c : cases) {
    Write(c.before);
    IniFile ini(path_);
    ini.WriteString("default", c.key, c.value);
    EXPECT_EQ(Contents(), c.after) << c.name;
    // The same IniFile reads the value back right after its own write, without a new object being
    // built.
    EXPECT_EQ(ini.Read("default", c.key), c.value) << c.name;
  }
}

// Reading drops the blanks around a value and then one pair of quotes, as the profile service
// did, so values with blanks at an end or in quotes of their own are written quoted.
TEST_F(IniFileTest, ValuesWithBlanksOrQuotesAtTheEndsReadBackAsWritten) {
  const struct {
    std::string value;
    std::string line;
  } cases[] = {
      {" ", "\" \""},         {"a ", "\"a \""},   {"\tx", "\"\tx\""},
      {"\"q\"", "\"\"q\"\""}, {"'q'", "\"'q'\""}, {"\"", "\""},
      {"a\"b", "a\"b"},       {"\"a'", "\"a'"},   {"C:\\x y.doc", "C:\\x y.doc"},
  };
  // Each value is written into a fresh file holding only the header, so the whole expected file is
  // the header plus one line.
  for (const auto& c : cases) {
    Write("[default]\r\n");
    IniFile ini(path_);
    ini.WriteString("default", "word_doc", c.value);
    EXPECT_EQ(Contents(), "[default]\r\nword_doc=" + c.line + "\r\n") << c.value;
    EXPECT_EQ(ini.Read("default", "word_doc"), c.value);
  }
  // A pair of single quotes counts too. The outer blanks are dropped first, so the blanks inside
  // the quotes stay.
  Write("[default]\r\nword_doc = ' spaced.doc ' \r\n");
  EXPECT_EQ(IniFile(path_).Read("default", "word_doc"), " spaced.doc ");
}

// A line break would make the rest of a value another key (or a section); a name the reader
// takes apart could never be found again. Such writes are refused and the file stays as it was.
TEST_F(IniFileTest, TextsNoLineCanHoldAreRefusedAndChangeNothing) {
  const struct {
    std::string section, key, value;
  } cases[] = {
      {"default", "slika", "a.png\nalfa=q"},
      {"default", "slika", "a\r"},
      {"default", "al\nfa", "b"},
      {"def\rault", "alfa", "b"},
      {"default", "al=fa", "b"},
      {"def]ault", "alfa", "b"},
      {"default", " alfa", "b"},
      {"default ", "alfa", "b"},
      {"default", ";alfa", "b"},
      {"default", "[alfa]", "b"},
  };
  // Every refused write must leave these exact bytes.
  const std::string before = "[default]\r\nalfa=a\r\n";
  for (const auto& c : cases) {
    Write(before);
    IniFile ini(path_);
    try {
      ini.WriteString(c.section, c.key, c.value);
      // Reaching this line means the write threw nothing, which fails the case.
      ADD_FAILURE() << "written: " << c.section << "/" << c.key << "=" << c.value;
    } catch (const IniWriteError& e) {
      EXPECT_EQ(e.Error(), EINVAL);
    }
    EXPECT_EQ(Contents(), before);
  }
}

// With no file yet, the first write creates the section header. Booleans are written as 1 and 0.
TEST_F(IniFileTest, WritesIntegersAndBooleansAsText) {
  IniFile ini(path_);
  ini.WriteBool("default", "aa", true);
  ini.WriteBool("default", "history", false);
  ini.WriteInteger("default", "runnr", 42);
  ini.WriteInteger("default", "neg", -3);
  EXPECT_EQ(Contents(), "[default]\r\naa=1\r\nhistory=0\r\nrunnr=42\r\nneg=-3\r\n");
}

// The path is a folder, so opening it for writing fails. The message must name that path, and the
// folder must still be there afterwards.
TEST_F(IniFileTest, AFailedWriteNamesTheFile) {
  const fs::path folder = dir_ / "a folder";
  fs::create_directories(folder);
  IniFile ini(folder);
  try {
    ini.WriteString("default", "alfa", "a");
    FAIL() << "the write did not fail";
  } catch (const IniWriteError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + folder.string());
  }
  EXPECT_TRUE(fs::is_directory(folder));
}

}  // namespace
}  // namespace trel
