/*
 * Checks the main calculator window as the user sees it: the three operand slots with their
 * measure boxes, the filter that drops characters outside the alphabet, the history lists, the
 * active operand and drag and drop between slots, the colour for odd lengths, the log, and the
 * layout. Every test builds the form through the fixture's Open and drives it with real key,
 * mouse, wheel and drag events. The results are read back from the widgets and from the platform
 * stub, which counts beeps and records drags, copied text and errors. The filter runs on each edit
 * a user makes and on each explicit RefreshOperands call. Text set by the program through
 * SetOperandText skips it.
 */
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
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QWheelEvent>
#include <vector>

#include "engine/measures.h"
#include "form_fixture.h"
#include "window/AboutUnit2.h"
#include "window/WordPicture.h"
#include "window/cp1250.h"

namespace trel {
namespace {

// A slot's panel shows whether it is active through its Window colour: Highlight when active, the
// button face otherwise.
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
// The colour a length box uses for an odd length.
const QColor kRed(255, 0, 0);

// Copies the history items in list order, index 0 first, so that whole lists can be compared at
// once.
std::vector<QString> Items(const QComboBox* combo) {
  std::vector<QString> items;
  for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i));
  return items;
}

// The first start: empty operands and histories, the default alphabet, slot 1 active and focused.
TEST_F(FormTest, StartsWithEmptyOperandsAndTheirMeasures) {
  Open();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Trel kalkulator"));
  EXPECT_EQ(form->Controls().LogMemo->toPlainText(), QStringLiteral("debug window"));
  EXPECT_EQ(form->Controls().Skup->text(), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
  for (QComboBox* combo :
       {form->Controls().Combo1, form->Controls().Combo2, form->Controls().Combo3}) {
    EXPECT_EQ(Text(combo), QString());
    EXPECT_EQ(combo->count(), 0);
  }
  for (QLineEdit* box :
       {form->Controls().Edit4, form->Controls().Edit5, form->Controls().Edit6,
        form->Controls().Edit7, form->Controls().Edit8, form->Controls().Edit9,
        form->Controls().Edit10, form->Controls().Edit11, form->Controls().Edit12,
        form->Controls().Edit13, form->Controls().Edit15, form->Controls().Edit16,
        form->Controls().Edit18, form->Controls().Edit19, form->Controls().Edit21}) {
    // Each measure of an empty word is 0, and the boxes are display only, so neither typing nor
    // Tab can reach them.
    EXPECT_EQ(box->text(), QStringLiteral("0")) << box->objectName().toStdString();
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
  }
  for (QLineEdit* box :
       {form->Controls().Edit14, form->Controls().Edit17, form->Controls().Edit20}) {
    // Edit14, Edit17 and Edit20 show "--" for an empty word; in the next test Edit17 shows the
    // class letters "AC" for a real word.
    EXPECT_EQ(box->text(), QStringLiteral("--"));
  }
  EXPECT_EQ(form->ActiveOperand(), form->Controls().Combo1);
  EXPECT_EQ(QApplication::focusWidget(), form->Controls().Combo1);
  // The active slot's panel is highlighted and the other two use the plain button colour.
  EXPECT_EQ(PanelColour(form->Controls().Panel1), Highlight());
  EXPECT_EQ(PanelColour(form->Controls().Panel2), ButtonFace());
  EXPECT_EQ(PanelColour(form->Controls().Panel3), ButtonFace());
  EXPECT_EQ(platform.beeps, 0);
  EXPECT_TRUE(platform.errors.empty());
}

// Places one word in slot 2 only, so each of its six boxes can be told apart by value.
TEST_F(FormTest, TheMeasureBoxesSitWhereTheDesignPutsThem) {
  Open();
  // Rows above the slots: HalfMinus, HalfPlus, AlternatingSum; below: EndSpan, EndClass,
  // ExpandedLength. "abczy" tells them apart: -23, 1, -22, 24, "AC", 5.
  Type(form->Controls().Combo2, QStringLiteral("abczy"));
  // Edit7, Edit8 and Edit9 form the row above slot 2, and Edit16, Edit17 and Edit18 the row below
  // it, as the values in the comment above map them.
  EXPECT_EQ(form->Controls().Edit7->text(), QStringLiteral("-23"));
  EXPECT_EQ(form->Controls().Edit8->text(), QStringLiteral("1"));
  EXPECT_EQ(form->Controls().Edit9->text(), QStringLiteral("-22"));
  EXPECT_EQ(form->Controls().Edit16->text(), QStringLiteral("24"));
  EXPECT_EQ(form->Controls().Edit17->text(), QStringLiteral("AC"));
  EXPECT_EQ(form->Controls().Edit18->text(), QStringLiteral("5"));
  // The other slots keep the measures of their empty words.
  EXPECT_EQ(form->Controls().Edit15->text(), QStringLiteral("0"));
  // Edit15 and Edit21 are the lengths of slots 1 and 3, which stay empty here.
  EXPECT_EQ(form->Controls().Edit21->text(), QStringLiteral("0"));
  // The row above is above the panel, the row below beneath it.
  const int panelTop = form->Controls().Panel2->mapTo(form.get(), QPoint(0, 0)).y();
  EXPECT_LT(form->Controls().Edit7->mapTo(form.get(), QPoint(0, 0)).y(), panelTop);
  EXPECT_GT(form->Controls().Edit16->mapTo(form.get(), QPoint(0, 0)).y(), panelTop);
}

// Starting from Combo1, four Tab presses must visit only the operand fields and wrap around.
TEST_F(FormTest, OnlyTheOperandFieldsAreTabStops) {
  Open();
  std::vector<QWidget*> visited;
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(QApplication::focusWidget());
  }
  // Tab order is Combo2, Combo3, Combo1 and then Combo2 again, and the focused field becomes the
  // active operand.
  EXPECT_EQ(visited, (std::vector<QWidget*>{form->Controls().Combo2, form->Controls().Combo3,
                                            form->Controls().Combo1, form->Controls().Combo2}));
  EXPECT_EQ(form->ActiveOperand(), form->Controls().Combo2);
}

// ---------------------------------------------------------------------------------------------
// The filter

TEST_F(FormTest, ATypedCharacterOutsideTheAlphabetIsDroppedWithTheCaretKept) {
  // Types "ab", moves the caret between the two letters, then types a digit that the a..z alphabet
  // refuses.
  Open();
  Type(form->Controls().Combo1, QStringLiteral("ab"));
  QTest::keyClick(form->Controls().Combo1->lineEdit(), Qt::Key_Left);
  Type(form->Controls().Combo1, QStringLiteral("1"));

  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("ab"));
  EXPECT_EQ(form->Controls().Combo1->lineEdit()->cursorPosition(), 1);
  EXPECT_EQ(platform.beeps, 1);
  // Two letters are left, an even length, so Edit15 keeps the normal text colour.
  EXPECT_EQ(form->Controls().Edit15->text(), QStringLiteral("2"));
  EXPECT_EQ(TextColour(form->Controls().Edit15), WindowText());
}

TEST_F(FormTest, TypedAccentedLettersAreConvertedAndFiltered) {
  Open();
  // The accented letter is converted to its code-page byte, which lies outside a..z, and is
  // dropped with one beep.
  Type(form->Controls().Combo1, QStringLiteral("čaj"));
  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("aj"));
  EXPECT_EQ(platform.beeps, 1);
  // With the letters of the code page above "z" none is ever in the alphabet; the text the field
  // shows is still the word's bytes, converted back.
  form->SetOperandText(form->Controls().Combo2, "\xE8\x9A");
  // SetOperandText skips the filter. The field shows the bytes converted back, and OperandText
  // returns the bytes unchanged.
  EXPECT_EQ(Text(form->Controls().Combo2), QStringLiteral("čš"));
  EXPECT_EQ(form->OperandText(form->Controls().Combo2), "\xE8\x9A");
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
  // The caret ends at the paste point plus the number of kept characters. For example, "a1b"
  // pasted at position 1 of "xy" keeps "ab", gives "xaby", and leaves the caret at 1 + 2 = 3.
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
    QLineEdit* edit = form->Controls().Combo1->lineEdit();
    // Setting the text directly resets the field before each paste, and each paste then goes
    // through the filter.
    edit->setText(QString::fromUtf16(c.before));
    edit->setCursorPosition(c.caret);
    // Beeps are reset for each case, so each case's expected count stands alone.
    platform.beeps = 0;
    QGuiApplication::clipboard()->setText(QString::fromUtf16(c.pasted));

    // The paste goes through the line edit's own paste, the same path a Ctrl+V key press takes.
    edit->paste();

    EXPECT_EQ(edit->text(), QString::fromUtf16(c.after)) << label.toStdString();
    EXPECT_EQ(edit->cursorPosition(), c.caretAfter) << label.toStdString();
    EXPECT_EQ(platform.beeps, c.beeps) << label.toStdString();
    // The length box follows the word's expanded length in code-page bytes, so "aB" counts 3, not
    // 2.
    EXPECT_EQ(form->Controls().Edit15->text(),
              QString::number(ExpandedLength(ToCp1250(edit->text()))));
  }
}

// Fills all three operands under a..z before the alphabet shrinks.
TEST_F(FormTest, EachOperandThatLosesCharactersSoundsOnce) {
  Open();
  Type(form->Controls().Combo1, QStringLiteral("abc"));
  Type(form->Controls().Combo2, QStringLiteral("xyz"));
  Type(form->Controls().Combo3, QStringLiteral("cxa"));
  ASSERT_EQ(platform.beeps, 0);

  // The alphabet becomes a..c. Combo1 keeps "abc", Combo2 loses all of "xyz", and Combo3 loses
  // only the "x".
  Retype(form->Controls().oC, QStringLiteral("c"));

  // Two operands lose characters, so there are two beeps, not one per dropped character.
  EXPECT_EQ(platform.beeps, 2);
  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("abc"));
  EXPECT_EQ(Text(form->Controls().Combo2), QString());
  EXPECT_EQ(Text(form->Controls().Combo3), QStringLiteral("ca"));
}

// Typing in one operand refreshes all three, and the refresh puts each caret at the start of its
// selection.
TEST_F(FormTest, ARefreshCollapsesASelectionInAnyOperandToItsStart) {
  Open();
  Type(form->Controls().Combo2, QStringLiteral("abcd"));
  form->Controls().Combo2->lineEdit()->setSelection(1, 2);

  // The edit happens in Combo1, yet the selection in Combo2 is affected.
  Type(form->Controls().Combo1, QStringLiteral("a"));

  EXPECT_FALSE(form->Controls().Combo2->lineEdit()->hasSelectedText());
  EXPECT_EQ(form->Controls().Combo2->lineEdit()->cursorPosition(), 1);
}

// Text set by the program is neither filtered nor measured until the next refresh.
TEST_F(FormTest, TextSetByProgramRunsNoChangeHandler) {
  Open();
  // The digit survives because no filter runs, and Edit15 still shows 0.
  form->SetOperandText(form->Controls().Combo1, "a1");
  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("a1"));
  EXPECT_EQ(form->Controls().Edit15->text(), QStringLiteral("0"));
  EXPECT_EQ(platform.beeps, 0);

  // The explicit refresh filters "a1" to "a", updates the length to 1, and beeps once.
  form->RefreshOperands();
  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("a"));
  EXPECT_EQ(form->Controls().Edit15->text(), QStringLiteral("1"));
  EXPECT_EQ(platform.beeps, 1);
}

// The size hints are measured before the long word arrives, so any widening would show in the
// comparisons below.
TEST_F(FormTest, ALongWordKeepsTheWindowUsable) {
  Open();
  const int comboWidth = form->Controls().Combo1->sizeHint().width();
  const int windowWidth = form->sizeHint().width();
  const QString word(10'000, QLatin1Char('a'));

  // insert is the path a typed change takes, so the filter and the measures run on all 10 000
  // letters.
  form->Controls().Combo1->lineEdit()->insert(word);
  form->InsertHistoryLine(form->Controls().Combo1,
                          "E(" + std::string(10'000, 'a') + ")=" + std::string(10'000, 'a'));

  EXPECT_EQ(Text(form->Controls().Combo1).size(), 10'000);
  EXPECT_EQ(form->Controls().Edit15->text(), QStringLiteral("10000"));
  EXPECT_EQ(form->Controls().Combo1->sizeHint().width(), comboWidth);
  EXPECT_EQ(form->sizeHint().width(), windowWidth);
  form->Controls().Combo1->showPopup();
  // The history popup may be no wider than the screen's available width, however long the line is.
  EXPECT_LE(form->Controls().Combo1->view()->width(), form->screen()->availableGeometry().width());
  form->Controls().Combo1->hidePopup();
}

// A long line must stay whole in the data while its list item shows only a short form.
TEST_F(FormTest, ALongHistoryLineIsShownShortenedButPickedAndCopiedWhole) {
  Open();
  std::string word;
  // The word is the letters a..z repeated up to 5 000 characters, so the line is E(word)=word, 10
  // 004 bytes long.
  for (int i = 0; i < 5'000; ++i) word += static_cast<char>('a' + i % 26);
  const std::string line = "E(" + word + ")=" + word;
  form->InsertHistoryLine(form->Controls().Combo1, line);
  form->InsertHistoryLine(form->Controls().Combo1, "E(ab)=ba");

  // Index 1 holds the long line, because each new line goes in at index 0.
  EXPECT_LT(form->Controls().Combo1->itemText(1).size(), 300);
  EXPECT_TRUE(form->Controls().Combo1->itemText(1).startsWith(QStringLiteral("E(abc")));
  EXPECT_EQ(form->HistoryLine(form->Controls().Combo1, 1), line);

  // Copying the history takes every line whole, newest first, each ending in CRLF.
  form->Controls().Operand13->trigger();
  EXPECT_EQ(platform.clipboard,
            QStringLiteral("E(ab)=ba\r\n") + FromCp1250(line) + QStringLiteral("\r\n"));

  // The first Down picks "E(ab)=ba" at index 0. The second picks the long line, puts its result in
  // the operand and rewrites that line to the word.
  QTest::keyClick(form->Controls().Combo1, Qt::Key_Down);
  QTest::keyClick(form->Controls().Combo1, Qt::Key_Down);
  EXPECT_EQ(form->OperandText(form->Controls().Combo1), word);
  EXPECT_EQ(form->HistoryLine(form->Controls().Combo1, 1), word);
  EXPECT_EQ(form->Controls().Edit15->text(), QStringLiteral("5000"));
}

// ---------------------------------------------------------------------------------------------
// History

TEST_F(FormTest, PickingAHistoryLineTakesItsResultAndRewritesTheLine) {
  struct Case {
    const char* line;
    const char16_t* word;
  };
  // The word is the text after the first "=", with the blank that follows it removed, and is then
  // filtered. For example, "x=y=z" leaves "y=z", and the filter drops "=" to give "yz". A line
  // with no "=" is filtered whole, and "Ab" survives because compact notation is on.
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
    // Clearing the list and the operand makes each case start from a single history line.
    form->Controls().Combo1->clear();
    form->SetOperandText(form->Controls().Combo1, "");
    form->InsertHistoryLine(form->Controls().Combo1, c.line);

    // Down from no current item picks index 0.
    QTest::keyClick(form->Controls().Combo1, Qt::Key_Down);

    const QString word = QString::fromUtf16(c.word);
    EXPECT_EQ(Text(form->Controls().Combo1), word) << c.line;
    // The picked line is rewritten in place to its word, so it is the only item left.
    EXPECT_EQ(Items(form->Controls().Combo1), std::vector<QString>{word}) << c.line;
    EXPECT_EQ(form->Controls().Edit15->text(), QString::number(ExpandedLength(ToCp1250(word))))
        << c.line;
  }
}

// The operand text "q" is typed before the history exists, so the picked word can be seen
// replacing it.
TEST_F(FormTest, APickedLineKeepsItsPlaceAndTheOthersStayAsTheyWere) {
  Open();
  Focus(form->Controls().Combo2);
  Type(form->Controls().Combo2, QStringLiteral("q"));
  for (const char* line : {"E(abc)=cba", "D(abc)=zyx", "F(abc)=abc"}) {
    form->InsertHistoryLine(form->Controls().Combo2, line);
  }
  EXPECT_EQ(Text(form->Controls().Combo2),
            QStringLiteral("q"));  // new lines leave the operand alone
  // Index 0 holds the newest line, F(abc)=abc, so Down moves to index 1.
  form->Controls().Combo2->setCurrentIndex(0);

  // Down picks "D(abc)=zyx", which puts "zyx" in the operand.
  QTest::keyClick(form->Controls().Combo2, Qt::Key_Down);

  EXPECT_EQ(Text(form->Controls().Combo2), QStringLiteral("zyx"));
  // Only the picked line changes, to its word. Its neighbours and their order stay as they were,
  // and the current index stays on it.
  EXPECT_EQ(Items(form->Controls().Combo2),
            (std::vector<QString>{QStringLiteral("F(abc)=abc"), QStringLiteral("zyx"),
                                  QStringLiteral("E(abc)=cba")}));
  EXPECT_EQ(form->Controls().Combo2->currentIndex(), 1);
  EXPECT_EQ(form->Controls().Edit18->text(), QStringLiteral("3"));
  // Picking in one slot leaves the other slots' histories untouched.
  EXPECT_EQ(Items(form->Controls().Combo1), std::vector<QString>{});
}

// Typing a prefix of a history item must leave the text as typed, with no completion.
TEST_F(FormTest, TypingIsNotCompletedFromTheHistory) {
  Open();
  form->InsertHistoryLine(form->Controls().Combo1, "abc");
  Type(form->Controls().Combo1, QStringLiteral("a"));
  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("a"));
  EXPECT_EQ(form->Controls().Edit15->text(), QStringLiteral("1"));
}

// Return neither stores the operand in its history nor changes its text.
TEST_F(FormTest, EnterAddsNoHistoryLine) {
  Open();
  Type(form->Controls().Combo1, QStringLiteral("abc"));
  QTest::keyClick(form->Controls().Combo1, Qt::Key_Return);
  EXPECT_EQ(form->Controls().Combo1->count(), 0);
  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("abc"));
}

// ---------------------------------------------------------------------------------------------
// The active operand and drag and drop

TEST_F(FormTest, TheFocusedOperandIsActiveAndItsPanelHighlighted) {
  // Focus is moved through the slots in reverse order, so the highlight has to follow each move.
  Open();
  struct Step {
    QComboBox* focus;
    QFrame* highlighted;
  };
  const Step steps[] = {{form->Controls().Combo3, form->Controls().Panel3},
                        {form->Controls().Combo2, form->Controls().Panel2},
                        {form->Controls().Combo1, form->Controls().Panel1}};
  for (const Step& step : steps) {
    Focus(step.focus);
    EXPECT_EQ(form->ActiveOperand(), step.focus);
    for (QFrame* panel :
         {form->Controls().Panel1, form->Controls().Panel2, form->Controls().Panel3}) {
      EXPECT_EQ(PanelColour(panel), panel == step.highlighted ? Highlight() : ButtonFace());
    }
  }
}

TEST_F(FormTest, ClickingAPanelBesideItsFieldActivatesTheSlot) {
  Open();
  // A click in the panel's corner, clear of the field, still focuses and activates slot 2.
  QTest::mouseClick(form->Controls().Panel2, Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_EQ(form->ActiveOperand(), form->Controls().Combo2);
  EXPECT_EQ(QApplication::focusWidget(), form->Controls().Combo2);
  EXPECT_EQ(PanelColour(form->Controls().Panel2), Highlight());
  EXPECT_EQ(PanelColour(form->Controls().Panel1), ButtonFace());
}

TEST_F(FormTest, PressingAHandleStartsADragFromItsSlot) {
  Open();
  Type(form->Controls().Combo3, QStringLiteral("abc"));

  // Pressing a handle first makes its slot active, then starts a drag that the platform stub
  // records.
  QTest::mousePress(form->Controls().Image3, Qt::LeftButton);

  EXPECT_EQ(form->ActiveOperand(), form->Controls().Combo3);
  EXPECT_EQ(PanelColour(form->Controls().Panel3), Highlight());
  ASSERT_EQ(platform.drags.size(), 1u);
  EXPECT_EQ(platform.drags[0].source, form->Controls().Image3);
  EXPECT_TRUE(platform.drags[0].formats.contains(QString::fromLatin1(kOperandMimeType)));
  // The drag carries the operand MIME type, and nothing moves until a drop.
  EXPECT_EQ(Text(form->Controls().Combo3), QStringLiteral("abc"));  // a click alone moves no word
}

TEST_F(FormTest, AHandlePressedWhileAnotherWindowIsActiveStillDragsItsOwnSlot) {
  Open();
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

  // The press still acts on this form's slot 2 while another window is active.
  QTest::mousePress(form->Controls().Image2, Qt::LeftButton);

  EXPECT_EQ(form->ActiveOperand(), form->Controls().Combo2);
  EXPECT_EQ(PanelColour(form->Controls().Panel2), Highlight());
}

// Scrolling over an operand must not step through its history.
TEST_F(FormTest, TheWheelOverAnOperandPicksNoHistoryLine) {
  Open();
  form->InsertHistoryLine(form->Controls().Combo2, "E(xy)=yx");
  Focus(form->Controls().Combo1);
  const QPointF at = form->Controls().Combo2->rect().center();
  // An angle delta of (0, -120) is one notch of the wheel downwards. The event is sent to Combo2
  // while Combo1 keeps the focus.
  QWheelEvent wheel(at, form->Controls().Combo2->mapToGlobal(at), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(form->Controls().Combo2, &wheel);

  EXPECT_EQ(Text(form->Controls().Combo2), QString());
  EXPECT_EQ(form->HistoryLine(form->Controls().Combo2, 0), "E(xy)=yx");
  // The wheel neither activates Combo2 nor picks its line.
  EXPECT_EQ(form->ActiveOperand(), form->Controls().Combo1);
}

// Sends what the toolkit sends at the end of a drag: the enter, then the drop. Returns whether
// the target accepted the drag.
bool DragAndDrop(QWidget* target) {
  // Only the MIME type matters to the targets; the payload "1" is a placeholder.
  QMimeData data;
  data.setData(QString::fromLatin1(kOperandMimeType), "1");
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(target, &enter);
  // A target that refuses the enter event gets no drop, as the toolkit would do.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

// Combo1 is focused and so is the drag's source. Without Ctrl the two words swap; with Ctrl slot 3
// gets a copy and Combo1 keeps its word.
TEST_F(FormTest, ADropExchangesOrWithCtrlCopiesOnEveryTargetOfTheSlot) {
  Open();
  struct Target {
    const char* name;
    QWidget* widget;
  };
  const Target targets[] = {{"Panel3", form->Controls().Panel3},
                            {"Image3", form->Controls().Image3},
                            {"Combo3", form->Controls().Combo3},
                            {"Combo3's field", form->Controls().Combo3->lineEdit()}};
  for (const Target& target : targets) {
    for (const bool ctrl : {false, true}) {
      form->SetOperandText(form->Controls().Combo1, "abc");
      form->SetOperandText(form->Controls().Combo3, "xyz");
      form->InsertHistoryLine(form->Controls().Combo1, "E(cba)=abc");
      form->RefreshOperands();
      Focus(form->Controls().Combo1);
      // The platform stub reports the Ctrl state, and the drop handler reads it from there.
      platform.ctrl = ctrl;

      ASSERT_TRUE(DragAndDrop(target.widget)) << target.name;

      // Slot 3 receives "abc" whichever of its four widgets takes the drop.
      EXPECT_EQ(Text(form->Controls().Combo3), QStringLiteral("abc")) << target.name;
      EXPECT_EQ(Text(form->Controls().Combo1), ctrl ? QStringLiteral("abc") : QStringLiteral("xyz"))
          << target.name << (ctrl ? " with Ctrl" : "");
      EXPECT_EQ(form->Controls().Edit21->text(), QStringLiteral("3"));
      EXPECT_EQ(form->Controls().Combo3->count(), 0) << "histories do not move";
      EXPECT_EQ(form->ActiveOperand(), form->Controls().Combo1);
      EXPECT_EQ(PanelColour(form->Controls().Panel1), Highlight());
      EXPECT_EQ(PanelColour(form->Controls().Panel3), ButtonFace());
      // Clearing Combo1's history removes the line this round added, so the next round starts with
      // one line again.
      form->Controls().Combo1->clear();
    }
  }
}

TEST_F(FormTest, TheSourceOfADropIsTheActiveOperand) {
  Open();
  form->SetOperandText(form->Controls().Combo1, "abc");
  form->SetOperandText(form->Controls().Combo2, "def");
  form->SetOperandText(form->Controls().Combo3, "xyz");
  form->RefreshOperands();
  // The press on Image2 makes slot 2 the active operand and so the drag's source, even though its
  // word is not moved by the press.
  QTest::mousePress(form->Controls().Image2, Qt::LeftButton);

  ASSERT_TRUE(DragAndDrop(form->Controls().Combo1));

  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("def"));
  EXPECT_EQ(Text(form->Controls().Combo2), QStringLiteral("abc"));
  EXPECT_EQ(Text(form->Controls().Combo3), QStringLiteral("xyz"));
  // After the exchange, slot 2 stays active and slot 3 is not touched.
  EXPECT_EQ(form->ActiveOperand(), form->Controls().Combo2);
}

TEST_F(FormTest, ADropOnTheSourceSlotChangesNothing) {
  Open();
  form->SetOperandText(form->Controls().Combo1, "abc");
  form->SetOperandText(form->Controls().Combo3, "xyz");
  form->RefreshOperands();
  for (const bool ctrl : {false, true}) {
    for (QWidget* target : {static_cast<QWidget*>(form->Controls().Panel1),
                            static_cast<QWidget*>(form->Controls().Image1),
                            static_cast<QWidget*>(form->Controls().Combo1)}) {
      // Each round presses Image1 again, so slot 1 is the source when the drop lands on one of its
      // own controls.
      QTest::mousePress(form->Controls().Image1, Qt::LeftButton);
      platform.ctrl = ctrl;
      ASSERT_TRUE(DragAndDrop(target));
      EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("abc"));
      EXPECT_EQ(Text(form->Controls().Combo3), QStringLiteral("xyz"));
      EXPECT_EQ(form->ActiveOperand(), form->Controls().Combo1);
    }
  }
}

// Measure boxes, the log, the function group, the alphabet label and an alphabet box all refuse
// the enter event, so no operand changes.
TEST_F(FormTest, OnlyTheNineSlotControlsAcceptAnOperandDrop) {
  Open();
  for (QWidget* other : {static_cast<QWidget*>(form->Controls().Edit4),
                         static_cast<QWidget*>(form->Controls().Edit15),
                         static_cast<QWidget*>(form->Controls().LogMemo->viewport()),
                         static_cast<QWidget*>(form->Controls().GroupBox2),
                         static_cast<QWidget*>(form->Controls().Skup),
                         static_cast<QWidget*>(form->Controls().aC->lineEdit())}) {
    EXPECT_FALSE(DragAndDrop(other)) << other->objectName().toStdString();
  }
  EXPECT_EQ(Text(form->Controls().Combo1), QString());
}

// ---------------------------------------------------------------------------------------------
// Parity colour and the log

TEST_F(FormTest, AnOddLengthIsShownInRed) {
  // The shown length is the expanded length, so "A" counts 2 and stays in the normal colour, while
  // "Ab" counts 3 and turns red. The empty word counts 0, which is even.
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
  for (const Box& box : {Box{form->Controls().Combo1, form->Controls().Edit15},
                         Box{form->Controls().Combo2, form->Controls().Edit18},
                         Box{form->Controls().Combo3, form->Controls().Edit21}}) {
    for (const Case& c : cases) {
      // Retype replaces the whole word, so each case is measured on its own and not added to the
      // one before.
      Retype(box.combo, QString::fromUtf16(c.word));
      EXPECT_EQ(box.length->text(), QString::fromUtf16(c.length));
      // The colour is checked for each of the three length boxes, since each box colours itself.
      EXPECT_EQ(TextColour(box.length), c.red ? kRed : WindowText())
          << box.length->objectName().toStdString() << " showing "
          << box.length->text().toStdString();
    }
  }
}

TEST_F(FormTest, ADoubleClickEmptiesTheLog) {
  Open();
  // AppendLog adds a new line after the existing "debug window" text.
  form->AppendLog("e(1) -> cba");
  EXPECT_EQ(form->Controls().LogMemo->toPlainText(), QStringLiteral("debug window\ne(1) -> cba"));
  // A double-click on the viewport, where the log's mouse events arrive, empties the whole log.
  QTest::mouseDClick(form->Controls().LogMemo->viewport(), Qt::LeftButton);
  EXPECT_EQ(form->Controls().LogMemo->toPlainText(), QString());
}

TEST_F(FormTest, TheWindowIsArrangedAsDesigned) {
  Open();
  // processEvents lets the layout apply the new size before any position is read.
  form->resize(1000, 700);
  QApplication::processEvents();
  const auto topLeft = [&](const QWidget* w) { return w->mapTo(form.get(), QPoint(0, 0)); };
  // Slots one under the other, the alphabet group under them, all at the left...
  EXPECT_LT(topLeft(form->Controls().Panel1).y(), topLeft(form->Controls().Panel2).y());
  EXPECT_LT(topLeft(form->Controls().Panel2).y(), topLeft(form->Controls().Panel3).y());
  EXPECT_LT(topLeft(form->Controls().Panel3).y(), topLeft(form->Controls().GroupBox1).y());
  // ...the function group and the log under it at the right.
  EXPECT_GT(topLeft(form->Controls().GroupBox2).x(),
            topLeft(form->Controls().Panel1).x() + form->Controls().Panel1->width());
  EXPECT_LT(topLeft(form->Controls().GroupBox2).y(), topLeft(form->Controls().LogMemo).y());
  EXPECT_EQ(form->Controls().GroupBox2->title(), QStringLiteral("  korisničke funkcije "));
  EXPECT_EQ(form->Controls().GroupBox1->title(), QStringLiteral(" Abeceda "));
  EXPECT_EQ(form->Controls().Image1->toolTip(), QStringLiteral("Povuci&Potegni"));
  // The slots grow with the window.
  const int wide = form->Controls().Combo1->width();
  // Makes the window 400 pixels wider to check that the operand fields take the extra width.
  form->resize(1400, 700);
  QApplication::processEvents();
  EXPECT_GT(form->Controls().Combo1->width(), wide);
}

// At the smallest size a user works with, 800 x 600, nothing is cut: a measure of nine digits
// keeps clear of its box's frame and the picture's line of text breaks between words. At a
// large size the operand fields take the width the function group does not need.
TEST_F(FormTest, TheLayoutHoldsAtSmallAndLargeSizes) {
  Open();
  // Opens the picture panel so that its text label takes part in the layout.
  form->Controls().picture_->toggleViewAction()->trigger();
  form->resize(800, 600);
  QApplication::processEvents();
  const TForm1Ui& c = form->Controls();
  for (const QLineEdit* box : {c.Edit4, c.Edit15, c.Edit21}) {
    QStyleOptionFrame option;
    option.initFrom(box);
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    // The line edit's own margin of 2 at each side, and 2 more of air.
    const int room =
        box->width() - 2 * frame - 2 * 2 - box->textMargins().left() - box->textMargins().right();
    // "-100000000" is a minus sign and nine digits, the widest measure allowed for, and it must
    // fit with two pixels to spare.
    EXPECT_GE(room, box->fontMetrics().horizontalAdvance(QStringLiteral("-100000000")) + 2)
        << box->objectName().toStdString();
  }
  // The picture's description label is found by its object name, which the layout code is expected
  // to set.
  auto* info = c.picture_->findChild<QLabel*>(QStringLiteral("SlikaOpis"));
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->wordWrap());
  // A height at least as large as heightForWidth means the wrapped text is not cut at the bottom.
  EXPECT_GE(info->height(), info->heightForWidth(info->width()));

  form->resize(1800, 1000);
  QApplication::processEvents();
  // At 1800 pixels each operand field takes more than half the window's width.
  EXPECT_GT(c.Combo1->width(), form->width() / 2);
  // The function group does not grow past 560 pixels, so the extra width goes to the operand
  // fields.
  EXPECT_LE(c.GroupBox2->width(), 560);
  // The open picture fills the height under the alphabet, beside the log, which keeps the
  // window's height.
  const auto rect = [&](const QWidget* w) {
    return QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size());
  };
  const QRect alphabet = rect(c.GroupBox1), picture = rect(c.picture_), log = rect(c.LogMemo);
  // The picture starts within 40 pixels below the alphabet group and reaches within 40 pixels of
  // the window's bottom.
  EXPECT_LT(picture.top() - alphabet.bottom(), 40);
  EXPECT_GT(picture.bottom(), form->height() - 40);
  EXPECT_LE(picture.right(), log.left());
  EXPECT_LT(rect(c.GroupBox2).top(), alphabet.bottom());
  EXPECT_GT(log.bottom(), picture.top());
}

// The about window is created with an owner but is never shown, so it must start hidden.
TEST(AboutWindow, IsAHiddenToolWindowOfFixedSize) {
  QWidget owner;
  TForm2 about(&owner);
  EXPECT_FALSE(about.isVisible());
  EXPECT_TRUE(about.isWindow());
  // A tool window of one fixed size, with equal minimum and maximum, that the user cannot resize.
  EXPECT_EQ(about.windowType(), Qt::Tool);
  EXPECT_EQ(about.windowTitle(), QStringLiteral("Q U O R /dev/history"));
  EXPECT_EQ(about.minimumSize(), QSize(388, 241));
  EXPECT_EQ(about.maximumSize(), QSize(388, 241));
}

}  // namespace
}  // namespace trel
