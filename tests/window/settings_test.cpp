/*
 * Checks how the main form loads its settings from the [default] section of the INI file at Open,
 * keeps them in memory while it runs, and writes them back only at Close. Each test seeds the file
 * with WriteIni before Open and checks it with ReadIni after Close. Values the file cannot supply
 * give way to built-in defaults. Keys that are missing are appended to the section in a fixed
 * order, while everything else in the file keeps its bytes. The fixture's platform records beeps,
 * errors and failed saves, so the tests can assert how often each of them happened.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <csignal>
#include <string>

#include "form_fixture.h"
#include "window/cp1250.h"

namespace trel {
namespace {

// The whole file written after a run that found no file. The default keys come in their fixed
// write order with CRLF line ends, and runnr is 1 because the missing counter counts as 0.
const std::string kFirstRun =
    "[default]\r\n"
    "word_doc=pokusi.doc\r\n"
    "alfa=a\r\n"
    "omega=z\r\n"
    "aa=1\r\n"
    "history=1\r\n"
    "skrati=1\r\n"
    "runnr=1\r\n";

// Used both to seed the file and to build the expected result, so both sides share the same CRLF
// header.
std::string DefaultSection(const std::string& lines) {
  return "[default]\r\n" + lines;
}

TEST_F(FormTest, TheFirstRunStartsWithTheDefaultsAndWritesThemAll) {
  Open();
  EXPECT_EQ(form->Controls().Skup->text(), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
  EXPECT_EQ(Text(form->Controls().aC), QStringLiteral("a"));
  EXPECT_EQ(Text(form->Controls().oC), QStringLiteral("z"));
  EXPECT_TRUE(form->Controls().Automatskoskraivanje1->isChecked());
  EXPECT_TRUE(form->Controls().Pisanjepovijesti1->isChecked());
  EXPECT_TRUE(form->Controls().aAA1->isChecked());
  EXPECT_EQ(form->CurrentSettings().word_doc, "pokusi.doc");
  EXPECT_EQ(ReadIni(), "<missing>");  // nothing is written during the run

  Close();

  // The full default set appears only after Close, which shows that saving happens at shutdown and
  // not when each value is set.
  EXPECT_EQ(ReadIni(), kFirstRun);
  EXPECT_TRUE(platform.errors.empty());
}

TEST_F(FormTest, TheRunCounterGoesUpByOne) {
  struct Case {
    const char* stored;
    const char* written;
  };
  // The stored counter is parsed as an integer with a hex prefix allowed, so "0x10" is 16 and
  // becomes 17, and "0X1f" is 31 and becomes 32. Text that does not parse in full ("abc", "", a
  // bare "0x", or "7z" with a trailing letter) counts as 0 and is written back as 1.
  const Case cases[] = {
      {"41", "42"}, {"0x10", "17"}, {"0X1f", "32"}, {"0", "1"},  {"-3", "-2"},
      {"abc", "1"}, {"", "1"},      {"0x", "1"},    {"7z", "1"},
  };
  for (const Case& c : cases) {
    WriteIni(DefaultSection(std::string("runnr=") + c.stored + "\r\n"));
    Open();
    Close();
    // The existing runnr line stays first and is rewritten in place, and the keys the file lacked
    // follow it in the fixed order.
    EXPECT_EQ(ReadIni(), DefaultSection(std::string("runnr=") + c.written +
                                        "\r\nword_doc=pokusi.doc\r\nalfa=a\r\nomega=z\r\naa=1\r\n"
                                        "history=1\r\nskrati=1\r\n"))
        << "stored " << c.stored;
  }
}

TEST_F(FormTest, OptionsAreReadAsIntegers) {
  struct Case {
    const char* stored;
    bool on;
  };
  // An option is on when its value parses to a nonzero integer, so "0", "0x0" and "00" are all
  // off. Unlike runnr, a value that does not parse ("x", "") falls back to the option's default,
  // which is on.
  const Case cases[] = {{"0", false}, {"1", true},    {"2", true}, {"-1", true},
                        {"x", true},  {"0x0", false}, {"", true},  {"00", false}};
  for (const Case& c : cases) {
    const std::string stored = c.stored;
    // All three options get the same stored text, so one case checks the parsing of each of them
    // at once.
    WriteIni(
        DefaultSection("aa=" + stored + "\r\nhistory=" + stored + "\r\nskrati=" + stored + "\r\n"));
    Open();
    EXPECT_EQ(form->Controls().aAA1->isChecked(), c.on) << "stored " << c.stored;
    EXPECT_EQ(form->Controls().Pisanjepovijesti1->isChecked(), c.on) << "stored " << c.stored;
    EXPECT_EQ(form->Controls().Automatskoskraivanje1->isChecked(), c.on) << "stored " << c.stored;
    // The stored flag follows the menu check mark, so the code and the user interface agree.
    EXPECT_EQ(form->CurrentSettings().aa, c.on);
    Close();
    // Options this run did not change stay as the file holds them.
    EXPECT_EQ(ReadIni(),
              DefaultSection("aa=" + stored + "\r\nhistory=" + stored + "\r\nskrati=" + stored +
                             "\r\nword_doc=pokusi.doc\r\nalfa=a\r\nomega=z\r\nrunnr=1\r\n"))
        << "stored " << c.stored;
  }
}

TEST_F(FormTest, CompactNotationOffAtStartDropsUpperCaseLetters) {
  // Starts with compact notation off. An upper-case letter then has no meaning and the filter must
  // reject it.
  WriteIni(DefaultSection("aa=0\r\n"));
  Open();
  Type(form->Controls().Combo1, QStringLiteral("aBc"));
  // "B" is dropped and "a" and "c" are kept, with a single beep for the one lost character.
  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("ac"));
  EXPECT_EQ(platform.beeps, 1);
}

TEST_F(FormTest, StoredBoundsTheBoxesCouldNotHoldGiveWayToTheDefaults) {
  struct Case {
    std::string alfa;
    std::string omega;
    const char16_t* skup;
  };
  // Each bound must be one character from 0..9 or a..z, or it is replaced by its default (a for
  // alfa, z for omega). So "A" with "z" gives the full a..z, "" with "c" gives abc, and "x" with
  // "Z" gives xyz.
  const Case cases[] = {
      {"A", "z", u"abcdefghijklmnopqrstuvwxyz"},
      {"", "c", u"abc"},
      {"ab", "c", u"abc"},
      {"\xE8", "c", u"abc"},  // č
      {"x", "Z", u"xyz"},
      {"x", "", u"xyz"},
      {"3", "6", u"3456"},  // usable values are taken as they are
      {"k", "c", u""},      // alfa after omega is allowed: an empty alphabet
  };
  for (const Case& c : cases) {
    WriteIni(DefaultSection("alfa=" + c.alfa + "\r\nomega=" + c.omega + "\r\n"));
    Open();
    // Skup shows every character from alfa to omega, so alfa "3" with omega "6" gives "3456".
    EXPECT_EQ(form->Controls().Skup->text(), QString::fromUtf16(c.skup)) << "alfa " << c.alfa;
    // Typing covers every alphabet here, including the empty one, where all three characters are
    // dropped.
    Type(form->Controls().Combo1, QStringLiteral("3xa"));  // no refresh fails
    EXPECT_TRUE(platform.errors.empty()) << "alfa " << c.alfa;
    Close();
  }
}

TEST_F(FormTest, OtherSectionsAndKeysAreKeptAsTheyWere) {
  // A file with LF line ends, a comment, a foreign section that has its own alfa, a header written
  // "[Default]", an unknown key holding a code-page byte, and a last line with no newline.
  WriteIni(
      "; settings of more than one program\n"
      "[other]\n"
      "alfa=q\n"
      "\n"
      "[Default]\n"
      "alfa=d\n"
      "extra=\xE8udno\n"
      "runnr=9\n"
      "\n"
      "[tail]\n"
      "x = 1");
  Open();
  // Only the [Default] section is read, matched without regard to case: alfa=d comes from it, and
  // the alfa=q under [other] is ignored.
  EXPECT_EQ(form->Controls().Skup->text(), QStringLiteral("defghijklmnopqrstuvwxyz"));
  Close();
  // runnr goes from 9 to 10 in place. The missing keys are added after the section's last key and
  // before its blank line, using the file's own LF ends. The other sections and the unknown key
  // come back byte for byte.
  EXPECT_EQ(ReadIni(),
            "; settings of more than one program\n"
            "[other]\n"
            "alfa=q\n"
            "\n"
            "[Default]\n"
            "alfa=d\n"
            "extra=\xE8udno\n"
            "runnr=10\n"
            "word_doc=pokusi.doc\n"
            "omega=z\n"
            "aa=1\n"
            "history=1\n"
            "skrati=1\n"
            "\n"
            "[tail]\n"
            "x = 1");
}

TEST_F(FormTest, ChangedOptionsAndAlphabetReachTheFileAtTheEnd) {
  // A custom word_doc must survive the run untouched, because nothing in the window changes it.
  WriteIni(DefaultSection("word_doc=moj.doc\r\n"));
  Open();
  form->Controls().Automatskoskraivanje1->trigger();
  form->Controls().Pisanjepovijesti1->trigger();
  form->Controls().aAA1->trigger();
  // A digit for omega while alfa is a letter pulls alfa into the digit class, so alfa is saved as
  // "0".
  Retype(form->Controls().oC, QStringLiteral("5"));
  EXPECT_FALSE(form->Controls().Automatskoskraivanje1->isChecked());
  EXPECT_FALSE(form->Controls().Pisanjepovijesti1->isChecked());
  EXPECT_FALSE(form->Controls().aAA1->isChecked());
  // Changes made during the run stay in memory until Close.
  EXPECT_EQ(ReadIni(), DefaultSection("word_doc=moj.doc\r\n"));
  Close();
  // word_doc stays first, where the file had it, and the changed values follow in the fixed order.
  EXPECT_EQ(ReadIni(),
            DefaultSection("word_doc=moj.doc\r\nalfa=0\r\nomega=5\r\naa=0\r\nhistory=0\r\n"
                           "skrati=0\r\nrunnr=1\r\n"));
}

TEST_F(FormTest, ASettingsFileThatCannotBeWrittenIsReportedOnce) {
  // A directory where the INI file should be: the file cannot be read as settings, nor replaced by
  // a written file.
  const std::filesystem::path folder = Folder() / "quor.ini";
  std::filesystem::create_directories(folder);
  // The failed read is silent and leaves the default alphabet.
  Open(folder);
  EXPECT_EQ(form->Controls().Skup->text(), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
  Close();
  EXPECT_TRUE(platform.errors.empty());
  // A failed write is not counted among the errors. It is reported once, through the failed-save
  // channel, with the path in the message.
  ASSERT_EQ(platform.failedSaves.size(), 1u);
  EXPECT_TRUE(
      platform.failedSaves[0].text.startsWith(QStringLiteral("Datoteka %1 ne može se zapisati.\n")
                                                  .arg(QString::fromStdString(folder.string()))))
      << platform.failedSaves[0].text.toStdString();
}

// A file size limit lets the first keys through and refuses the fifth: the keys after a failed
// one are not attempted.
TEST_F(FormTest, TheKeysAfterAFailedWriteAreNotWritten) {
  // The section header and the first four keys in write order, which is the content that fits
  // under the size limit.
  const std::string firstFour = "[default]\r\nword_doc=pokusi.doc\r\nalfa=a\r\nomega=z\r\naa=1\r\n";
  Open();
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  // Four bytes of room past the first four keys, so the 11-byte "history=1\r\n" line is refused.
  limited.rlim_cur = firstFour.size() + 4;
  // Ignoring SIGXFSZ makes the oversized write fail with an error instead of ending the test
  // process.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  Close();
  // The limit and the handler are restored right after Close and before any ASSERT can return
  // early, so the later tests run without the limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  // One report, even though history, skrati and runnr were all left unwritten.
  ASSERT_EQ(platform.failedSaves.size(), 1u);
  EXPECT_TRUE(platform.failedSaves[0].text.startsWith(
      QStringLiteral("Datoteka %1 ne može se zapisati.\nDatoteka bi bila veća")
          .arg(QString::fromStdString(IniPath().string()))))
      << platform.failedSaves[0].text.toStdString();
  // The failed write leaves the file as the last good write made it, not cut short, and no
  // temporary file behind.
  EXPECT_EQ(ReadIni(), firstFour);
  // Only the fixture's files and the INI file are in the folder, hidden files included.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"funcs.txt", "names.txt", "quor.ini"}));
}

// ---------------------------------------------------------------------------------------------
// The alphabet boxes

TEST_F(FormTest, AlfaAndOmegaKeepTheAlphabetInOneClass) {
  struct Case {
    const char* name;
    std::string alfa;
    std::string omega;
    bool inAlfa;  // typed into aC, else into oC
    const char16_t* typed;
    const char16_t* aC;
    const char16_t* oC;
    const char16_t* skup;
  };
  // When a new bound falls in the other class, the opposite box jumps to the end of that class.
  // For example, omega "c" against alfa "0" resets alfa to "a", and alfa "3" against omega "z"
  // resets omega to "9". A refused entry restores the previous text.
  const Case cases[] = {
      {"digits, then a letter for omega", "0", "9", false, u"c", u"a", u"c", u"abc"},
      {"letters, then a digit for omega", "a", "z", false, u"5", u"0", u"5", u"012345"},
      {"letters, then a digit for alfa", "a", "z", true, u"3", u"3", u"9", u"3456789"},
      {"digits, then a letter for alfa", "0", "9", true, u"w", u"w", u"z", u"wxyz"},
      {"alfa after omega", "a", "c", true, u"x", u"x", u"c", u""},
      {"same class", "0", "5", false, u"7", u"0", u"7", u"01234567"},
      {"upper case refused", "a", "z", true, u"A", u"a", u"z", u"abcdefghijklmnopqrstuvwxyz"},
      {"accented letter refused", "a", "z", true, u"č", u"a", u"z", u"abcdefghijklmnopqrstuvwxyz"},
      {"empty text refused", "a", "z", false, u"", u"a", u"z", u"abcdefghijklmnopqrstuvwxyz"},
      {"punctuation refused", "0", "9", false, u".", u"0", u"9", u"0123456789"},
  };
  for (const Case& c : cases) {
    WriteIni(DefaultSection("alfa=" + c.alfa + "\r\nomega=" + c.omega + "\r\n"));
    Open();
    // Retype replaces the whole text of the chosen box, so exactly one bound changes in each case.
    Retype(c.inAlfa ? form->Controls().aC : form->Controls().oC, QString::fromUtf16(c.typed));
    EXPECT_EQ(Text(form->Controls().aC), QString::fromUtf16(c.aC)) << c.name;
    EXPECT_EQ(Text(form->Controls().oC), QString::fromUtf16(c.oC)) << c.name;
    EXPECT_EQ(form->Controls().Skup->text(), QString::fromUtf16(c.skup)) << c.name;
    // The settings hold the boxes' text as code-page bytes, which is the form they are saved in.
    EXPECT_EQ(form->CurrentSettings().alfa, ToCp1250(QString::fromUtf16(c.aC))) << c.name;
    EXPECT_EQ(form->CurrentSettings().omega, ToCp1250(QString::fromUtf16(c.oC))) << c.name;
    Close();
  }
}

TEST_F(FormTest, TheOperandsFollowANewAlphabet) {
  // Starts with the digit alphabet, so the digits typed next are valid.
  WriteIni(DefaultSection("alfa=0\r\nomega=9\r\n"));
  Open();
  Type(form->Controls().Combo1, QStringLiteral("123"));
  Type(form->Controls().Combo2, QStringLiteral("9"));
  // Resets the beep count so that only the refresh caused by the alphabet change is counted.
  platform.beeps = 0;

  // Omega "c" against alfa "0" resets alfa to "a", so the alphabet becomes abc and every digit in
  // the operands falls out.
  Retype(form->Controls().oC, QStringLiteral("c"));

  // Both operands lose all their characters, which gives one beep each (two in total), and Edit15
  // shows length 0.
  EXPECT_EQ(Text(form->Controls().Combo1), QString());
  EXPECT_EQ(Text(form->Controls().Combo2), QString());
  EXPECT_EQ(form->Controls().Edit15->text(), QStringLiteral("0"));
  EXPECT_EQ(platform.beeps, 2);

  Type(form->Controls().Combo1, QStringLiteral("abcd"));
  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("abc"));

  // Alfa "x" comes after omega "c", so the alphabet is empty and the filter clears Combo1.
  Retype(form->Controls().aC, QStringLiteral("x"));
  EXPECT_EQ(form->Controls().Skup->text(), QString());
  EXPECT_EQ(Text(form->Controls().Combo1), QString());
}

TEST_F(FormTest, PickingFromTheListOfABoxChangesTheAlphabet) {
  Open();
  // Arrow keys step through the box's item list, and a step counts as a change of the bound.
  QTest::keyClick(form->Controls().aC, Qt::Key_Down);  // from "a" to the next item
  EXPECT_EQ(Text(form->Controls().aC), QStringLiteral("b"));
  EXPECT_EQ(form->Controls().Skup->text(), QStringLiteral("bcdefghijklmnopqrstuvwxyz"));
  // Up from "z" in oC gives "y", so the alphabet ends one letter earlier.
  QTest::keyClick(form->Controls().oC, Qt::Key_Up);
  EXPECT_EQ(form->Controls().Skup->text(), QStringLiteral("bcdefghijklmnopqrstuvwxy"));
}

TEST_F(FormTest, TheAlphabetBoxesAreAsDesigned) {
  Open();
  for (QComboBox* box : {form->Controls().aC, form->Controls().oC}) {
    // There are 36 items: digits 0..9 at indices 0..9, then letters a..z at indices 10..35.
    ASSERT_EQ(box->count(), 36);
    EXPECT_EQ(box->itemText(0), QStringLiteral("0"));
    EXPECT_EQ(box->itemText(9), QStringLiteral("9"));
    EXPECT_EQ(box->itemText(10), QStringLiteral("a"));
    EXPECT_EQ(box->itemText(35), QStringLiteral("z"));
    // The edit field holds one character, and the box is reached by mouse, not by Tab.
    EXPECT_EQ(box->maxVisibleItems(), 14);
    EXPECT_EQ(box->lineEdit()->maxLength(), 1);
    EXPECT_FALSE(box->focusPolicy() & Qt::TabFocus);
  }
  EXPECT_EQ(form->Controls().aC->toolTip(), QStringLiteral("od..."));
  EXPECT_EQ(form->Controls().oC->toolTip(), QStringLiteral("do..."));
  EXPECT_TRUE(form->Controls().Skup->font().bold());
  EXPECT_EQ(form->Controls().Skup->palette().color(QPalette::WindowText), QColor(0, 0, 128));
}

// ---------------------------------------------------------------------------------------------
// Options

TEST_F(FormTest, TheNotationSwitchRewritesTheOperandsButNotTheHistories) {
  // In compact notation an upper-case letter stands for its lower-case letter doubled, so "aBc"
  // means abbc and "AAa" means aaaaa.
  Open();
  Type(form->Controls().Combo1, QStringLiteral("aBc"));
  Type(form->Controls().Combo2, QStringLiteral("AAa"));
  form->InsertHistoryLine(form->Controls().Combo1, "E(cbba)=aBc");
  ASSERT_TRUE(form->Controls().aAA1->isChecked());

  // Switching the notation off rewrites each operand in expanded form. The history lines stay as
  // they are.
  form->Controls().aAA1->trigger();

  EXPECT_FALSE(form->Controls().aAA1->isChecked());
  EXPECT_FALSE(form->CurrentSettings().aa);
  // The expanded forms are shown, and Edit15 keeps length 4, because the word's length does not
  // depend on its notation.
  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("abbc"));
  EXPECT_EQ(Text(form->Controls().Combo2), QStringLiteral("aaaaa"));
  EXPECT_EQ(form->Controls().Edit15->text(), QStringLiteral("4"));
  EXPECT_EQ(form->Controls().Combo1->itemText(0), QStringLiteral("E(cbba)=aBc"));

  // Switching back on compacts each pair of equal letters from the left, so aaaaa becomes "AAa"
  // again.
  form->Controls().aAA1->trigger();

  EXPECT_TRUE(form->Controls().aAA1->isChecked());
  // The round trip gives back the typed texts without dropping any letter, which is why no beep
  // sounds.
  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("aBc"));
  EXPECT_EQ(Text(form->Controls().Combo2), QStringLiteral("AAa"));
  EXPECT_EQ(form->Controls().Combo1->itemText(0), QStringLiteral("E(cbba)=aBc"));
  EXPECT_EQ(platform.beeps, 0);
}

TEST_F(FormTest, TheOtherTwoOptionsToggleOnlyTheirFlags) {
  Open();
  Type(form->Controls().Combo1, QStringLiteral("aBc"));
  // The shortening and history flags change only their settings: aa stays on and the operand is
  // not rewritten.
  form->Controls().Automatskoskraivanje1->trigger();
  form->Controls().Pisanjepovijesti1->trigger();
  EXPECT_FALSE(form->CurrentSettings().skrati);
  EXPECT_FALSE(form->CurrentSettings().history);
  EXPECT_TRUE(form->CurrentSettings().aa);
  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("aBc"));
  form->Controls().Pisanjepovijesti1->trigger();
  EXPECT_TRUE(form->CurrentSettings().history);
  EXPECT_TRUE(form->Controls().Pisanjepovijesti1->isChecked());
}

}  // namespace
}  // namespace trel
