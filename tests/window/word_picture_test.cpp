// "Slika riječi": its summary of long words, the panel's place in the window (closed unless
// opened, its state kept in quor.ini), following the active operand, hover and click.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <algorithm>
#include <random>
#include <string>

#include "command_fixture.h"
#include "engine/word.h"
#include "engine/word_shape.h"
#include "window/WordPicture.h"

namespace trel {
namespace {

// Every column against the letters that fall in it, for many widths: the path a long word is
// drawn with must reach each column's true lowest and highest letter and running sum.
TEST(WordPictureModel, ColumnsSummariseExactlyTheirLetters) {
  std::mt19937 rng(5);
  const WordSettings s{"a", "z", false};
  for (int n = 0; n < 300; ++n) {
    Word w(1 + rng() % 60, 'a');
    for (char& c : w) c = "abcdz"[rng() % 5];
    const std::size_t columns = 1 + rng() % (w.size() + 5);
    const WordPictureModel m = BuildWordPictureModel(w, s, columns, 1000);
    ASSERT_EQ(m.columns.size(), std::min(columns, w.size()));

    const std::vector<Measure> sums = RunningAlternatingSum(w);
    const std::vector<std::size_t> windows = RemovableWindows(w, s);
    std::vector<bool> inWindow(w.size(), false);
    for (std::size_t p : windows) std::fill_n(inWindow.begin() + (p - 1), 4, true);

    std::size_t k = 0;
    for (const PictureColumn& c : m.columns) {
      ASSERT_GT(c.letters, 0u) << w;
      const std::size_t end = k + c.letters;
      EXPECT_EQ(c.first, w[k]) << w;
      EXPECT_EQ(c.last, w[end - 1]) << w;
      EXPECT_EQ(c.low, *std::min_element(w.begin() + k, w.begin() + end)) << w;
      EXPECT_EQ(c.high, *std::max_element(w.begin() + k, w.begin() + end)) << w;
      EXPECT_EQ(c.sumFirst, sums[k]);
      EXPECT_EQ(c.sumLast, sums[end - 1]);
      EXPECT_EQ(c.sumLow, *std::min_element(sums.begin() + k, sums.begin() + end)) << w;
      EXPECT_EQ(c.sumHigh, *std::max_element(sums.begin() + k, sums.begin() + end)) << w;
      EXPECT_EQ(c.windowLetters, std::count(inWindow.begin() + k, inWindow.begin() + end, true))
          << w;
      k = end;
    }
    EXPECT_EQ(k, w.size());
    EXPECT_EQ(m.windowCount, windows.size());
    EXPECT_EQ(m.firstWindow, FirstRemovableWindow(w, s));
  }
}

TEST(WordPictureModel, PairsAreCountedAndDrawnOnlyWhileFew) {
  const WordSettings s;
  // acbac: the pairs 1-4 (a) and 2-5 (c).
  const WordPictureModel few = BuildWordPictureModel("acbac", s, 5, 2);
  EXPECT_EQ(few.pairCount, 2u);
  ASSERT_EQ(few.pairs.size(), 2u);
  EXPECT_EQ(few.pairs[0].pair, (EqualPair{1, 4}));
  EXPECT_EQ(few.pairs[0].value, 'a');
  EXPECT_EQ(few.pairs[1].pair, (EqualPair{2, 5}));

  const WordPictureModel many = BuildWordPictureModel("acbac", s, 5, 1);
  EXPECT_EQ(many.pairCount, 2u);
  EXPECT_TRUE(many.pairs.empty());
  EXPECT_EQ(many.firstPair, (EqualPair{1, 4}));
  EXPECT_EQ(many.firstPairValue, 'a');
}

TEST(WordPictureModel, DescriptionTellsLengthRangeAndWindows) {
  const WordSettings s;
  EXPECT_EQ(DescribeWordPicture(BuildWordPictureModel("", s, 10, 10)),
            QStringLiteral("Prazna riječ."));
  EXPECT_EQ(DescribeWordPicture(BuildWordPictureModel("acbabc", s, 10, 10)),
            QStringLiteral("Riječ duljine 6; vrijednosti slova od a (97) do c (99); uklonjivih "
                           "prozora: 2, prvi na poziciji 2; parova jednakih slova na neparnom "
                           "razmaku: 1."));
}

class WordPictureTest : public CommandTest {
 protected:
  WordPicturePanel* Panel() const { return form->findChild<WordPicturePanel*>(); }
  WordPicture* Picture() const { return Panel()->Picture(); }
  QAction* MenuItem() const { return Item("Slikarijei1"); }
  std::string Shown() const { return Picture()->FullWord(); }

  // The centre of letter p of the word the picture shows, halfway down.
  QPoint LetterPoint(std::size_t p) const {
    const PictureLayout layout =
        LayoutPicture(Picture()->fontMetrics(), Picture()->rect(), Picture()->FullWord().size());
    return {static_cast<int>(layout.LetterX(p)), Picture()->height() / 2};
  }
};

TEST_F(WordPictureTest, ClosedUntilOpenedAndNotWrittenUntilThen) {
  Open();
  ASSERT_NE(Panel(), nullptr);
  EXPECT_FALSE(Panel()->isVisible());
  EXPECT_FALSE(MenuItem()->isChecked());
  EXPECT_TRUE(form->Controls().Program1->actions().contains(MenuItem()));
  Close();
  EXPECT_EQ(ReadIni().find("slika"), std::string::npos) << ReadIni();
}

TEST_F(WordPictureTest, TheShortcutAndTheMenuOpenAndCloseItAndTheStateIsKept) {
  Open();
  Focus(form->Controls().Combo1);
  QTest::keyClick(form->Controls().Combo1->lineEdit(), Qt::Key_L, Qt::ControlModifier);
  EXPECT_TRUE(Panel()->isVisible());
  EXPECT_TRUE(MenuItem()->isChecked());
  EXPECT_EQ(Text(form->Controls().Combo1), QString());  // the key went to the panel, not the field
  form->close();  // as the window's close button does: the panel goes with it, still open
  Close();
  EXPECT_NE(ReadIni().find("slika=1"), std::string::npos) << ReadIni();

  Open();
  EXPECT_TRUE(Panel()->isVisible());
  Run("Slikarijei1");
  EXPECT_FALSE(Panel()->isVisible());
  Close();
  EXPECT_NE(ReadIni().find("slika=0"), std::string::npos) << ReadIni();
  EXPECT_TRUE(platform.errors.empty());
}

TEST_F(WordPictureTest, FollowsTheActiveOperandAndEveryChangeOfIt) {
  Open();
  SetOption(form->Controls().Automatskoskraivanje1, false);
  Type(form->Controls().Combo1, QStringLiteral("ab"));
  EXPECT_EQ(Shown(), "");  // a closed panel reads nothing
  Run("Slikarijei1");
  EXPECT_EQ(Shown(), "ab");

  Type(form->Controls().Combo1, QStringLiteral("ab"));
  EXPECT_EQ(Shown(), "abab");
  EXPECT_EQ(Picture()->Model().firstWindow, 1u);
  EXPECT_EQ(Picture()->accessibleName(), QStringLiteral("Slika riječi"));
  EXPECT_TRUE(Picture()->accessibleDescription().startsWith(QStringLiteral("Riječ duljine 4;")))
      << Picture()->accessibleDescription().toStdString();
  EXPECT_EQ(Panel()->InfoLine()->text(), Picture()->accessibleDescription());

  // Another slot, in compact notation: drawn in full notation.
  Focus(form->Controls().Combo2);
  Type(form->Controls().Combo2, QStringLiteral("aBc"));
  EXPECT_EQ(Shown(), "abbc");
  Focus(form->Controls().Combo1);
  EXPECT_EQ(Shown(), "abab");

  // A command's result, and a change of notation.
  Run("Eobrni1");
  EXPECT_EQ(Shown(), "baba");
  Focus(form->Controls().Combo2);
  Run("aAA1");
  EXPECT_EQ(Text(form->Controls().Combo2), QStringLiteral("abbc"));
  EXPECT_EQ(Shown(), "abbc");
  Type(form->Controls().Combo2, QStringLiteral("X"));  // outside the alphabet with the flag off
  EXPECT_EQ(Shown(), "abbc");
  Retype(form->Controls().Combo2, QString());
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(Picture()->accessibleDescription(), QStringLiteral("Prazna riječ."));
}

TEST_F(WordPictureTest, HoverTellsTheLetterAndAClickSelectsItInTheField) {
  Open();
  Run("Slikarijei1");
  Type(form->Controls().Combo1, QStringLiteral("aBcd"));  // abbcd in full notation
  Focus(form->Controls().Combo2);
  Focus(form->Controls().Combo1);
  ASSERT_EQ(Shown(), "abbcd");

  QTest::mouseMove(Picture(), LetterPoint(4));
  EXPECT_EQ(Panel()->InfoLine()->text(), QStringLiteral("Pozicija 4: slovo c, vrijednost 99"));

  // The second b of the pair: the field holds both as B.
  QTest::mouseClick(Picture(), Qt::LeftButton, {}, LetterPoint(3));
  EXPECT_EQ(form->Controls().Combo1->lineEdit()->selectionStart(), 1);
  EXPECT_EQ(form->Controls().Combo1->lineEdit()->selectedText(), QStringLiteral("B"));
  QTest::mouseClick(Picture(), Qt::LeftButton, {}, LetterPoint(5));
  EXPECT_EQ(form->Controls().Combo1->lineEdit()->selectionStart(), 3);
  EXPECT_EQ(form->Controls().Combo1->lineEdit()->selectedText(), QStringLiteral("d"));
  EXPECT_EQ(form->ActiveOperand(), form->Controls().Combo1);
  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("aBcd"));

  // The running sum's switch leaves the word and its marks as they were.
  Panel()->RunningSumBox()->click();
  EXPECT_FALSE(Panel()->RunningSumBox()->isChecked());
  EXPECT_EQ(Shown(), "abbcd");
}

// A word too long to summarise at once is summarised on a thread: the panel says so meanwhile,
// the window goes on, and the picture then is the one the word gives when built at once. A change
// made while it is drawn is drawn after it.
TEST_F(WordPictureTest, ALongWordIsDrawnOffTheWindowThreadAsTheSamePicture) {
  Open();
  SetOption(form->Controls().Automatskoskraivanje1, false);
  std::mt19937 rng(21);
  std::string word(WordPicture::kBuiltAtOnce + 50'000, 'a');
  for (char& c : word) c = static_cast<char>(rng() % 7 == 0 ? 'A' + rng() % 26 : 'a' + rng() % 26);
  form->SetOperandText(form->Controls().Combo1, word);
  form->RefreshOperands();
  Focus(form->Controls().Combo1);

  MenuItem()->trigger();  // the event loop, which would bring the picture, not run yet
  EXPECT_TRUE(Picture()->Building());
  EXPECT_EQ(Picture()->accessibleDescription(), QStringLiteral("Slika se crta…"));
  // Typed while it is drawn: the letter is in the word at once, and in the picture after.
  QTest::keyClick(form->Controls().Combo1->lineEdit(), Qt::Key_End);
  QTest::keyClick(form->Controls().Combo1->lineEdit(), Qt::Key_Q);
  word += 'q';
  const std::string full = ExpandNotation(word);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !Picture()->Building() && Picture()->FullWord().size() == full.size(); },
      60'000));
  EXPECT_TRUE(Picture()->FullWord() == full);

  const WordPictureModel& shown = Picture()->Model();
  const std::size_t columns = shown.columns.size();
  ASSERT_GT(columns, 100u);
  const WordPictureModel direct =
      BuildWordPictureModel(full, WordSettings{}, columns, std::max<std::size_t>(columns / 3, 8));
  EXPECT_EQ(shown.length, direct.length);
  EXPECT_EQ(shown.windowCount, direct.windowCount);
  EXPECT_EQ(shown.firstWindow, direct.firstWindow);
  EXPECT_EQ(shown.pairCount, direct.pairCount);
  EXPECT_EQ(shown.pairs.size(), direct.pairs.size());
  EXPECT_EQ(shown.sumLowest, direct.sumLowest);
  EXPECT_EQ(shown.sumHighest, direct.sumHighest);
  for (std::size_t b = 0; b < columns; ++b) {
    const PictureColumn& x = shown.columns[b];
    const PictureColumn& y = direct.columns[b];
    ASSERT_TRUE(x.low == y.low && x.high == y.high && x.first == y.first && x.last == y.last &&
                x.sumLow == y.sumLow && x.sumHigh == y.sumHigh && x.sumLast == y.sumLast &&
                x.letters == y.letters && x.windowLetters == y.windowLetters)
        << "column " << b;
  }
  EXPECT_EQ(Picture()->accessibleDescription(), DescribeWordPicture(direct));
  EXPECT_EQ(Panel()->InfoLine()->text(), Picture()->accessibleDescription());
  // A letter under the mouse is read from the word drawn.
  const QPoint last = LetterPoint(full.size());
  const std::size_t p = Picture()->PositionAt(last);
  ASSERT_GT(p, full.size() - full.size() / columns - 2);
  QTest::mouseMove(Picture(), last);
  EXPECT_EQ(Panel()->InfoLine()->text(), QStringLiteral("Pozicija %1: slovo %2, vrijednost %3")
                                             .arg(p)
                                             .arg(QChar::fromLatin1(full[p - 1]))
                                             .arg(static_cast<int>(full[p - 1])));
}

}  // namespace
}  // namespace trel
