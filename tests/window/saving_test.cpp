// Saving that loses nothing: changes written at once and merged between windows, a failed save
// that asks what to do, texts the files cannot hold refused, and the session kept between runs.
#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <fstream>
#include <string>

#include "form_fixture.h"
#include "functions/session.h"
#include "window/WordPicture.h"
#include "window/cp1250.h"

namespace trel {
namespace {

// Adds helpers that drive the window through its own controls and read back what it listed, noted
// in the status bar and wrote to disk, plus a second temporary folder for settings that must
// survive the library folder's removal.
class SavingTest : public FormTest {
 protected:
  // Fills both fields and clicks the add button, so the window takes the same path as a user's
  // click; a refused or doubtful text ends in a question to the platform rather than an addition.
  void AddFunction(TForm1& window, const QString& name, const QString& definition) {
    window.Controls().Edit2->setText(name);
    window.Controls().Edit3->setText(definition);
    window.Controls().SpeedButton2->click();
  }
  // The same addition made in the fixture's own window, the usual case; the overload above serves
  // the second window.
  void AddFunction(const QString& name, const QString& definition) {
    AddFunction(*form, name, definition);
  }
  // Names in list order, row 0 first, so comparing with a QStringList checks order as well as
  // content; an empty list gives an empty QStringList.
  static QStringList Listed(TForm1& window) {
    QStringList names;
    for (int i = 0; i < window.Controls().ListBox1->count(); ++i)
      names << window.Controls().ListBox1->item(i)->text();
    return names;
  }
  // The message as the bar shows it, which may be cut and end in an ellipsis when it does not fit.
  QString Note() const { return form->statusBar()->currentMessage(); }
  // The note whole: the bar's tooltip holds it when the bar shows it cut.
  QString WholeNote() const {
    // An empty tooltip means the note fitted, so the visible message is already whole.
    const QString tip = form->statusBar()->toolTip();
    return tip.isEmpty() ? Note() : tip;
  }

  // A second window on the same folder, as a second start of the program.
  std::unique_ptr<TForm1> OpenAnother(FakePlatform& itsPlatform) const {
    // A separate FakePlatform keeps each window's questions and errors apart, while the same
    // folder and ini path make both windows share the files; the caller owns the window, and
    // resetting it closes it.
    auto other = std::make_unique<TForm1>(itsPlatform, FormPaths{Folder(), IniPath()});
    other->show();
    return other;
  }
  // The watch on the files reports through the event loop.
  static bool WaitForList(TForm1& window, const QStringList& names) {
    // Polls for up to 5000 ms while processing events, since the other window learns of a file
    // change only when the loop runs; a timeout returns false so the calling EXPECT reports it.
    return QTest::qWaitFor([&] { return Listed(window) == names; }, 5000);
  }

  // The working folder gone, and the settings elsewhere, so that only the library fails.
  void OpenWithTheFolderGone() {
    // The ini goes into settingsDir, which the removal below leaves alone, so only the writes of
    // names.txt and funcs.txt can fail.
    Open(settingsDir.filePath(QStringLiteral("quor.ini")).toStdString());
    // Removed after Open, so the window loads normally and meets the failure only at its first
    // save.
    ASSERT_TRUE(QDir(dir.path()).removeRecursively());
  }
  std::string ReadIn(const QString& folder, const char* name) const {
    QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
    // A distinct marker keeps an absent file apart from an empty one.
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
  }

  // Lives as long as the test, so the ini written into it at Close can still be read afterwards.
  QTemporaryDir settingsDir;
};

// ---------------------------------------------------------------------------------------------
// Two windows on one folder

TEST_F(SavingTest, TwoWindowsKeepEachOthersFunctionsDeletionsAndSettings) {
  // Line i of names.txt pairs with line i of funcs.txt, each ended by CRLF; here one function, f0
  // = e(1).
  WriteFile("names.txt", "f0\r\n");
  WriteFile("funcs.txt", "e(1)\r\n");
  Open();
  FakePlatform otherPlatform;
  // Opened after the files are written, so both windows start with f0.
  std::unique_ptr<TForm1> b = OpenAnother(otherPlatform);

  AddFunction(QStringLiteral("f1"), QStringLiteral("e(e(1))"));
  EXPECT_TRUE(WaitForList(*b, {"f0", "f1"}));
  // A deletes f0 while B adds f2.
  form->Controls().ListBox1->setCurrentRow(0);
  form->Controls().SpeedButton1->click();
  AddFunction(*b, QStringLiteral("f2"), QStringLiteral(".(1,2)"));
  EXPECT_TRUE(WaitForList(*form, {"f1", "f2"}));
  EXPECT_EQ(Listed(*b), (QStringList{"f1", "f2"}));

  // A's alphabet and picture, then A ends before B.
  Retype(form->Controls().oC, QStringLiteral("h"));
  form->Controls().picture_->toggleViewAction()->trigger();
  // A closes first and B after it, yet the ini keeps A's omega and slika, and runnr=2 counts both
  // starts.
  Close();
  b.reset();

  EXPECT_EQ(ReadFile("names.txt"), "f1\r\nf2\r\n");
  EXPECT_EQ(ReadFile("funcs.txt"), "e(e(1))\r\n.(1,2)\r\n");
  const std::string ini = ReadIni();
  EXPECT_NE(ini.find("omega=h\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("slika=1\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("runnr=2\r\n"), std::string::npos) << ini;
  EXPECT_TRUE(platform.errors.empty());
  EXPECT_TRUE(otherPlatform.errors.empty());
}

// The selection and "Def:" follow the list when another window deletes functions: another
// function's deletion keeps them, the selected one's deletion clears both.
TEST_F(SavingTest, TheSelectionAndItsDefinitionFollowDeletionsInAnotherWindow) {
  WriteFile("names.txt", "f0\r\nf1\r\nf2\r\n");
  WriteFile("funcs.txt", "e(1)\r\nd(1)\r\n.(1,2)\r\n");
  Open();
  FakePlatform otherPlatform;
  std::unique_ptr<TForm1> b = OpenAnother(otherPlatform);
  const auto& a = form->Controls();
  // Row 1 is f1, so its definition d(1) fills the definition box.
  a.ListBox1->setCurrentRow(1);
  ASSERT_EQ(a.defText->text(), QStringLiteral("d(1)"));

  // B deletes f0, a row above A's selection; A's selected index moves from 1 to 0 so it stays on
  // f1 and keeps d(1).
  b->Controls().ListBox1->setCurrentRow(0);
  b->Controls().SpeedButton1->click();
  ASSERT_TRUE(WaitForList(*form, {"f1", "f2"}));
  EXPECT_EQ(form->SelectedFunction(), 0);
  EXPECT_EQ(a.defText->text(), QStringLiteral("d(1)"));

  // B now deletes f1, the row A had selected, so A's selection becomes -1 and its definition
  // clears; Button2 then proves the selection is gone by asking "Nije odabrana nijedna funkcija!".
  b->Controls().ListBox1->setCurrentRow(0);
  b->Controls().SpeedButton1->click();
  ASSERT_TRUE(WaitForList(*form, {"f2"}));
  EXPECT_EQ(form->SelectedFunction(), -1);
  EXPECT_EQ(a.defText->text(), QString());
  a.Button2->click();
  ASSERT_EQ(platform.questions.size(), 1u);
  EXPECT_EQ(platform.questions[0].text, QStringLiteral("Nije odabrana nijedna funkcija!"));
}

// ---------------------------------------------------------------------------------------------
// A save that fails

TEST_F(SavingTest, AChangeThatCannotBeWrittenIsKeptAndSaidInTheStatusBar) {
  // The function is added to the list although its save fails, and the status bar appears to say
  // the change is still unsaved.
  OpenWithTheFolderGone();
  AddFunction(QStringLiteral("f"), QStringLiteral("e(1)"));
  EXPECT_EQ(Listed(*form), QStringList{"f"});
  EXPECT_TRUE(form->statusBar()->isVisible());
  // The note joins the library's English error to the Croatian cause, the missing folder.
  EXPECT_TRUE(
      WholeNote().startsWith(QStringLiteral("Promjena korisničkih funkcija još nije "
                                            "spremljena: Cannot create file names.txt.")))
      << WholeNote().toStdString();
  EXPECT_TRUE(WholeNote().contains(QStringLiteral("ne postoji"))) << WholeNote().toStdString();
}

// The note is true only while the change is unsaved: the next save that succeeds takes it away.
// While it shows, nothing runs, so neither the progress nor "Prekini" is there; a note too long
// for the bar ends in an ellipsis, whole in the tooltip and the log.
TEST_F(SavingTest, TheUnsavedNoteShowsNoProgressAndGoesOnceSaved) {
  OpenWithTheFolderGone();
  // A fixed width decides where the bar cuts the long note, so the ellipsis checks below have a
  // known outcome.
  form->resize(800, 600);
  AddFunction(QStringLiteral("f"), QStringLiteral("e(1)"));
  // The last log line holds the whole note, uncut.
  const QString whole = form->Controls().LogMemo->toPlainText().section(QLatin1Char('\n'), -1);
  ASSERT_TRUE(whole.startsWith(QStringLiteral("Promjena korisničkih funkcija još nije spremljena")))
      << whole.toStdString();
  EXPECT_TRUE(form->statusBar()->isVisible());
  // U+2026 marks the cut; chopping it off leaves a prefix that must match the whole note's start.
  EXPECT_TRUE(Note().endsWith(QChar(0x2026))) << Note().toStdString();
  EXPECT_TRUE(whole.startsWith(Note().chopped(1)));
  EXPECT_EQ(form->statusBar()->toolTip(), whole);
  EXPECT_FALSE(form->Controls().ProgressBar1->isVisible());
  EXPECT_FALSE(form->Controls().Prekini1->isVisible());

  // With the folder made again, the next addition saves both f, kept in memory since its failed
  // save, and g, and the note and bar disappear.
  ASSERT_TRUE(QDir().mkpath(dir.path()));
  AddFunction(QStringLiteral("g"), QStringLiteral("d(1)"));
  EXPECT_EQ(Note(), QString());
  EXPECT_FALSE(form->statusBar()->isVisible());
  EXPECT_EQ(ReadFile("names.txt"), "f\r\ng\r\n");
}

TEST_F(SavingTest, RetryAfterTheCauseIsGoneSavesEverything) {
  OpenWithTheFolderGone();
  AddFunction(QStringLiteral("f"), QStringLiteral("e(1)"));
  // Each failed save at close takes the next queued choice; two Retry answers cover the two
  // askings.
  platform.saveChoices = {Platform::SaveChoice::Retry, Platform::SaveChoice::Retry};
  int asked = 0;
  // The first retry meets the same trouble; before the second the user makes the folder again.
  platform.whileAsked = [&] {
    if (++asked == 2) {
      ASSERT_TRUE(QDir().mkpath(dir.path()));
    }
  };
  Close();
  ASSERT_EQ(platform.failedSaves.size(), 2u);
  const QString text = platform.failedSaves[0].text;
  EXPECT_TRUE(text.startsWith(
      QStringLiteral("Cannot create file names.txt.\nMapa %1 ne postoji.").arg(dir.path())))
      << text.toStdString();
  EXPECT_EQ(platform.failedSaves[0].caption, QStringLiteral("Trel kalkulator"));
  EXPECT_EQ(ReadFile("names.txt"), "f\r\n");
  EXPECT_EQ(ReadFile("funcs.txt"), "e(1)\r\n");
  // The settings live elsewhere and were written all the same.
  EXPECT_NE(ReadIn(settingsDir.path(), "quor.ini").find("runnr=1"), std::string::npos);
}

TEST_F(SavingTest, SaveElsewhereWritesThePairIntoThePickedFolder) {
  OpenWithTheFolderGone();
  AddFunction(QStringLiteral("f"), QStringLiteral("e(1)"));
  QTemporaryDir elsewhere;
  // The first dialog is cancelled, which asks again; the second picks a folder.
  platform.saveChoices = {Platform::SaveChoice::SaveElsewhere, Platform::SaveChoice::SaveElsewhere};
  // The first folder answer is empty, taken as the dialog cancelled, which brings the failed-save
  // question back; the second answer is the folder to write into.
  platform.folders = {QString(), elsewhere.path()};
  Close();
  EXPECT_EQ(platform.failedSaves.size(), 2u);
  EXPECT_EQ(platform.folderDialogs.size(), 2u);
  EXPECT_EQ(ReadIn(elsewhere.path(), "names.txt"), "f\r\n");
  EXPECT_EQ(ReadIn(elsewhere.path(), "funcs.txt"), "e(1)\r\n");
}

TEST_F(SavingTest, CloseWithoutSavingIsConfirmedOnceMore) {
  OpenWithTheFolderGone();
  AddFunction(QStringLiteral("f"), QStringLiteral("e(1)"));
  platform.saveChoices = {Platform::SaveChoice::CloseWithoutSaving,
                          Platform::SaveChoice::CloseWithoutSaving};
  // The first confirmation, No, returns to the failed-save question; the second, Yes, closes
  // without writing, so the folder is still absent afterwards.
  platform.answers = {Platform::Button::No, Platform::Button::Yes};
  Close();
  EXPECT_EQ(platform.failedSaves.size(), 2u);  // "No" to the confirmation asks again
  ASSERT_EQ(platform.questions.size(), 2u);
  EXPECT_EQ(platform.questions[0].buttons, Platform::Buttons::YesNo);
  EXPECT_TRUE(platform.questions[0].text.contains(QStringLiteral("Zatvoriti bez spremanja?")));
  EXPECT_FALSE(QDir(dir.path()).exists());
}

TEST_F(SavingTest, TheWindowStaysOpenUntilTheUserChooses) {
  OpenWithTheFolderGone();
  AddFunction(QStringLiteral("f"), QStringLiteral("e(1)"));
  // Back cancels the close: the window stays visible with its unsaved function, and the second
  // close, after the folder exists, saves without asking, so the count stays at one.
  platform.saveChoices = {Platform::SaveChoice::Back};
  form->close();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(Listed(*form), QStringList{"f"});

  ASSERT_TRUE(QDir().mkpath(dir.path()));
  form->close();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(ReadFile("names.txt"), "f\r\n");
  EXPECT_EQ(platform.failedSaves.size(), 1u);
  Close();  // saved already: nothing is asked again
  EXPECT_EQ(platform.failedSaves.size(), 1u);
}

TEST_F(SavingTest, SettingsThatCannotBeWrittenGoElsewhereAndTheLibraryIsSavedAnyway) {
  // A directory at the ini's path makes the settings unwritable while the library folder stays
  // writable.
  const std::filesystem::path blocked = Folder() / "blocked";
  std::filesystem::create_directories(blocked / "quor.ini");  // a folder where the file would go
  Open(blocked / "quor.ini");
  AddFunction(QStringLiteral("f"), QStringLiteral("e(1)"));
  Retype(form->Controls().oC, QStringLiteral("k"));
  QTemporaryDir elsewhere;
  // The single SaveElsewhere answer writes the settings into the picked folder; names.txt still
  // goes to the library folder, which had no trouble.
  platform.saveChoices = {Platform::SaveChoice::SaveElsewhere};
  platform.folders = {elsewhere.path()};
  Close();
  ASSERT_EQ(platform.failedSaves.size(), 1u);
  // The window's own language, not the library's English.
  EXPECT_TRUE(platform.failedSaves[0].text.startsWith(
      QStringLiteral("Datoteka %1 ne može se "
                     "zapisati.")
          .arg(QString::fromStdString((blocked / "quor.ini").string()))))
      << platform.failedSaves[0].text.toStdString();
  EXPECT_TRUE(platform.failedSaves[0].text.contains(QStringLiteral("Postavke nisu spremljene.")));
  EXPECT_EQ(ReadFile("names.txt"), "f\r\n");
  const std::string ini = ReadIn(elsewhere.path(), "quor.ini");
  EXPECT_NE(ini.find("omega=k\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("runnr=1\r\n"), std::string::npos) << ini;
}

// ---------------------------------------------------------------------------------------------
// Texts the files cannot hold

TEST_F(SavingTest, TextsTheFilesCannotHoldAreRefusedWithThePlace) {
  // Each case breaks one rule; places count characters from 1, so in "a\tb" the TAB is 2, in
  // "e(1)\nd(1)" the LF is 5, and in "e(😀1)" the emoji is 3, counted as one character.
  struct Case {
    QString name;
    QString definition;
    QString message;  // the start of the box's text
  };
  const Case cases[] = {
      {QStringLiteral("a\tb"), QStringLiteral("e(1)"),
       QStringLiteral("Ime funkcije sadrži TAB na mjestu 2;")},
      {QStringLiteral("f"), QStringLiteral("e(1)\nd(1)"),
       QStringLiteral("Definicija funkcije sadrži prijelom retka (LF) na mjestu 5;")},
      {QStringLiteral("f\r"), QStringLiteral("e(1)"),
       QStringLiteral("Ime funkcije sadrži prijelom retka (CR) na mjestu 2;")},
      {QStringLiteral("f"), QStringLiteral("e(\x01)"),
       QStringLiteral("Definicija funkcije sadrži kontrolni znak U+0001 na mjestu 3;")},
      {QStringLiteral("čaj Жук"), QStringLiteral("e(1)"),
       QStringLiteral("Ime funkcije sadrži znak „Ж“ (U+0416) na mjestu 5, kojeg nema u kodnoj "
                      "stranici 1250")},
      {QStringLiteral("f"), QStringLiteral("e(😀1)"),
       QStringLiteral("Definicija funkcije sadrži znak „😀“ (U+1F600) na mjestu 3,")},
      {QStringLiteral("f"), QString(1'000'001, QLatin1Char('a')),
       QStringLiteral("Definicija funkcije ima 1000001 znakova; najviše je 1000000.")},
  };
  Open();
  for (const Case& c : cases) {
    // Cleared per case, so a size of 1 shows that exactly one refusal box appeared for this case.
    platform.questions.clear();
    AddFunction(c.name, c.definition);
    ASSERT_EQ(platform.questions.size(), 1u) << c.message.toStdString();
    EXPECT_TRUE(platform.questions[0].text.startsWith(c.message))
        << platform.questions[0].text.toStdString();
    EXPECT_TRUE(platform.questions[0].text.endsWith(QStringLiteral("Funkcija nije dodana.")));
    EXPECT_EQ(form->Functions().Size(), 0);
    // Nothing typed is lost: the fields keep the text for the user to mend.
    EXPECT_EQ(form->Controls().Edit2->text(), c.name);
    EXPECT_EQ(form->Controls().Edit3->text(), c.definition);
  }
  // No refused text reached the file.
  EXPECT_EQ(ReadFile("names.txt"), "");
}

TEST_F(SavingTest, ALongDefinitionIsKeptWhole) {
  // "e(" + 100,000 letters + ")" makes 100,003 characters; the file adds CRLF for 100,005 bytes,
  // so nothing is cut.
  const QString definition = QStringLiteral("e(") + QString(100'000, QLatin1Char('a')) + ')';
  Open();
  AddFunction(QStringLiteral("dug"), definition);
  ASSERT_EQ(form->Functions().Size(), 1);
  EXPECT_EQ(form->Functions().Definition(0).size(), 100'003u);
  EXPECT_EQ(ReadFile("funcs.txt").size(), 100'005u);
}

TEST_F(SavingTest, ADoubtfulDefinitionIsAddedOnlyWhenTheUserAgrees) {
  struct Case {
    QString definition;
    QString warning;
  };
  // Places count from 1: in "e(d(1)" the unmatched "(" is at 2, and in "e(1))" the extra ")" is at
  // 5.
  const Case cases[] = {
      {QStringLiteral("e(d(1)"), QStringLiteral("Zagrada „(“ na mjestu 2 nije zatvorena.")},
      {QStringLiteral("e(1))"), QStringLiteral("Zagrada „)“ na mjestu 5 nema svoju „(“.")},
      {QStringLiteral("e(obrni(1))"), QStringLiteral("„obrni“ na mjestu 3 nije ime nijedne "
                                                     "operacije.")},
  };
  Open();
  int added = 0;
  for (const Case& c : cases) {
    // Each definition is answered No and then Yes, so the count grows by one per case, reaching 3
    // at the end, and the first one kept is "e(d(1)".
    for (const Platform::Button answer : {Platform::Button::No, Platform::Button::Yes}) {
      platform.questions.clear();
      platform.answers = {answer};
      AddFunction(QStringLiteral("f"), c.definition);
      ASSERT_EQ(platform.questions.size(), 1u) << c.warning.toStdString();
      EXPECT_EQ(platform.questions[0].text, c.warning + QStringLiteral(" Ipak dodati funkciju?"));
      EXPECT_EQ(platform.questions[0].buttons, Platform::Buttons::YesNo);
      if (answer == Platform::Button::Yes) ++added;
      EXPECT_EQ(form->Functions().Size(), added) << c.warning.toStdString();
    }
  }
  // Stored as typed: its meaning stays what the evaluator makes of it.
  EXPECT_EQ(form->Functions().Definition(0), "e(d(1)");
}

TEST_F(SavingTest, DroppedCharactersAreCountedInTheStatusBar) {
  struct Case {
    int digits;
    const char* noun;
  };
  // The noun follows the count as the cases show: 1, 21 and 101 take "znak"; 2, 4 and 22 take
  // "znaka"; 5, 11, 12, 25 and 111 take "znakova".
  const Case cases[] = {{1, "znak"},     {2, "znaka"},    {4, "znaka"},    {5, "znakova"},
                        {11, "znakova"}, {12, "znakova"}, {21, "znak"},    {22, "znaka"},
                        {25, "znakova"}, {101, "znak"},   {111, "znakova"}};
  Open();
  for (const Case& c : cases) {
    // The 7s lie outside the alphabet and are dropped, leaving "ab"; the note reports how many
    // were dropped.
    platform.clipboard = QStringLiteral("ab") + QString(c.digits, QLatin1Char('7'));
    Focus(form->Controls().Combo1);
    // Selecting all makes the paste replace the previous case's text rather than add to it.
    form->Controls().Combo1->lineEdit()->selectAll();
    form->Controls().Paste->trigger();
    EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("ab"));
    EXPECT_EQ(Note(), QStringLiteral("Izostavljeno %1 %2 izvan abecede")
                          .arg(c.digits)
                          .arg(QString::fromLatin1(c.noun)));
  }
  // Typing filters too: the "1" is dropped and noted alone.
  Type(form->Controls().Combo2, QStringLiteral("a1"));
  EXPECT_EQ(Note(), QStringLiteral("Izostavljeno 1 znak izvan abecede"));
}

// An alphabet change filters all three operands in one refresh; the note counts them all.
TEST_F(SavingTest, TheNoteCountsTheCharactersDroppedFromEveryOperand) {
  Open();
  Type(form->Controls().Combo1, QStringLiteral("zyx"));
  Type(form->Controls().Combo2, QStringLiteral("ewq"));
  Type(form->Controls().Combo3, QStringLiteral("abc"));
  // After this change z, y, x, w and q are dropped while a, b, c and e stay: 3 + 2 + 0 = 5,
  // reported in one note.
  Retype(form->Controls().oC, QStringLiteral("m"));
  EXPECT_EQ(Text(form->Controls().Combo1), QString());
  EXPECT_EQ(Text(form->Controls().Combo2), QStringLiteral("e"));
  EXPECT_EQ(Note(), QStringLiteral("Izostavljeno 5 znakova izvan abecede"));
}

// ---------------------------------------------------------------------------------------------
// The session

class SessionTest : public SavingTest {
 protected:
  void SetUp() override {
    SavingTest::SetUp();
    // The window's session files go under the fixture's own temporary state folder rather than the
    // user's.
    sessionFolder = QFile::encodeName(state.path()).toStdString();
  }
  std::filesystem::path TheFile() const {
    // The session file is found from the state folder and the weakly canonical library folder, so
    // the test looks where the window writes.
    return SessionFilePath(sessionFolder, std::filesystem::weakly_canonical(Folder()).string());
  }
  QTemporaryDir state;
};

TEST_F(SessionTest, ARestartBringsBackOperandsHistoriesArgumentsAndTheLog) {
  Open();
  Type(form->Controls().Combo1, QStringLiteral("abc"));
  // Each inserted line goes to the top: after both inserts "D(x)=y" is row 0 and "E(cba)=abc" row
  // 1.
  form->InsertHistoryLine(form->Controls().Combo1, "E(cba)=abc");
  form->InsertHistoryLine(form->Controls().Combo1, "D(x)=y");
  Type(form->Controls().Combo2, QStringLiteral("zz"));
  form->Controls().funed3->setText(QStringLiteral("čaj"));
  form->AppendLog(std::string("(abc)"));
  // The operand holding focus at close is saved and comes back as the active operand.
  Focus(form->Controls().Combo3);
  Type(form->Controls().Combo3, QStringLiteral("q"));
  Close();
  ASSERT_TRUE(std::filesystem::exists(TheFile()));

  Open();
  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("abc"));
  EXPECT_EQ(Text(form->Controls().Combo2), QStringLiteral("zz"));
  EXPECT_EQ(Text(form->Controls().Combo3), QStringLiteral("q"));
  ASSERT_EQ(form->Controls().Combo1->count(), 2);
  EXPECT_EQ(form->HistoryLine(form->Controls().Combo1, 0), "D(x)=y");
  EXPECT_EQ(form->HistoryLine(form->Controls().Combo1, 1), "E(cba)=abc");
  EXPECT_EQ(form->Controls().funed3->text(), QStringLiteral("čaj"));
  // The log comes back whole, its first line "debug window" followed by the appended "(abc)".
  EXPECT_EQ(form->Controls().LogMemo->toPlainText(), QStringLiteral("debug window\n(abc)"));
  EXPECT_EQ(form->ActiveOperand(), form->Controls().Combo3);
  EXPECT_EQ(form->Controls().Edit21->text(), QStringLiteral("1"));  // the measures follow
}

TEST_F(SessionTest, ADamagedSessionStartsAnEmptyWindowThatSaysSo) {
  Open();
  Type(form->Controls().Combo1, QStringLiteral("abc"));
  Close();
  const auto size = std::filesystem::file_size(TheFile());
  // Cutting the last 3 bytes leaves an incomplete file; the window starts empty and says so in the
  // log, not in an error box.
  std::filesystem::resize_file(TheFile(), size - 3);

  Open();
  EXPECT_EQ(Text(form->Controls().Combo1), QString());
  EXPECT_TRUE(form->Controls().LogMemo->toPlainText().contains(
      QStringLiteral("Spremljena sesija nije vraćena (datoteka je oštećena ili nepotpuna); "
                     "prozor počinje prazan.")))
      << form->Controls().LogMemo->toPlainText().toStdString();
  EXPECT_TRUE(platform.errors.empty());
}

TEST_F(SessionTest, PamtiSesijuOffForgetsTheSessionAndIsRemembered) {
  Open();
  EXPECT_TRUE(form->Controls().Pamtisesiju1->isChecked());
  Type(form->Controls().Combo1, QStringLiteral("abc"));
  Close();
  ASSERT_TRUE(std::filesystem::exists(TheFile()));
  // The session is kept by default, and the sesija key is written only once the user sets it.
  EXPECT_EQ(ReadIni().find("sesija"), std::string::npos);  // the key only once set

  Open();
  // Turning it off removes the file at once, Close does not write it again, and the ini records
  // sesija=0, so the next start keeps it off and starts with empty operands.
  form->Controls().Pamtisesiju1->trigger();
  EXPECT_FALSE(form->Controls().Pamtisesiju1->isChecked());
  EXPECT_FALSE(std::filesystem::exists(TheFile()));
  Close();
  EXPECT_FALSE(std::filesystem::exists(TheFile()));
  EXPECT_NE(ReadIni().find("sesija=0\r\n"), std::string::npos);

  Open();
  EXPECT_FALSE(form->Controls().Pamtisesiju1->isChecked());
  EXPECT_EQ(Text(form->Controls().Combo1), QString());
}

}  // namespace
}  // namespace trel
