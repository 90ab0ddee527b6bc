// Operands far longer than a text field can show: the field shows the two ends of the word, and
// every edit, copy, paste, drop, history line and measure works on the whole word.
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "command_fixture.h"
#include "engine/measures.h"
#include "functions/measure_list.h"
#include "window/OperandField.h"
#include "window/WordViewer.h"

#ifndef TRELC_PATH
#error "TRELC_PATH, the command-line calculator, comes from the build"
#endif

namespace trel {
namespace {

// Letters a..z from a fixed seed, with an upper-case letter (a doubled one in compact notation)
// every so often, so that the notation counts too.
std::string LongWord(std::size_t length, unsigned seed) {
  std::mt19937 rng(seed);
  std::string w(length, 'a');
  for (char& c : w) {
    const auto r = rng() % 30;
    c = r < 26 ? static_cast<char>('a' + r) : static_cast<char>('A' + rng() % 26);
  }
  return w;
}

class LongWordTest : public CommandTest {
 protected:
  QComboBox* Combo1() const { return form->Controls().Combo1; }
  QLineEdit* Field1() const { return Combo1()->lineEdit(); }
  OperandField& Word1() const { return form->Field(Combo1()); }

  // Measures of a long word arrive from the worker.
  void WaitForMeasures() const {
    const bool arrived = QTest::qWaitFor(
        [this] {
          const TForm1Ui& c = form->Controls();
          for (const QLineEdit* box : {c.Edit4, c.Edit5, c.Edit6, c.Edit13, c.Edit14, c.Edit15}) {
            if (box->text() == QStringLiteral("…")) return false;
          }
          return true;
        },
        60'000);
    ASSERT_TRUE(arrived) << "the measures did not arrive";
  }
  std::string Measures1() const {
    const TForm1Ui& c = form->Controls();
    QStringList parts;
    const char* names[] = {"HalfMinus", "HalfPlus", "AlternatingSum",
                           "EndSpan",   "EndClass", "ExpandedLength"};
    int k = 0;
    for (const QLineEdit* box : {c.Edit4, c.Edit5, c.Edit6, c.Edit13, c.Edit14, c.Edit15}) {
      parts << QString::fromLatin1(names[k++]) + QLatin1Char('=') + box->text();
    }
    return parts.join(QLatin1Char(' ')).toStdString();
  }
};

TEST_F(LongWordTest, TheFieldShowsTheEndsAndTheCountOfALongWord) {
  Open();
  const std::string word = LongWord(1'000'000, 1);
  form->SetOperandText(Combo1(), word);
  form->RefreshOperands();

  const QString shown = Field1()->text();
  EXPECT_LT(shown.size(), 100);
  EXPECT_TRUE(shown.startsWith(FromCp1250(word.substr(0, OperandField::kShownEnd))));
  EXPECT_TRUE(shown.endsWith(FromCp1250(word.substr(word.size() - OperandField::kShownEnd))));
  EXPECT_EQ(shown, FromCp1250(word.substr(0, OperandField::kShownEnd)) +
                       OperandField::Marker(word.size() - 2 * OperandField::kShownEnd) +
                       FromCp1250(word.substr(word.size() - OperandField::kShownEnd)));
  EXPECT_EQ(OperandField::Marker(9'999'992), QStringLiteral("…[9 999 992 slova]…"));
  EXPECT_EQ(form->OperandText(Combo1()), word);
  EXPECT_EQ(OperandField::Marker(21), QStringLiteral("…[21 slovo]…"));
  EXPECT_EQ(OperandField::Marker(11), QStringLiteral("…[11 slova]…"));
  // Up to the threshold a word is shown whole, as ever.
  const std::string whole = LongWord(OperandField::kWholeWordLength, 2);
  form->SetOperandText(Combo1(), whole);
  EXPECT_EQ(Field1()->text(), FromCp1250(whole));
}

TEST_F(LongWordTest, TypingAndDeletingAtEitherEndEditTheWholeWord) {
  Open();
  std::string word = LongWord(200'000, 3);
  form->SetOperandText(Combo1(), word);
  form->RefreshOperands();
  Focus(Combo1());

  QTest::keyClick(Field1(), Qt::Key_End);
  QTest::keyClicks(Field1(), QStringLiteral("xy"));
  word += "xy";
  EXPECT_EQ(form->OperandText(Combo1()), word);
  QTest::keyClick(Field1(), Qt::Key_Backspace);
  word.pop_back();
  EXPECT_EQ(form->OperandText(Combo1()), word);

  QTest::keyClick(Field1(), Qt::Key_Home);
  QTest::keyClick(Field1(), Qt::Key_Q);
  word.insert(word.begin(), 'q');
  EXPECT_EQ(form->OperandText(Combo1()), word);
  QTest::keyClick(Field1(), Qt::Key_Delete);
  word.erase(1, 1);
  EXPECT_EQ(form->OperandText(Combo1()), word);

  // Backspace just after the marker takes the last hidden letter; Delete just before it the
  // first one. The caret never rests inside the marker.
  const auto marker = static_cast<int>(Field1()->text().indexOf(QStringLiteral("…[")));
  const auto afterMarker = static_cast<int>(Field1()->text().indexOf(QStringLiteral("]…"))) + 2;
  Field1()->setCursorPosition(marker + 3);
  EXPECT_TRUE(Field1()->cursorPosition() == marker || Field1()->cursorPosition() == afterMarker);
  Field1()->setCursorPosition(afterMarker);
  const std::size_t tailStart =
      word.size() - static_cast<std::size_t>(Field1()->text().size() - afterMarker);
  QTest::keyClick(Field1(), Qt::Key_Backspace);
  word.erase(tailStart - 1, 1);
  EXPECT_EQ(form->OperandText(Combo1()), word);
  Field1()->setCursorPosition(marker);
  QTest::keyClick(Field1(), Qt::Key_Delete);
  word.erase(static_cast<std::size_t>(marker), 1);
  EXPECT_EQ(form->OperandText(Combo1()), word);
  QTest::keyClick(Field1(), Qt::Key_Z);
  word.insert(word.begin() + marker, 'z');
  EXPECT_EQ(form->OperandText(Combo1()), word);

  // A character outside the alphabet is dropped from the word, with the sound, as ever.
  platform.beeps = 0;
  QTest::keyClick(Field1(), Qt::Key_End);
  QTest::keyClick(Field1(), Qt::Key_1);
  EXPECT_EQ(form->OperandText(Combo1()), word);
  EXPECT_EQ(platform.beeps, 1);

  WaitForMeasures();
  EXPECT_EQ(form->Controls().Edit15->text().toStdString(), std::to_string(ExpandedLength(word)));
}

// An edit filters the letters it put in, wherever in the word they went; the caret then stands
// after the letters kept. A change of the alphabet still filters the whole word.
TEST_F(LongWordTest, EditsAreFilteredWhereTheyWentAndAnAlphabetChangeFiltersAll) {
  Open();
  std::string word = LongWord(300'000, 9);
  form->SetOperandText(Combo1(), word);
  form->RefreshOperands();
  Focus(Combo1());
  platform.beeps = 0;

  QTest::keyClick(Field1(), Qt::Key_Home);
  QGuiApplication::clipboard()->setText(QStringLiteral("1a2b"));
  QTest::keyClick(Combo1(), Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(Field1(), Qt::Key_X);
  word = "abx" + word;
  EXPECT_TRUE(form->OperandText(Combo1()) == word) << "the pasted or typed letters went wrong";
  QTest::keyClick(Field1(), Qt::Key_End);
  QTest::keyClicks(Field1(), QStringLiteral("c3"));
  word += "c";
  EXPECT_TRUE(form->OperandText(Combo1()) == word) << "the typed letters went wrong";
  EXPECT_EQ(platform.beeps, 2);
  EXPECT_TRUE(Field1()->text().startsWith(QStringLiteral("abx")));
  EXPECT_TRUE(Field1()->text().endsWith(FromCp1250(word.substr(word.size() - 5))));

  // An alphabet that ends at "m" drops letters all through the word.
  Retype(form->Controls().oC, QStringLiteral("m"));
  const std::string kept = FilterToAlphabet(word, WordSettings{"a", "m", true});
  ASSERT_LT(kept.size(), word.size());
  EXPECT_TRUE(form->OperandText(Combo1()) == kept) << "the word was not filtered whole";
  WaitForMeasures();
  EXPECT_EQ(form->Controls().Edit15->text().toStdString(), std::to_string(ExpandedLength(kept)));
}

TEST_F(LongWordTest, SelectingAllAndTypingReplacesTheWholeWord) {
  Open();
  form->SetOperandText(Combo1(), LongWord(500'000, 4));
  form->RefreshOperands();
  Focus(Combo1());

  QTest::keyClick(Field1(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(Field1(), QStringLiteral("ab"));

  EXPECT_EQ(form->OperandText(Combo1()), "ab");
  EXPECT_EQ(Text(Combo1()), QStringLiteral("ab"));
  EXPECT_EQ(form->Controls().Edit15->text(), QStringLiteral("2"));

  // Cut of a long word takes it all to the clipboard and leaves the operand empty.
  const std::string word = LongWord(300'000, 5);
  form->SetOperandText(Combo1(), word);
  form->RefreshOperands();
  Field1()->deselect();
  form->Controls().Cut1->trigger();
  EXPECT_EQ(ToCp1250(platform.clipboard), word);
  EXPECT_EQ(form->OperandText(Combo1()), "");
  EXPECT_EQ(form->Controls().Edit15->text(), QStringLiteral("0"));
}

TEST_F(LongWordTest, AMillionLettersPasteAndCopyBackByteForByte) {
  Open();
  const std::string word = LongWord(1'000'000, 6);
  Focus(Combo1());

  // The Edit menu, through the platform's clipboard.
  platform.clipboard = FromCp1250(word);
  form->Controls().Paste->trigger();
  EXPECT_EQ(form->OperandText(Combo1()), word);
  platform.clipboard.clear();
  form->Controls().Copy1->trigger();
  EXPECT_EQ(ToCp1250(platform.clipboard), word);

  // The keys, in the field: pasted in the middle of a short word, the whole word copied back.
  form->SetOperandText(Combo1(), "xy");
  form->RefreshOperands();
  Focus(Combo1());
  Field1()->setCursorPosition(1);
  QGuiApplication::clipboard()->setText(FromCp1250(word));
  QTest::keyClick(Combo1(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form->OperandText(Combo1()), "x" + word + "y");
  QTest::keyClick(Combo1(), Qt::Key_A, Qt::ControlModifier);
  platform.clipboard.clear();
  QTest::keyClick(Combo1(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ToCp1250(platform.clipboard), "x" + word + "y");
}

bool DropOn(QWidget* target) {
  QMimeData data;
  data.setData(QString::fromLatin1(kOperandMimeType), "1");
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(target, &enter);
  QDropEvent drop(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

TEST_F(LongWordTest, ADropExchangesOrCopiesALongWordWhole) {
  Open();
  const std::string word = LongWord(400'000, 7);
  form->SetOperandText(Combo1(), word);
  form->SetOperandText(form->Controls().Combo3, "xyz");
  form->RefreshOperands();
  Focus(Combo1());

  ASSERT_TRUE(DropOn(form->Controls().Combo3));
  EXPECT_EQ(form->OperandText(form->Controls().Combo3), word);
  EXPECT_EQ(form->OperandText(Combo1()), "xyz");
  EXPECT_EQ(Text(Combo1()), QStringLiteral("xyz"));

  Focus(form->Controls().Combo3);
  platform.ctrl = true;
  ASSERT_TRUE(DropOn(form->Controls().Panel2));
  EXPECT_EQ(form->OperandText(form->Controls().Combo2), word);
  EXPECT_EQ(form->OperandText(form->Controls().Combo3), word);
}

TEST_F(LongWordTest, HistoryLinesOfLongResultsAreShownShortAndPickedAndCopiedWhole) {
  OpenWith({.aa = false, .skrati = false, .history = true});
  const std::string word = LongWord(1'000'000, 8);
  const std::string lower = FilterToAlphabet(word, WordSettings{"a", "z", false});
  form->SetOperandText(Combo1(), lower);
  form->RefreshOperands();
  Focus(Combo1());
  Run("Eobrni1");

  const std::string reversed(lower.rbegin(), lower.rend());
  EXPECT_EQ(form->OperandText(Combo1()), reversed);
  ASSERT_EQ(Combo1()->count(), 1);
  EXPECT_EQ(form->HistoryLine(Combo1(), 0), "E(" + lower + ")=" + reversed);
  EXPECT_LE(Combo1()->itemText(0).size(), 240);

  form->SetOperandText(Combo1(), "");
  form->RefreshOperands();
  Combo1()->setCurrentIndex(0);
  emit Combo1()->activated(0);
  EXPECT_EQ(form->OperandText(Combo1()), reversed);
  EXPECT_EQ(form->HistoryLine(Combo1(), 0), reversed);
  EXPECT_LT(Text(Combo1()).size(), 10'000);

  form->Controls().Operand13->trigger();
  EXPECT_EQ(ToCp1250(platform.clipboard), reversed + "\r\n");
}

// The letters the slots and their histories hold, each word counted once however many hold it.
std::size_t HeldLetters(TForm1& form) {
  std::set<const Word*> words;
  std::size_t letters = 0;
  const auto hold = [&](const SharedWord& word) {
    if (word && words.insert(word.get()).second) letters += word->size();
  };
  for (QComboBox* combo :
       {form.Controls().Combo1, form.Controls().Combo2, form.Controls().Combo3}) {
    hold(form.OperandWord(combo));
    for (int i = 0; i < combo->count(); ++i) {
      const HistoryText line = form.HistoryEntry(combo, i);
      for (const HistoryPiece& piece : line.Pieces()) hold(piece.owner);
    }
  }
  return letters;
}

// A command on a long word leaves the argument and the result once each: the history line
// holds the words the operand held and holds now, not copies. Picking the line back leaves one
// word for both, and an edit afterwards changes the operand, never the line.
TEST_F(LongWordTest, AHistoryLineSharesItsWordsWithTheOperand) {
  OpenWith({.aa = false, .skrati = false, .history = true});
  const std::string word = FilterToAlphabet(LongWord(1'000'000, 12), WordSettings{"a", "z", false});
  form->SetOperandText(Combo1(), word);
  form->RefreshOperands();
  Focus(Combo1());
  const SharedWord argument = form->OperandWord(Combo1());
  Run("Eobrni1");

  const std::string reversed(word.rbegin(), word.rend());
  ASSERT_TRUE(form->OperandText(Combo1()) == reversed);
  ASSERT_EQ(Combo1()->count(), 1);
  const HistoryText line = form->HistoryEntry(Combo1(), 0);
  EXPECT_TRUE(line == "E(" + word + ")=" + reversed);
  std::set<const Word*> owners;
  for (const HistoryPiece& piece : line.Pieces()) owners.insert(piece.owner.get());
  EXPECT_TRUE(owners.contains(argument.get()));
  EXPECT_TRUE(owners.contains(form->OperandWord(Combo1()).get()));
  EXPECT_LE(HeldLetters(*form), 2 * word.size() + 100);

  Combo1()->setCurrentIndex(0);
  emit Combo1()->activated(0);
  EXPECT_TRUE(form->OperandText(Combo1()) == reversed);
  EXPECT_EQ(form->HistoryEntry(Combo1(), 0).Pieces().at(0).owner, form->OperandWord(Combo1()));
  EXPECT_LE(HeldLetters(*form), word.size() + 100);

  // A word the line shares is copied by the edit, which the line does not see.
  QTest::keyClick(Field1(), Qt::Key_End);
  QTest::keyClick(Field1(), Qt::Key_A);
  EXPECT_TRUE(form->OperandText(Combo1()) == reversed + "a");
  EXPECT_TRUE(form->HistoryLine(Combo1(), 0) == reversed);
}

// Typing into a long word that no one else holds changes it where it lies: the word of 10^8
// letters is not copied for a letter.
TEST_F(LongWordTest, TypingIntoAWordNoOneElseHoldsChangesItInPlace) {
  OpenWith({.aa = true, .skrati = false, .history = false});
  const std::string word = FilterToAlphabet(LongWord(1'000'000, 13), WordSettings{"a", "z", false});
  // As a paste leaves it: with room to grow.
  platform.clipboard = FromCp1250(word);
  Focus(Combo1());
  form->Controls().Paste->trigger();
  // The measures' worker holds the word while it reads it.
  WaitForMeasures();
  const Word* before = form->OperandWord(Combo1()).get();
  QTest::keyClick(Field1(), Qt::Key_End);
  QTest::keyClick(Field1(), Qt::Key_B);
  WaitForMeasures();
  QTest::keyClick(Field1(), Qt::Key_Home);
  QTest::keyClick(Field1(), Qt::Key_C);
  WaitForMeasures();
  EXPECT_TRUE(form->OperandText(Combo1()) == "c" + word + "b");
  EXPECT_EQ(form->OperandWord(Combo1()).get(), before);
}

// The same six values as trelc gives for the same word and settings.
TEST_F(LongWordTest, TheMeasuresOfALongWordAreTrelcs) {
  Open();
  const std::string word = LongWord(1'000'000, 9);
  form->SetOperandText(Combo1(), word);
  form->RefreshOperands();
  EXPECT_EQ(form->Controls().Edit15->text(), QStringLiteral("…")) << "being computed";
  WaitForMeasures();

  const QString input = dir.filePath(QStringLiteral("word.txt"));
  {
    std::ofstream out(input.toStdString(), std::ios::binary);
    out << word << '\n';
  }
  const std::string command =
      std::string(TRELC_PATH) + " --batch --measures < '" + input.toStdString() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  ASSERT_EQ(pclose(pipe), 0) << output;
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  // trelc adds the V value, which the panel does not show.
  const std::size_t v = output.find(" V=");
  EXPECT_EQ(Measures1(), output.substr(0, v));
  EXPECT_TRUE(platform.errors.empty());
}

TEST_F(LongWordTest, TheViewerOpensAtTheCaretFindsTextAndPaintsOnlyWhatItShows) {
  Open();
  std::string word = LongWord(2'000'000, 10);
  word.replace(1'500'000, 7, "qqzzqqz");
  form->SetOperandText(Combo1(), word);
  form->RefreshOperands();
  Focus(Combo1());
  QTest::keyClick(Field1(), Qt::Key_End);

  form->Controls().Pregledrijei1->trigger();
  auto* viewer = form->findChild<WordViewer*>();
  ASSERT_NE(viewer, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
  WordLines* lines = viewer->Lines();
  EXPECT_EQ(lines->MarkStart(), word.size() - 1) << "opened at the caret";
  EXPECT_GT(lines->FirstShownLetter(), word.size() - 100 * lines->LettersPerLine());
  EXPECT_EQ(lines->LettersPerLine() % 10, 0u);

  ASSERT_TRUE(viewer->Find(QStringLiteral("qqzzqqz")));
  EXPECT_EQ(lines->MarkStart(), word.find("qqzzqqz"));
  EXPECT_EQ(viewer->PositionBox()->value(), static_cast<int>(word.find("qqzzqqz")) + 1);
  EXPECT_LE(lines->FirstShownLetter(), lines->MarkStart());
  EXPECT_FALSE(viewer->Find(QStringLiteral("0")));

  viewer->PositionBox()->setValue(11);
  EXPECT_EQ(lines->MarkStart(), 10u);
  EXPECT_EQ(lines->FirstShownLetter(), 0u);

  // The viewer reads the operand: a change shows at once.
  form->SetOperandText(Combo1(), "abc");
  EXPECT_EQ(lines->Length(), 3u);
}

// ---------------------------------------------------------------------------------------------
// The limit: an edit that would pass it is refused whole and said; the operand keeps its word.

class LimitTest : public LongWordTest {
 protected:
  void SetUp() override {
    LongWordTest::SetUp();
    longestWord = 30;
  }
  QString Refusal(std::size_t wouldBe) const {
    return QStringLiteral(
               "Operand bi imao %1 slova, a najviše može imati %2. Izmjena nije "
               "unesena; operand je ostao kakav je bio.")
        .arg(wouldBe)
        .arg(longestWord);
  }
  // The box comes once the field has put its word back.
  std::vector<QString> Boxes() {
    QApplication::processEvents();
    std::vector<QString> texts;
    for (const auto& q : platform.questions) texts.push_back(q.text);
    platform.questions.clear();
    return texts;
  }
};

TEST_F(LimitTest, TypingPastingAndDroppingPastTheLimitAreRefusedWhole) {
  const std::string full(30, 'a');
  struct Case {
    const char* what;
    std::string before;
    std::function<void()> edit;
    std::string after;    // the word afterwards; the word before when refused
    std::size_t wouldBe;  // 0: accepted
  };
  const auto paste = [this](const char* text, bool whole) {
    return [this, text, whole] {
      platform.clipboard = QString::fromLatin1(text);
      if (whole) Field1()->selectAll();
      form->Controls().Paste->trigger();
    };
  };
  const Case cases[] = {
      {"a letter typed after a full word", full, [this] { QTest::keyClick(Field1(), Qt::Key_B); },
       full, 31},
      {"a paste after abc", "abc", paste("bbbbbbbbbbbbbbbbbbbbbbbbbbbb", false), "abc", 31},
      {"a paste that just fits", "abc", paste("bbbbbbbbbbbbbbbbbbbbbbbbbbb", false),
       "abc" + std::string(27, 'b'), 0},
      {"a paste over the whole word", full, paste("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", true),
       std::string(30, 'b'), 0},
      {"the paste key", "abc",
       [this] {
         // The paste key reads the clipboard as the toolkit does.
         QApplication::clipboard()->setText(QString(40, QLatin1Char('c')));
         QTest::keySequence(Field1(), QKeySequence::Paste);
       },
       "abc", 43},
      {"text dropped from another program", "abc",
       [this] {
         QMimeData data;
         data.setText(QString(28, QLatin1Char('d')));
         const QPoint at = Field1()->rect().center();
         QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(Field1(), &enter);
         QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(Field1(), &drop);
       },
       "abc", 31},
  };
  Open();
  for (const Case& c : cases) {
    form->SetOperandText(Combo1(), c.before);
    form->RefreshOperands();
    Focus(Combo1());
    QTest::keyClick(Field1(), Qt::Key_End);
    c.edit();
    EXPECT_EQ(form->OperandText(Combo1()), c.after) << c.what;
    EXPECT_EQ(Field1()->text(), FromCp1250(c.after)) << c.what;
    EXPECT_EQ(form->Controls().Edit15->text(), QString::number(c.after.size())) << c.what;
    const std::vector<QString> boxes = Boxes();
    if (c.wouldBe == 0) {
      EXPECT_TRUE(boxes.empty()) << c.what;
    } else {
      EXPECT_EQ(boxes, std::vector<QString>{Refusal(c.wouldBe)}) << c.what;
    }
  }
  EXPECT_TRUE(platform.errors.empty());
}

// A word the field shows shortened takes its edits through the marker's ends: the same refusal.
TEST_F(LimitTest, ALongWordTypedIntoAtItsEndIsRefusedTooAndStaysShortened) {
  longestWord = OperandField::kWholeWordLength + 100;
  Open();
  const std::string word = LongWord(longestWord, 9);
  form->SetOperandText(Combo1(), word);
  form->RefreshOperands();
  Focus(Combo1());
  QTest::keyClick(Field1(), Qt::Key_End);
  const QString shown = Field1()->text();
  QTest::keyClick(Field1(), Qt::Key_A);
  EXPECT_EQ(form->OperandText(Combo1()), word);
  EXPECT_EQ(Field1()->text(), shown);
  EXPECT_EQ(Boxes(), std::vector<QString>{Refusal(longestWord + 1)});
  // A letter fewer, and the same key goes in.
  QTest::keyClick(Field1(), Qt::Key_Backspace);
  QTest::keyClick(Field1(), Qt::Key_A);
  EXPECT_EQ(form->OperandText(Combo1()), word.substr(0, word.size() - 1) + "a");
  EXPECT_TRUE(Boxes().empty());
}

// In compact notation an operand may stand for more letters than the limit allows: turning
// "aa=A" off would expand it past the limit, so the switch is refused whole, with the box a
// result over the limit gets, and every operand and the notation stay as they were.
TEST_F(LimitTest, TurningCompactNotationOffPastTheLimitIsRefusedWhole) {
  Open();
  ASSERT_TRUE(form->CurrentSettings().aa);
  const std::string fits = std::string(15, 'A');  // 30 letters in full notation
  std::string over(16, 'A');
  over[0] = 'b';  // 31 letters
  form->SetOperandText(Combo1(), fits);
  form->SetOperandText(form->Controls().Combo2, over);
  form->RefreshOperands();

  form->Controls().aAA1->trigger();
  EXPECT_EQ(platform.errors,
            std::vector<QString>{QStringLiteral("Rezultat bi bio predug: više od 30 slova.")});
  EXPECT_TRUE(form->CurrentSettings().aa);
  EXPECT_TRUE(form->Controls().aAA1->isChecked());
  EXPECT_EQ(form->OperandText(Combo1()), fits);
  EXPECT_EQ(form->OperandText(form->Controls().Combo2), over);
  EXPECT_EQ(Field1()->text(), FromCp1250(fits));

  // One letter fewer, and the switch goes through for every operand.
  platform.errors.clear();
  form->SetOperandText(form->Controls().Combo2, std::string(15, 'A'));
  form->RefreshOperands();
  form->Controls().aAA1->trigger();
  EXPECT_TRUE(platform.errors.empty());
  EXPECT_FALSE(form->CurrentSettings().aa);
  EXPECT_FALSE(form->Controls().aAA1->isChecked());
  EXPECT_EQ(form->OperandText(Combo1()), std::string(30, 'a'));
  EXPECT_EQ(form->OperandText(form->Controls().Combo2), std::string(30, 'a'));
}

// A command computes in the notation of its start; a result that compact notation, turned off
// meanwhile, would expand past the limit changes nothing, its history line included.
TEST_F(LimitTest, AResultTooLongInTheNotationTurnedOnMeanwhileChangesNothing) {
  OpenWith({.aa = true, .skrati = false, .history = true});
  form->SetOperandText(Combo1(), std::string(8, 'A'));
  form->SetOperandText(form->Controls().Combo2, std::string(8, 'A'));
  form->SetOperandText(form->Controls().Combo3, "abc");
  form->RefreshOperands();
  // The result is applied from the event loop, so the switch comes first.
  form->findChild<QAction*>(QStringLiteral("Nadoveza1"))->trigger();
  form->Controls().aAA1->trigger();
  WaitForCommand();
  ASSERT_FALSE(form->CurrentSettings().aa);
  EXPECT_EQ(platform.errors,
            std::vector<QString>{QStringLiteral("Rezultat bi bio predug: više od 30 slova.")});
  EXPECT_EQ(form->OperandText(form->Controls().Combo3), "abc");
  EXPECT_EQ(form->Controls().Combo3->count(), 0);
  EXPECT_EQ(form->OperandText(Combo1()), std::string(16, 'a'));
}

// A session kept with a longer operand comes back cut to the limit, and the log says what was
// left out.
TEST_F(LimitTest, ASessionHoldingMoreIsReadUpToTheLimitAndSaysWhatItLeftOut) {
  QTemporaryDir state;
  sessionFolder = QFile::encodeName(state.path()).toStdString();
  longestWord = 100;
  Open();
  form->SetOperandText(form->Controls().Combo2, std::string(20, 'a') + std::string(25, 'b'));
  form->RefreshOperands();
  Close();

  longestWord = 20;
  Open();
  EXPECT_EQ(form->OperandText(form->Controls().Combo2), std::string(20, 'a'));
  EXPECT_TRUE(form->Controls().LogMemo->toPlainText().contains(
      QStringLiteral("Operand 2 iz spremljene sesije imao je 45 slova, više od najviše 20; "
                     "vraćeno je prvih 20, a izostavljeno zadnjih 25.")))
      << form->Controls().LogMemo->toPlainText().toStdString();
  EXPECT_EQ(form->Controls().Edit18->text(), QStringLiteral("20"));

  // What was read is kept as it is now: the next start finds nothing more to leave out.
  Close();
  Open();
  EXPECT_EQ(form->OperandText(form->Controls().Combo2), std::string(20, 'a'));
  EXPECT_EQ(form->Controls().LogMemo->toPlainText().count(QStringLiteral("iz spremljene sesije")),
            1);
}

// The status counts the word as N does; in compact notation the characters the positions count
// are given beside it.
TEST_F(LongWordTest, TheViewerGivesTheFullLengthAndCountsInCroatian) {
  struct Case {
    const char* word;
    const char* status;
  };
  const Case cases[] = {
      {"abc", "Duljina 3 slova; označeno od pozicije 1, 1 slovo."},
      {"Ab", "Duljina 3 slova (2 znaka u zapisu aa=A); označeno od pozicije 1, 1 slovo."},
      {"AAAAAAAAAAa",
       "Duljina 21 slovo (11 znakova u zapisu aa=A); označeno od pozicije 1, "
       "1 slovo."},
  };
  Open();
  for (const Case& c : cases) {
    form->SetOperandText(Combo1(), c.word);
    form->RefreshOperands();
    Focus(Combo1());
    QTest::keyClick(Field1(), Qt::Key_Home);
    form->Controls().Pregledrijei1->trigger();
    auto* viewer = form->findChild<WordViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->StatusLine()->text(), QString::fromUtf8(c.status)) << c.word;
    EXPECT_EQ(form->Controls().Edit15->text().toLongLong(), ExpandedLength(c.word));
    viewer->close();
  }
}

}  // namespace
}  // namespace trel
