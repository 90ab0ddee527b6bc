/*
 * Tests of the window's function library: adding, picking and deleting named definitions,
 * evaluating the picked one on funed1 and funed2 into the focused operand, and reading and writing
 * names.txt and funcs.txt. FunctionsTest works the window through its controls as the user does,
 * then reads back the list, the log, the operand boxes with their history, and the recording
 * platform's errors and questions. Each test writes the files, and the settings where they matter,
 * before Open, because the window reads them when it is made. It checks them after Close, when the
 * run ends.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <string>

#include "form_fixture.h"
#include "window/cp1250.h"

namespace trel {
namespace {

// Compact notation and automatic shortening off, so that results read as the engine gives them.
const std::string kPlainSettings = "[default]\r\naa=0\r\nskrati=0\r\n";

class FunctionsTest : public FormTest {
 protected:
  // The name is kept as typed, so a repeated or padded name becomes its own entry. The click
  // clears both fields, as the first test shows.
  void AddFunction(const QString& name, const QString& definition) {
    form->Controls().Edit2->setText(name);
    form->Controls().Edit3->setText(definition);
    form->Controls().SpeedButton2->click();
  }
  // A click on the item, as the user picks a function.
  void Select(int row) {
    // A mouse click at the item's centre goes through the list's own handling. So a click on the
    // row that is already selected still reaches the window, unlike a row set from code.
    QListWidget* list = form->Controls().ListBox1;
    const QRect item = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
  }
  // "Izračunaj", and its result applied.
  void Evaluate() {
    // The click only starts the command. Without the wait, the checks would read the operand
    // before the result is applied.
    form->Controls().Button2->click();
    WaitForCommand();
  }
  // Reads the names as the list shows them, in list order.
  QStringList Listed() const {
    QStringList names;
    for (int i = 0; i < form->Controls().ListBox1->count(); ++i)
      names << form->Controls().ListBox1->item(i)->text();
    return names;
  }
  // The history lines of one operand box, top item first.
  QStringList History(QComboBox* combo) const {
    QStringList lines;
    for (int i = 0; i < combo->count(); ++i) lines << combo->itemText(i);
    return lines;
  }
};

// A duplicate name, a name with spaces and a non-ASCII letter, and an empty definition are all
// accepted.
TEST_F(FunctionsTest, AddSelectAndDeleteKeepNamesAndDefinitionsInStep) {
  Open();
  AddFunction(QStringLiteral("f"), QStringLiteral("e(1)"));
  AddFunction(QStringLiteral("f"), QStringLiteral(".(1,2)"));
  AddFunction(QStringLiteral(" č "), QStringLiteral(""));
  EXPECT_EQ(Listed(), (QStringList{"f", "f", " č "}));
  EXPECT_EQ(form->Controls().Edit2->text(), QString());
  EXPECT_EQ(form->Controls().Edit3->text(), QString());
  EXPECT_EQ(form->SelectedFunction(), -1);

  Select(1);
  EXPECT_EQ(form->Controls().defText->text(), QStringLiteral(".(1,2)"));
  Select(0);
  EXPECT_EQ(form->Controls().defText->text(), QStringLiteral("e(1)"));
  // Picking the selected function again reloads its definition, dropping whatever was typed over
  // it.
  form->Controls().defText->setText(QStringLiteral("typed over"));
  Select(0);  // the selected function clicked again
  EXPECT_EQ(form->Controls().defText->text(), QStringLiteral("e(1)"));

  // One queued Cancel: the first delete is declined and the list keeps its three entries.
  platform.answers.push_back(Platform::Button::Cancel);
  form->Controls().SpeedButton1->click();
  EXPECT_EQ(Listed().size(), 3);
  ASSERT_EQ(platform.questions.size(), 1u);
  EXPECT_EQ(platform.questions[0].text, QStringLiteral("Izbrisati funkciju?"));
  EXPECT_EQ(platform.questions[0].caption, QStringLiteral("Zaista?"));
  EXPECT_EQ(platform.questions[0].buttons, Platform::Buttons::OkCancel);

  form->Controls().SpeedButton1->click();  // OK
  // Row 0 was the first "f" with e(1). Both go together, leaving the second "f" paired with
  // .(1,2).
  EXPECT_EQ(Listed(), (QStringList{"f", " č "}));
  EXPECT_EQ(form->Controls().defText->text(), QString());
  EXPECT_EQ(form->SelectedFunction(), -1);
  EXPECT_EQ(form->Functions().DefinitionList(), (std::vector<std::string>{".(1,2)", ""}));

  // Nothing selected: the toolkit's list error, and nothing changes.
  form->Controls().SpeedButton1->click();
  ASSERT_EQ(platform.errors.size(), 1u);
  EXPECT_EQ(platform.errors[0], QStringLiteral("List index out of bounds (-1)"));
  EXPECT_EQ(Listed().size(), 2);

  // Functions of one run are there, in order and paired, in the next; the files are exactly
  // the entries with CR LF after each, in code page 1250.
  Close();
  // The č is written as the single byte 0xE8. The empty definition still takes a line of its own,
  // a bare CR LF.
  EXPECT_EQ(ReadFile("names.txt"), "f\r\n \xE8 \r\n");
  EXPECT_EQ(ReadFile("funcs.txt"), ".(1,2)\r\n\r\n");
  Open();
  EXPECT_EQ(Listed(), (QStringList{"f", " č "}));
  Select(0);
  EXPECT_EQ(form->Controls().defText->text(), QStringLiteral(".(1,2)"));
}

TEST_F(FunctionsTest, EvaluationLogsEveryStepAndWritesTheActiveOperand) {
  WriteIni(kPlainSettings);
  WriteFile("names.txt", "obrat\r\n");
  WriteFile("funcs.txt", "e(.(1,2))\r\n");
  Open();
  // The focused box is the active operand, the one the result is written to.
  Focus(form->Controls().Combo2);
  form->Controls().funed1->setText(QStringLiteral("abc"));
  form->Controls().funed2->setText(QStringLiteral("de"));

  // With no function picked, the message comes as a question, not an error, and the log gets
  // nothing.
  Evaluate();  // nothing selected
  ASSERT_EQ(platform.questions.size(), 1u);
  EXPECT_EQ(platform.questions[0].text, QStringLiteral("Nije odabrana nijedna funkcija!"));
  EXPECT_EQ(platform.questions[0].caption, QStringLiteral("Greška"));
  EXPECT_EQ(form->Controls().LogMemo->toPlainText(), QStringLiteral("debug window"));

  Select(0);
  Evaluate();
  // One log line per step: the two arguments joined as abcde, then that word reversed.
  EXPECT_EQ(form->Controls().LogMemo->toPlainText(),
            QStringLiteral("debug window\n(e(abcde)\n(edcba"));
  EXPECT_EQ(Text(form->Controls().Combo2), QStringLiteral("edcba"));
  EXPECT_EQ(History(form->Controls().Combo2), QStringList{QStringLiteral("obrat(abc, de)=edcba")});
  EXPECT_EQ(form->Controls().Edit18->text(),
            QStringLiteral("5"));  // the panel follows the new word
  EXPECT_EQ(Text(form->Controls().Combo1), QString());

  // History writing off: the result still arrives, no line is added.
  form->Controls().Pisanjepovijesti1->trigger();
  form->Controls().funed1->setText(QStringLiteral("x"));
  Evaluate();
  EXPECT_EQ(Text(form->Controls().Combo2), QStringLiteral("edx"));
  EXPECT_EQ(History(form->Controls().Combo2).size(), 1);
}

// Long log lines are shown by their ends, as long history lines are; the result stays whole.
TEST_F(FunctionsTest, LongLogLinesAreShownShortened) {
  WriteIni(kPlainSettings);
  WriteFile("names.txt", "obrat\r\n");
  WriteFile("funcs.txt", "e(.(1,2))\r\n");
  Open();
  Focus(form->Controls().Combo2);
  // The joined step is 3+302+3 = 308 characters. Shown shortened, it is its first 159 characters,
  // an ellipsis, then its last 80.
  const QString first = QStringLiteral("xy") + QString(300, QLatin1Char('a'));
  form->Controls().funed1->setText(first);
  form->Controls().funed2->setText(QStringLiteral("de"));
  Select(0);
  Evaluate();
  const QString joined = QStringLiteral("(e(") + first + QStringLiteral("de)");
  const QString reversed = QStringLiteral("(ed") + QString(300, QLatin1Char('a')) + "yx";
  EXPECT_EQ(form->Controls().LogMemo->toPlainText(),
            QStringLiteral("debug window\n") + joined.left(159) + QChar(0x2026) + joined.right(80) +
                "\n" + reversed.left(159) + QChar(0x2026) + reversed.right(80));
  // The operand gets all 304 letters: the reversed word without the log's leading bracket.
  EXPECT_EQ(Text(form->Controls().Combo2), reversed.mid(1));
}

TEST_F(FunctionsTest, AFailingCallKeepsEarlierLogLinesAndChangesNoOperand) {
  WriteIni(kPlainSettings);
  WriteFile("names.txt", "bad\r\n");
  WriteFile("funcs.txt", "s(e(1),2)\r\n");
  Open();
  Type(form->Controls().Combo1, QStringLiteral("xy"));
  // Read before the failing run, so that the last check proves the measure was not recomputed.
  const QString measure = form->Controls().Edit15->text();
  form->Controls().funed1->setText(QStringLiteral("abc"));
  Select(0);
  Evaluate();
  ASSERT_EQ(platform.errors.size(), 1u);
  EXPECT_EQ(platform.errors[0], QStringLiteral("Range check error."));
  // The line logged before the failure stays. funed2 is empty, so the second argument shows as
  // nothing.
  EXPECT_EQ(form->Controls().LogMemo->toPlainText(), QStringLiteral("debug window\n(s(cba,)"));
  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("xy"));
  // No history line for a failed call.
  EXPECT_EQ(form->Controls().Combo1->count(), 0);
  EXPECT_EQ(form->Controls().Edit15->text(), measure);
}

TEST_F(FunctionsTest, ResultCharactersOutsideTheAlphabetAreDroppedFromTheOperandOnly) {
  WriteIni(kPlainSettings);
  WriteFile("names.txt", "open\r\n");
  // An unclosed bracket: the definition is read as written.
  WriteFile("funcs.txt", "e(1\r\n");
  Open();
  form->Controls().funed1->setText(QStringLiteral("abc"));
  Select(0);
  Evaluate();
  // The bracket is outside the alphabet, so the operand drops it, with one beep. The history line
  // keeps the whole result.
  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("eabc"));
  EXPECT_EQ(History(form->Controls().Combo1), QStringList{QStringLiteral("open(abc)=e(abc")});
  EXPECT_EQ(platform.beeps, 1);
}

TEST_F(FunctionsTest, FileTroubleAtStartIsReportedAndLosesNoFunction) {
  // Unequal files: padded in step, reported once.
  WriteFile("names.txt", "a\r\nb\r\nc\r\n");
  // Three names and one definition: the definitions are padded with empty ones to three, and one
  // question names funcs.txt.
  WriteFile("funcs.txt", "e(1)\r\n");
  Open();
  ASSERT_EQ(platform.questions.size(), 1u);
  EXPECT_TRUE(platform.questions[0].text.contains(QStringLiteral("funcs.txt")));
  EXPECT_EQ(form->Functions().DefinitionList(), (std::vector<std::string>{"e(1)", "", ""}));
  Close();
  EXPECT_EQ(ReadFile("funcs.txt"), "e(1)\r\n\r\n\r\n");

  // A names.txt that cannot be read: reported, the start-up goes on (the settings are read and
  // written), and neither file is written over at the end.
  QDir(dir.path()).remove(QStringLiteral("names.txt"));
  // A folder under the file's name makes names.txt unreadable while it still exists.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("names.txt")));
  platform.errors.clear();
  platform.questions.clear();
  Open();
  ASSERT_FALSE(platform.errors.empty());
  EXPECT_EQ(platform.errors[0], QStringLiteral("Cannot open file names.txt."));
  // The default alphabet is in place, so start-up went on after the error.
  EXPECT_EQ(form->Controls().Skup->text(), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
  AddFunction(QStringLiteral("new"), QStringLiteral("e(1)"));
  Close();
  // The function added in this run is not saved; funcs.txt keeps the padded content of the first
  // run.
  EXPECT_EQ(ReadFile("funcs.txt"), "e(1)\r\n\r\n\r\n");
  EXPECT_NE(ReadIni().find("runnr=2"), std::string::npos);
}

TEST_F(FunctionsTest, AnAdditionIsWrittenAtOnceAndAFileThatBecameUnreadableIsLeftAlone) {
  WriteFile("names.txt", "a\r\n");
  WriteFile("funcs.txt", "e(1)\r\n");
  Open();
  AddFunction(QStringLiteral("b"), QStringLiteral("d(1)"));
  // Both files already hold the addition before Close.
  EXPECT_EQ(ReadFile("names.txt"), "a\r\nb\r\n");
  EXPECT_EQ(ReadFile("funcs.txt"), "e(1)\r\nd(1)\r\n");
  // funcs.txt can no longer be read: with nothing left to save, it is not touched.
  QDir(dir.path()).remove(QStringLiteral("funcs.txt"));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("funcs.txt")));
  // Closing with funcs.txt now a folder gives no error and no failed save, and names.txt is left
  // as it was.
  Close();
  EXPECT_TRUE(platform.errors.empty());
  EXPECT_TRUE(platform.failedSaves.empty());
  EXPECT_EQ(ReadFile("names.txt"), "a\r\nb\r\n");
  EXPECT_NE(ReadIni(), "<missing>");
}

TEST_F(FunctionsTest, AByteZeroIsReportedOnceAtStartAndItsPairIsSavedAsRead) {
  using namespace std::string_literals;
  WriteFile("names.txt", "ob\0rat\r\nspoj\r\n"s);
  WriteFile("funcs.txt", "e(1)\r\n.(1,2)\0x\r\n"s);
  Open();
  ASSERT_EQ(platform.questions.size(), 1u);
  // Both places are reported together in one question.
  EXPECT_TRUE(
      platform.questions[0].text.contains(QStringLiteral("names.txt, redak 1; funcs.txt, redak 2")))
      << platform.questions[0].text.toStdString();
  EXPECT_TRUE(platform.errors.empty());
  // The name is shown only up to its byte zero.
  EXPECT_EQ(Listed(), (QStringList{QStringLiteral("ob"), QStringLiteral("spoj")}));
  AddFunction(QStringLiteral("novi"), QStringLiteral("d(1)"));
  Close();
  // Both files are written back with the byte zero where it was read, and the new entry after it.
  EXPECT_EQ(ReadFile("names.txt"), "ob\0rat\r\nspoj\r\nnovi\r\n"s);
  EXPECT_EQ(ReadFile("funcs.txt"), "e(1)\r\n.(1,2)\0x\r\nd(1)\r\n"s);
}

TEST_F(FunctionsTest, ASymlinkedNamesFileStaysALinkAndItsTargetGetsTheNewFunction) {
  const std::filesystem::path folder = Folder();
  std::filesystem::create_directory(folder / "real");
  std::filesystem::rename(folder / "names.txt", folder / "real" / "names.txt");
  // names.txt is a relative link into a subfolder.
  std::filesystem::create_symlink("real/names.txt", folder / "names.txt");
  Open();
  AddFunction(QStringLiteral("obrat"), QStringLiteral("e(1)"));
  Close();
  // Saving writes through the link: the link stays and its target gets the new name.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "names.txt"));
  EXPECT_EQ(ReadFile("real/names.txt"), "obrat\r\n");
  EXPECT_EQ(ReadFile("funcs.txt"), "e(1)\r\n");
}

TEST_F(FunctionsTest, TheFirstRunReportsTheMissingFileOnceAndCreatesBoth) {
  QDir(dir.path()).remove(QStringLiteral("names.txt"));
  QDir(dir.path()).remove(QStringLiteral("funcs.txt"));
  Open();
  // Only names.txt is reported, though funcs.txt is missing too.
  EXPECT_EQ(platform.errors, std::vector<QString>{QStringLiteral("Cannot open file names.txt.")});
  EXPECT_EQ(form->Controls().ListBox1->count(), 0);
  Close();
  // Close creates both files, empty, since the library is empty.
  EXPECT_EQ(ReadFile("names.txt"), "");
  EXPECT_EQ(ReadFile("funcs.txt"), "");
}

}  // namespace
}  // namespace trel
