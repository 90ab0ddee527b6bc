#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <vector>

#include "engine/measures.h"
#include "form_fixture.h"
#include "window/AboutUnit2.h"
#include "window/cp1250.h"

namespace trel {
namespace {

QColor PanelColour(const QFrame* panel) {
  return panel->palette().color(QPalette::Window);
}
QColor Highlight() {
  return QApplication::palette().color(QPalette::Highlight);
}
QColor ButtonFace() {
  return QApplication::palette().color(QPalette::Button);
}
QColor TextColour(const QLineEdit* box) {
  return box->palette().color(QPalette::Text);
}
QColor WindowText() {
  return QApplication::palette().color(QPalette::WindowText);
}
const QColor kRed(255, 0, 0);

std::vector<QString> Items(const QComboBox* combo) {
  std::vector<QString> items;
  for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i));
  return items;
}

TEST_F(FormTest, StartsWithEmptyOperandsAndTheirMeasures) {
  Open();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Trel kalkulator"));
  EXPECT_EQ(form->LogMemo->toPlainText(), QStringLiteral("debug window"));
  EXPECT_EQ(form->Skup->text(), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
  for (QComboBox* combo : {form->Combo1, form->Combo2, form->Combo3}) {
    EXPECT_EQ(Text(combo), QString());
    EXPECT_EQ(combo->count(), 0);
  }
  for (QLineEdit* box : {form->Edit4, form->Edit5, form->Edit6, form->Edit7, form->Edit8,
                         form->Edit9, form->Edit10, form->Edit11, form->Edit12, form->Edit13,
                         form->Edit15, form->Edit16, form->Edit18, form->Edit19, form->Edit21}) {
    EXPECT_EQ(box->text(), QStringLiteral("0")) << box->objectName().toStdString();
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
  }
  for (QLineEdit* box : {form->Edit14, form->Edit17, form->Edit20}) {
    EXPECT_EQ(box->text(), QStringLiteral("--"));
  }
  EXPECT_EQ(form->ActiveOperand, form->Combo1);
  EXPECT_EQ(QApplication::focusWidget(), form->Combo1);
  EXPECT_EQ(PanelColour(form->Panel1), Highlight());
  EXPECT_EQ(PanelColour(form->Panel2), ButtonFace());
  EXPECT_EQ(PanelColour(form->Panel3), ButtonFace());
  EXPECT_EQ(platform.beeps, 0);
  EXPECT_TRUE(platform.errors.empty());
}

TEST_F(FormTest, TheMeasureBoxesSitWhereTheDesignPutsThem) {
  Open();
  // Rows above the slots: HalfMinus, HalfPlus, AlternatingSum; below: EndSpan, EndClass,
  // ExpandedLength. "abczy" tells them apart: -23, 1, -22, 24, "AC", 5.
  Type(form->Combo2, QStringLiteral("abczy"));
  EXPECT_EQ(form->Edit7->text(), QStringLiteral("-23"));
  EXPECT_EQ(form->Edit8->text(), QStringLiteral("1"));
  EXPECT_EQ(form->Edit9->text(), QStringLiteral("-22"));
  EXPECT_EQ(form->Edit16->text(), QStringLiteral("24"));
  EXPECT_EQ(form->Edit17->text(), QStringLiteral("AC"));
  EXPECT_EQ(form->Edit18->text(), QStringLiteral("5"));
  // The other slots keep the measures of their empty words.
  EXPECT_EQ(form->Edit15->text(), QStringLiteral("0"));
  EXPECT_EQ(form->Edit21->text(), QStringLiteral("0"));
  // The row above is above the panel, the row below beneath it.
  const int panelTop = form->Panel2->mapTo(form.get(), QPoint(0, 0)).y();
  EXPECT_LT(form->Edit7->mapTo(form.get(), QPoint(0, 0)).y(), panelTop);
  EXPECT_GT(form->Edit16->mapTo(form.get(), QPoint(0, 0)).y(), panelTop);
}

TEST_F(FormTest, OnlyTheOperandFieldsAreTabStops) {
  Open();
  std::vector<QWidget*> visited;
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(visited,
            (std::vector<QWidget*>{form->Combo2, form->Combo3, form->Combo1, form->Combo2}));
  EXPECT_EQ(form->ActiveOperand, form->Combo2);
}

// ---------------------------------------------------------------------------------------------
// The filter

TEST_F(FormTest, ATypedCharacterOutsideTheAlphabetIsDroppedWithTheCaretKept) {
  Open();
  Type(form->Combo1, QStringLiteral("ab"));
  QTest::keyClick(form->Combo1->lineEdit(), Qt::Key_Left);
  Type(form->Combo1, QStringLiteral("1"));

  EXPECT_EQ(Text(form->Combo1), QStringLiteral("ab"));
  EXPECT_EQ(form->Combo1->lineEdit()->cursorPosition(), 1);
  EXPECT_EQ(platform.beeps, 1);
  EXPECT_EQ(form->Edit15->text(), QStringLiteral("2"));
  EXPECT_EQ(TextColour(form->Edit15), WindowText());
}

TEST_F(FormTest, TypedAccentedLettersAreConvertedAndFiltered) {
  Open();
  Type(form->Combo1, QStringLiteral("čaj"));
  EXPECT_EQ(Text(form->Combo1), QStringLiteral("aj"));
  EXPECT_EQ(platform.beeps, 1);
  // With the letters of the code page above "z" none is ever in the alphabet; the text the field
  // shows is still the word's bytes, converted back.
  form->SetOperandText(form->Combo2, "\xE8\x9A");
  EXPECT_EQ(Text(form->Combo2), QStringLiteral("čš"));
  EXPECT_EQ(form->OperandText(form->Combo2), "\xE8\x9A");
}

TEST_F(FormTest, PastedTextKeepsItsLettersInOrderAndTheCaretMovesBackByTheDropped) {
  struct Case {
    const char16_t* before;
    int caret;
    const char16_t* pasted;
    const char16_t* after;
    int caretAfter;
    int beeps;
  };
  const Case cases[] = {
      {u"", 0, u"ab1c", u"abc", 3, 1},
      {u"", 0, u"a-b c", u"abc", 3, 1},  // several dropped, still one sound
      {u"xy", 1, u"a1b", u"xaby", 3, 1},
      {u"xy", 2, u"12", u"xy", 2, 1},
      {u"xy", 0, u"ab", u"abxy", 2, 0},
      {u"", 0, u"aB7", u"aB", 2, 1},    // an upper-case letter is a doubled one in compact notation
      {u"", 0, u"šuma", u"uma", 3, 1},  // an accented letter lies outside a..z
  };
  Open();
  for (const Case& c : cases) {
    const QString label = QString::fromUtf16(c.pasted);
    QLineEdit* edit = form->Combo1->lineEdit();
    edit->setText(QString::fromUtf16(c.before));
    edit->setCursorPosition(c.caret);
    platform.beeps = 0;
    QGuiApplication::clipboard()->setText(QString::fromUtf16(c.pasted));

    edit->paste();

    EXPECT_EQ(edit->text(), QString::fromUtf16(c.after)) << label.toStdString();
    EXPECT_EQ(edit->cursorPosition(), c.caretAfter) << label.toStdString();
    EXPECT_EQ(platform.beeps, c.beeps) << label.toStdString();
    EXPECT_EQ(form->Edit15->text(), QString::number(ExpandedLength(ToCp1250(edit->text()))));
  }
}

TEST_F(FormTest, EachOperandThatLosesCharactersSoundsOnce) {
  Open();
  Type(form->Combo1, QStringLiteral("abc"));
  Type(form->Combo2, QStringLiteral("xyz"));
  Type(form->Combo3, QStringLiteral("cxa"));
  ASSERT_EQ(platform.beeps, 0);

  Retype(form->oC, QStringLiteral("c"));

  EXPECT_EQ(platform.beeps, 2);
  EXPECT_EQ(Text(form->Combo1), QStringLiteral("abc"));
  EXPECT_EQ(Text(form->Combo2), QString());
  EXPECT_EQ(Text(form->Combo3), QStringLiteral("ca"));
}

TEST_F(FormTest, ARefreshCollapsesASelectionInAnyOperandToItsStart) {
  Open();
  Type(form->Combo2, QStringLiteral("abcd"));
  form->Combo2->lineEdit()->setSelection(1, 2);

  Type(form->Combo1, QStringLiteral("a"));

  EXPECT_FALSE(form->Combo2->lineEdit()->hasSelectedText());
  EXPECT_EQ(form->Combo2->lineEdit()->cursorPosition(), 1);
}

TEST_F(FormTest, TextSetByProgramRunsNoChangeHandler) {
  Open();
  form->SetOperandText(form->Combo1, "a1");
  EXPECT_EQ(Text(form->Combo1), QStringLiteral("a1"));
  EXPECT_EQ(form->Edit15->text(), QStringLiteral("0"));
  EXPECT_EQ(platform.beeps, 0);

  form->RefreshOperands();
  EXPECT_EQ(Text(form->Combo1), QStringLiteral("a"));
  EXPECT_EQ(form->Edit15->text(), QStringLiteral("1"));
  EXPECT_EQ(platform.beeps, 1);
}

TEST_F(FormTest, ALongWordKeepsTheWindowUsable) {
  Open();
  const int comboWidth = form->Combo1->sizeHint().width();
  const int windowWidth = form->sizeHint().width();
  const QString word(10'000, QLatin1Char('a'));

  form->Combo1->lineEdit()->insert(word);
  form->InsertHistoryLine(form->Combo1,
                          "E(" + std::string(10'000, 'a') + ")=" + std::string(10'000, 'a'));

  EXPECT_EQ(Text(form->Combo1).size(), 10'000);
  EXPECT_EQ(form->Edit15->text(), QStringLiteral("10000"));
  EXPECT_EQ(form->Combo1->sizeHint().width(), comboWidth);
  EXPECT_EQ(form->sizeHint().width(), windowWidth);
  form->Combo1->showPopup();
  EXPECT_LE(form->Combo1->view()->width(), form->screen()->availableGeometry().width());
  form->Combo1->hidePopup();
}

TEST_F(FormTest, ALongHistoryLineIsShownShortenedButPickedAndCopiedWhole) {
  Open();
  std::string word;
  for (int i = 0; i < 5'000; ++i) word += static_cast<char>('a' + i % 26);
  const std::string line = "E(" + word + ")=" + word;
  form->InsertHistoryLine(form->Combo1, line);
  form->InsertHistoryLine(form->Combo1, "E(ab)=ba");

  EXPECT_LT(form->Combo1->itemText(1).size(), 300);
  EXPECT_TRUE(form->Combo1->itemText(1).startsWith(QStringLiteral("E(abc")));
  EXPECT_EQ(form->HistoryLine(form->Combo1, 1), line);

  form->Operand13->trigger();
  EXPECT_EQ(platform.clipboard,
            QStringLiteral("E(ab)=ba\r\n") + FromCp1250(line) + QStringLiteral("\r\n"));

  QTest::keyClick(form->Combo1, Qt::Key_Down);
  QTest::keyClick(form->Combo1, Qt::Key_Down);
  EXPECT_EQ(form->OperandText(form->Combo1), word);
  EXPECT_EQ(form->HistoryLine(form->Combo1, 1), word);
  EXPECT_EQ(form->Edit15->text(), QStringLiteral("5000"));
}

// ---------------------------------------------------------------------------------------------
// History

TEST_F(FormTest, PickingAHistoryLineTakesItsResultAndRewritesTheLine) {
  struct Case {
    const char* line;
    const char16_t* word;
  };
  const Case cases[] = {
      {"E(abc)=cba", u"cba"},
      {"ab . cd= abcd", u"abcd"},  // the blank after "=" falls away
      {"a(b) c", u"abc"},          // no "=": the whole line, filtered
      {"V(abc)=a, -1, 1, c", u"ac"},
      {"x=y=z", u"yz"},  // the first "=" counts
      {"Skrati(aab)=Ab", u"Ab"},
      {"=", u""},
  };
  Open();
  for (const Case& c : cases) {
    form->Combo1->clear();
    form->SetOperandText(form->Combo1, "");
    form->InsertHistoryLine(form->Combo1, c.line);

    QTest::keyClick(form->Combo1, Qt::Key_Down);

    const QString word = QString::fromUtf16(c.word);
    EXPECT_EQ(Text(form->Combo1), word) << c.line;
    EXPECT_EQ(Items(form->Combo1), std::vector<QString>{word}) << c.line;
    EXPECT_EQ(form->Edit15->text(), QString::number(ExpandedLength(ToCp1250(word)))) << c.line;
  }
}

TEST_F(FormTest, APickedLineKeepsItsPlaceAndTheOthersStayAsTheyWere) {
  Open();
  Focus(form->Combo2);
  Type(form->Combo2, QStringLiteral("q"));
  for (const char* line : {"E(abc)=cba", "D(abc)=zyx", "F(abc)=abc"}) {
    form->InsertHistoryLine(form->Combo2, line);
  }
  EXPECT_EQ(Text(form->Combo2), QStringLiteral("q"));  // new lines leave the operand alone
  form->Combo2->setCurrentIndex(0);

  QTest::keyClick(form->Combo2, Qt::Key_Down);

  EXPECT_EQ(Text(form->Combo2), QStringLiteral("zyx"));
  EXPECT_EQ(Items(form->Combo2),
            (std::vector<QString>{QStringLiteral("F(abc)=abc"), QStringLiteral("zyx"),
                                  QStringLiteral("E(abc)=cba")}));
  EXPECT_EQ(form->Combo2->currentIndex(), 1);
  EXPECT_EQ(form->Edit18->text(), QStringLiteral("3"));
  EXPECT_EQ(Items(form->Combo1), std::vector<QString>{});
}

TEST_F(FormTest, TypingIsNotCompletedFromTheHistory) {
  Open();
  form->InsertHistoryLine(form->Combo1, "abc");
  Type(form->Combo1, QStringLiteral("a"));
  EXPECT_EQ(Text(form->Combo1), QStringLiteral("a"));
  EXPECT_EQ(form->Edit15->text(), QStringLiteral("1"));
}

TEST_F(FormTest, EnterAddsNoHistoryLine) {
  Open();
  Type(form->Combo1, QStringLiteral("abc"));
  QTest::keyClick(form->Combo1, Qt::Key_Return);
  EXPECT_EQ(form->Combo1->count(), 0);
  EXPECT_EQ(Text(form->Combo1), QStringLiteral("abc"));
}

// ---------------------------------------------------------------------------------------------
// The active operand and drag and drop

TEST_F(FormTest, TheFocusedOperandIsActiveAndItsPanelHighlighted) {
  Open();
  struct Step {
    QComboBox* focus;
    QFrame* highlighted;
  };
  const Step steps[] = {
      {form->Combo3, form->Panel3}, {form->Combo2, form->Panel2}, {form->Combo1, form->Panel1}};
  for (const Step& step : steps) {
    Focus(step.focus);
    EXPECT_EQ(form->ActiveOperand, step.focus);
    for (QFrame* panel : {form->Panel1, form->Panel2, form->Panel3}) {
      EXPECT_EQ(PanelColour(panel), panel == step.highlighted ? Highlight() : ButtonFace());
    }
  }
}

TEST_F(FormTest, ClickingAPanelBesideItsFieldActivatesTheSlot) {
  Open();
  QTest::mouseClick(form->Panel2, Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_EQ(form->ActiveOperand, form->Combo2);
  EXPECT_EQ(QApplication::focusWidget(), form->Combo2);
  EXPECT_EQ(PanelColour(form->Panel2), Highlight());
  EXPECT_EQ(PanelColour(form->Panel1), ButtonFace());
}

TEST_F(FormTest, PressingAHandleStartsADragFromItsSlot) {
  Open();
  Type(form->Combo3, QStringLiteral("abc"));

  QTest::mousePress(form->Image3, Qt::LeftButton);

  EXPECT_EQ(form->ActiveOperand, form->Combo3);
  EXPECT_EQ(PanelColour(form->Panel3), Highlight());
  ASSERT_EQ(platform.drags.size(), 1u);
  EXPECT_EQ(platform.drags[0].source, form->Image3);
  EXPECT_TRUE(platform.drags[0].formats.contains(QString::fromLatin1(kOperandMimeType)));
  EXPECT_EQ(Text(form->Combo3), QStringLiteral("abc"));  // a click alone moves no word
}

TEST_F(FormTest, AHandlePressedWhileAnotherWindowIsActiveStillDragsItsOwnSlot) {
  Open();
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

  QTest::mousePress(form->Image2, Qt::LeftButton);

  EXPECT_EQ(form->ActiveOperand, form->Combo2);
  EXPECT_EQ(PanelColour(form->Panel2), Highlight());
}

TEST_F(FormTest, TheWheelOverAnOperandPicksNoHistoryLine) {
  Open();
  form->InsertHistoryLine(form->Combo2, "E(xy)=yx");
  Focus(form->Combo1);
  const QPointF at = form->Combo2->rect().center();
  QWheelEvent wheel(at, form->Combo2->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(form->Combo2, &wheel);

  EXPECT_EQ(Text(form->Combo2), QString());
  EXPECT_EQ(form->HistoryLine(form->Combo2, 0), "E(xy)=yx");
  EXPECT_EQ(form->ActiveOperand, form->Combo1);
}

// Sends what the toolkit sends at the end of a drag: the enter, then the drop. Returns whether
// the target accepted the drag.
bool DragAndDrop(QWidget* target) {
  QMimeData data;
  data.setData(QString::fromLatin1(kOperandMimeType), "1");
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

TEST_F(FormTest, ADropExchangesOrWithCtrlCopiesOnEveryTargetOfTheSlot) {
  Open();
  struct Target {
    const char* name;
    QWidget* widget;
  };
  const Target targets[] = {{"Panel3", form->Panel3},
                            {"Image3", form->Image3},
                            {"Combo3", form->Combo3},
                            {"Combo3's field", form->Combo3->lineEdit()}};
  for (const Target& target : targets) {
    for (const bool ctrl : {false, true}) {
      form->SetOperandText(form->Combo1, "abc");
      form->SetOperandText(form->Combo3, "xyz");
      form->InsertHistoryLine(form->Combo1, "E(cba)=abc");
      form->RefreshOperands();
      Focus(form->Combo1);
      platform.ctrl = ctrl;

      ASSERT_TRUE(DragAndDrop(target.widget)) << target.name;

      EXPECT_EQ(Text(form->Combo3), QStringLiteral("abc")) << target.name;
      EXPECT_EQ(Text(form->Combo1), ctrl ? QStringLiteral("abc") : QStringLiteral("xyz"))
          << target.name << (ctrl ? " with Ctrl" : "");
      EXPECT_EQ(form->Edit21->text(), QStringLiteral("3"));
      EXPECT_EQ(form->Combo3->count(), 0) << "histories do not move";
      EXPECT_EQ(form->ActiveOperand, form->Combo1);
      EXPECT_EQ(PanelColour(form->Panel1), Highlight());
      EXPECT_EQ(PanelColour(form->Panel3), ButtonFace());
      form->Combo1->clear();
    }
  }
}

TEST_F(FormTest, TheSourceOfADropIsTheActiveOperand) {
  Open();
  form->SetOperandText(form->Combo1, "abc");
  form->SetOperandText(form->Combo2, "def");
  form->SetOperandText(form->Combo3, "xyz");
  form->RefreshOperands();
  QTest::mousePress(form->Image2, Qt::LeftButton);

  ASSERT_TRUE(DragAndDrop(form->Combo1));

  EXPECT_EQ(Text(form->Combo1), QStringLiteral("def"));
  EXPECT_EQ(Text(form->Combo2), QStringLiteral("abc"));
  EXPECT_EQ(Text(form->Combo3), QStringLiteral("xyz"));
  EXPECT_EQ(form->ActiveOperand, form->Combo2);
}

TEST_F(FormTest, ADropOnTheSourceSlotChangesNothing) {
  Open();
  form->SetOperandText(form->Combo1, "abc");
  form->SetOperandText(form->Combo3, "xyz");
  form->RefreshOperands();
  for (const bool ctrl : {false, true}) {
    for (QWidget* target :
         {static_cast<QWidget*>(form->Panel1), static_cast<QWidget*>(form->Image1),
          static_cast<QWidget*>(form->Combo1)}) {
      QTest::mousePress(form->Image1, Qt::LeftButton);
      platform.ctrl = ctrl;
      ASSERT_TRUE(DragAndDrop(target));
      EXPECT_EQ(Text(form->Combo1), QStringLiteral("abc"));
      EXPECT_EQ(Text(form->Combo3), QStringLiteral("xyz"));
      EXPECT_EQ(form->ActiveOperand, form->Combo1);
    }
  }
}

TEST_F(FormTest, OnlyTheNineSlotControlsAcceptAnOperandDrop) {
  Open();
  for (QWidget* other :
       {static_cast<QWidget*>(form->Edit4), static_cast<QWidget*>(form->Edit15),
        static_cast<QWidget*>(form->LogMemo->viewport()), static_cast<QWidget*>(form->GroupBox2),
        static_cast<QWidget*>(form->Skup), static_cast<QWidget*>(form->aC->lineEdit())}) {
    EXPECT_FALSE(DragAndDrop(other)) << other->objectName().toStdString();
  }
  EXPECT_EQ(Text(form->Combo1), QString());
}

// ---------------------------------------------------------------------------------------------
// Parity colour and the log

TEST_F(FormTest, AnOddLengthIsShownInRed) {
  struct Case {
    const char16_t* word;
    const char16_t* length;
    bool red;
  };
  const Case cases[] = {
      {u"a", u"1", true},  {u"ab", u"2", false}, {u"abcdefg", u"7", true},
      {u"A", u"2", false}, {u"Ab", u"3", true},  {u"", u"0", false},
  };
  Open();
  struct Box {
    QComboBox* combo;
    QLineEdit* length;
  };
  for (const Box& box : {Box{form->Combo1, form->Edit15}, Box{form->Combo2, form->Edit18},
                         Box{form->Combo3, form->Edit21}}) {
    for (const Case& c : cases) {
      Retype(box.combo, QString::fromUtf16(c.word));
      EXPECT_EQ(box.length->text(), QString::fromUtf16(c.length));
      EXPECT_EQ(TextColour(box.length), c.red ? kRed : WindowText())
          << box.length->objectName().toStdString() << " showing "
          << box.length->text().toStdString();
    }
  }
}

TEST_F(FormTest, ADoubleClickEmptiesTheLog) {
  Open();
  form->AppendLog("e(1) -> cba");
  EXPECT_EQ(form->LogMemo->toPlainText(), QStringLiteral("debug window\ne(1) -> cba"));
  QTest::mouseDClick(form->LogMemo->viewport(), Qt::LeftButton);
  EXPECT_EQ(form->LogMemo->toPlainText(), QString());
}

TEST_F(FormTest, TheWindowIsArrangedAsDesigned) {
  Open();
  form->resize(1000, 700);
  QApplication::processEvents();
  const auto topLeft = [&](const QWidget* w) { return w->mapTo(form.get(), QPoint(0, 0)); };
  // Slots one under the other, the alphabet group under them, all at the left...
  EXPECT_LT(topLeft(form->Panel1).y(), topLeft(form->Panel2).y());
  EXPECT_LT(topLeft(form->Panel2).y(), topLeft(form->Panel3).y());
  EXPECT_LT(topLeft(form->Panel3).y(), topLeft(form->GroupBox1).y());
  // ...the function group and the log under it at the right.
  EXPECT_GT(topLeft(form->GroupBox2).x(), topLeft(form->Panel1).x() + form->Panel1->width());
  EXPECT_LT(topLeft(form->GroupBox2).y(), topLeft(form->LogMemo).y());
  EXPECT_EQ(form->GroupBox2->title(), QStringLiteral("  korisničke funkcije "));
  EXPECT_EQ(form->GroupBox1->title(), QStringLiteral(" Abeceda "));
  EXPECT_EQ(form->Image1->toolTip(), QStringLiteral("Povuci&Potegni"));
  // The slots grow with the window.
  const int wide = form->Combo1->width();
  form->resize(1400, 700);
  QApplication::processEvents();
  EXPECT_GT(form->Combo1->width(), wide);
}

TEST(AboutWindow, IsAHiddenToolWindowOfFixedSize) {
  QWidget owner;
  TForm2 about(&owner);
  EXPECT_FALSE(about.isVisible());
  EXPECT_TRUE(about.isWindow());
  EXPECT_EQ(about.windowType(), Qt::Tool);
  EXPECT_EQ(about.windowTitle(), QStringLiteral("Q U O R /dev/history"));
  EXPECT_EQ(about.minimumSize(), QSize(388, 241));
  EXPECT_EQ(about.maximumSize(), QSize(388, 241));
}

}  // namespace
}  // namespace trel
