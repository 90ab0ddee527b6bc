// The window from the keyboard and through a screen reader's eyes: the menus' Alt keys, the
// labels' keys, Tab within an area and F6 between areas, the names every control carries, and
// the help window of the program's own.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <map>
#include <set>
#include <vector>

#include "command_fixture.h"
#include "window/AboutUnit2.h"

namespace trel {
namespace {

// Returns the Name text a screen reader would announce for the control, or an empty string when Qt
// finds no accessible interface for it.
QString AccessibleName(QObject* control) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
  return face ? face->text(QAccessible::Name) : QString();
}

class AccessTest : public CommandTest {
 protected:
  // Processing events after the click lets opened menus, focus moves and queued slots settle
  // before the test looks at the window.
  void Press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
  }
  // The key arrives where the system sends it: at the control that has the focus.
  void PressHere(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Press(QApplication::focusWidget(), key, modifiers);
  }
  // Popups are closed one at a time, from the active one outward, until none is active. Processing
  // events between closes lets each one go before the next is asked for.
  void CloseMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) {
      popup->close();
      QApplication::processEvents();
    }
  }
};

TEST_F(AccessTest, TheMenusAltKeysOpenThemAndLeaveTheOperand) {
  Open();
  SetOperands("abc", "", "");
  // The Alt keys are sent to Combo1's line edit, where a user typing an operand would be.
  Focus(form->Controls().Combo1);
  const struct {
    Qt::Key key;
    QMenu* menu;
    const char* title;
  } cases[] = {{Qt::Key_P, form->Controls().Program1, "&Program"},
               {Qt::Key_E, form->Controls().Ostalo1, "&Edit"},
               {Qt::Key_U, form->Controls().Unarneoperacije1, "&Unarne operacije"},
               {Qt::Key_B, form->Controls().Binarneoperacije1, "&Binarne operacije"}};
  // Each case checks three things: the title's ampersand marks the letter; Alt plus that letter
  // opens exactly that menu; and the letter never reaches the operand, which stays "abc".
  for (const auto& c : cases) {
    EXPECT_EQ(c.menu->title(), QString::fromUtf8(c.title));
    Press(form->Controls().Combo1->lineEdit(), c.key, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), c.menu) << c.title;
    CloseMenus();
    EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("abc")) << c.title;
  }
  // Opening menus must not move the active operand away from the slot the user was in.
  EXPECT_EQ(form->ActiveOperand(), form->Controls().Combo1);
  EXPECT_EQ(platform.beeps, 0);
}

TEST_F(AccessTest, AnAltLetterNothingClaimsTypesNothing) {
  Open();
  SetOperands("abc", "", "");
  Focus(form->Controls().Combo1);
  // Keys are sent both to the line edit and to the combo box itself, so the letter is not typed
  // whichever of the two receives it.
  for (QWidget* receiver : {static_cast<QWidget*>(form->Controls().Combo1->lineEdit()),
                            static_cast<QWidget*>(form->Controls().Combo1)}) {
    for (const Qt::Key key : {Qt::Key_Q, Qt::Key_X, Qt::Key_Z, Qt::Key_1}) {
      Press(receiver, key, Qt::AltModifier);
    }
  }
  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("abc"));
  // Nor in the function group's boxes.
  form->Controls().funed1->setFocus();
  Press(form->Controls().funed1, Qt::Key_Q, Qt::AltModifier);
  EXPECT_EQ(form->Controls().funed1->text(), QString());
  // Plain letters and Shift still type.
  Focus(form->Controls().Combo1);
  // Moves the cursor to the end without selecting, so a plain D is appended: "abc" becomes "abcd".
  form->Controls().Combo1->lineEdit()->end(false);
  Press(form->Controls().Combo1->lineEdit(), Qt::Key_D);
  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("abcd"));
  EXPECT_EQ(platform.beeps, 0);
}

TEST_F(AccessTest, TheLabelsKeysReachTheirControlsAndTheActiveOperandStays) {
  Open();
  Focus(form->Controls().Combo2);
  const struct {
    Qt::Key key;
    QWidget* control;
    const char* name;
  } cases[] = {{Qt::Key_F, form->Controls().ListBox1, "function list"},
               {Qt::Key_A, form->Controls().funed1, "first argument"},
               {Qt::Key_I, form->Controls().Edit2, "new name"},
               {Qt::Key_D, form->Controls().Edit3, "new definition"},
               {Qt::Key_O, form->Controls().aC, "alfa"}};
  // PressHere sends each Alt key to wherever the previous case left the focus, so the cases also
  // show that the keys work from any of these controls.
  for (const auto& c : cases) {
    PressHere(c.key, Qt::AltModifier);
    EXPECT_TRUE(c.control->hasFocus()) << c.name;
  }
  // Moving to the labels' controls leaves Combo2 as the active operand, and no key was typed into
  // any slot.
  EXPECT_EQ(form->ActiveOperand(), form->Controls().Combo2);
  for (QComboBox* combo : Slots()) EXPECT_EQ(Text(combo), QString());
}

TEST_F(AccessTest, TabMovesWithinTheAreaThatHasTheFocus) {
  Open();
  using Round = std::vector<QWidget*>;
  const std::vector<Round> rounds = {
      Round{form->Controls().Combo1, form->Controls().Combo2, form->Controls().Combo3},
      Round{form->Controls().ListBox1, form->Controls().defText, form->Controls().SpeedButton1,
            form->Controls().Button2, form->Controls().funed1, form->Controls().funed2,
            form->Controls().funed3, form->Controls().funed4, form->Controls().funed5,
            form->Controls().funed6, form->Controls().Edit2, form->Controls().Edit3,
            form->Controls().SpeedButton2},
      Round{form->Controls().aC, form->Controls().oC}};
  // Each round starts at its first control. Tab must step through the round in the listed order
  // and wrap at the end, never leaving the area.
  for (const auto& round : rounds) {
    round.front()->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    // The index runs from 1 to size, so the last press, where i % size == 0, expects round.front()
    // again. For the three combos the steps land on Combo2, Combo3 and then Combo1.
    for (std::size_t i = 1; i <= round.size(); ++i) {
      PressHere(Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), round[i % round.size()])
          << round.front()->objectName().toStdString() << " step " << i;
    }
    // From the first control, Backtab wraps backwards to the round's last control.
    PressHere(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), round.back());
  }
}

TEST_F(AccessTest, F6MovesBetweenTheAreasAndBackToTheActiveOperand) {
  // Two user functions give the list rows for Space and Down to select.
  WriteFile("names.txt", "spoj\r\nobrat\r\n");
  WriteFile("funcs.txt", ".(1,2)\r\ne(1)\r\n");
  Open();
  Focus(form->Controls().Combo2);
  std::vector<QWidget*> visited;
  // Four F6 presses from Combo2 pass through the three other areas in order and then return to the
  // slot that was active.
  for (int i = 0; i < 4; ++i) {
    PressHere(Qt::Key_F6);
    visited.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(visited, (std::vector<QWidget*>{form->Controls().ListBox1, form->Controls().LogMemo,
                                            form->Controls().aC, form->Controls().Combo2}));
  // Shift+F6 goes the other way: from Combo2 back to the last area.
  PressHere(Qt::Key_F6, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), form->Controls().aC);
  EXPECT_EQ(form->ActiveOperand(), form->Controls().Combo2);

  // The function area is worked from the keyboard: the arrows and Space select a function and
  // show its definition, Tab reaches "Izračunaj", Space presses it.
  Focus(form->Controls().Combo2);
  Type(form->Controls().Combo2, QStringLiteral("ab"));
  PressHere(Qt::Key_F6);
  // Space selects the list's first row, which shows its definition ".(1,2)".
  PressHere(Qt::Key_Space);
  EXPECT_EQ(form->Controls().defText->text(), QStringLiteral(".(1,2)"));
  PressHere(Qt::Key_Down);
  EXPECT_EQ(form->Controls().defText->text(), QStringLiteral("e(1)"));
  // Three Tabs from ListBox1 pass defText and SpeedButton1 and reach Button2, following the area's
  // Tab order.
  PressHere(Qt::Key_Tab);
  PressHere(Qt::Key_Tab);
  PressHere(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form->Controls().Button2));
  // With "xyz" as the first argument, the second function is expected to leave "zyx" in the active
  // operand Combo2.
  form->Controls().funed1->setText(QStringLiteral("xyz"));
  PressHere(Qt::Key_Space);
  WaitForCommand();
  EXPECT_EQ(Text(form->Controls().Combo2), QStringLiteral("zyx"));
  EXPECT_TRUE(platform.errors.empty());
}

// Controls as a screen reader lists them: anything a user reads or works.
std::vector<QWidget*> Controls(QWidget* window) {
  std::vector<QWidget*> controls;
  // findChildren searches recursively, so controls nested inside docks and group boxes are
  // included.
  const auto widgets = window->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    const bool isControl = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                           qobject_cast<QAbstractButton*>(w) ||
                           qobject_cast<QAbstractItemView*>(w) ||
                           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QLabel*>(w);
    // A menu bar shows a reader its menus, not its own inner widgets.
    const bool inMenus = qobject_cast<QMenuBar*>(w->parentWidget()) || qobject_cast<QMenu*>(w);
    // A dock with a title bar of its own never shows the standard one's buttons.
    const auto* dock = qobject_cast<QDockWidget*>(w->parentWidget());
    // A button directly under a dock counts as one of the standard title bar's buttons only while
    // the dock has its own title bar widget.
    const bool replaced = dock && dock->titleBarWidget() && qobject_cast<QAbstractButton*>(w);
    if (isControl && !inMenus && !replaced) controls.push_back(w);
  }
  return controls;
}

TEST_F(AccessTest, EveryControlHasANameOfItsOwnAmongItsRole) {
  Open();
  // The same word in all three slots must still give three different names.
  SetOperands("ab", "ab", "ab");  // equal words must not make equal names
  // The key is a (role, name) pair, so two controls may share a name only when their roles differ.
  // The value records the first control that held the pair, for the failure message.
  std::map<std::pair<int, QString>, QString> seen;
  for (QWidget* control : Controls(form.get())) {
    const QString name = AccessibleName(control);
    const std::string who =
        control->objectName().toStdString() + " (" + control->metaObject()->className() + ")";
    EXPECT_FALSE(name.trimmed().isEmpty()) << who;
    const int role = QAccessible::queryAccessibleInterface(control)->role();
    // emplace leaves the map unchanged and returns fresh == false when the pair is already there;
    // `at` then points to the earlier control.
    const auto [at, fresh] = seen.emplace(std::pair{role, name}, QString::fromStdString(who));
    EXPECT_TRUE(fresh) << who << " and " << at->second.toStdString() << " share '"
                       << name.toStdString() << "'";
  }

  // These spot checks give exact names, including the measure fields' names, which combine the
  // measure's sign with the operand's number.
  const struct {
    QWidget* control;
    const char* name;
  } named[] = {{form->Controls().Combo1, "Operand 1"},
               {form->Controls().Combo3->lineEdit(), "Operand 3"},
               {form->Controls().funed1, "Argument 1"},
               {form->Controls().funed6, "Argument 6"},
               {form->Controls().Edit4, "λs operanda 1"},
               {form->Controls().Edit11, "λp operanda 3"},
               {form->Controls().Edit17, "Ξ operanda 2"},
               {form->Controls().Edit21, "N operanda 3"},
               {form->Controls().Edit2, "Ime nove funkcije"},
               {form->Controls().Edit3, "Definicija nove funkcije"},
               {form->Controls().ListBox1, "Korisničke funkcije"},
               {form->Controls().LogMemo, "Zapis izračuna"}};
  for (const auto& n : named) {
    EXPECT_EQ(AccessibleName(n.control), QString::fromUtf8(n.name))
        << n.control->objectName().toStdString();
  }
  // The word is the combo box's value, not its name.
  EXPECT_EQ(
      QAccessible::queryAccessibleInterface(form->Controls().Combo2)->text(QAccessible::Value),
      QStringLiteral("ab"));
}

TEST_F(AccessTest, TheMeasureIconsTellTheirMeasureInATooltip) {
  Open();
  const std::vector<std::pair<const char*, const char*>> icons = {
      {"Icon4", "λs: "}, {"Icon5", "λp: "}, {"Icon6", "λ: "},
      {"Icon13", "Δ: "}, {"Icon14", "Ξ: "}, {"Icon15", "N: "}};
  std::set<QString> tips;
  // Each tooltip starts with the measure's sign, such as "λs: ", and goes on to say what the
  // measure means. The accessible description is the tooltip without that prefix: for "λs: " the
  // first four characters are dropped.
  for (const auto& [object, start] : icons) {
    const auto* icon = form->findChild<QLabel*>(QString::fromLatin1(object));
    ASSERT_NE(icon, nullptr) << object;
    EXPECT_TRUE(icon->toolTip().startsWith(QString::fromUtf8(start))) << object;
    EXPECT_GT(icon->toolTip().size(), 20) << object;  // what the measure means, not only its sign
    EXPECT_EQ(icon->accessibleDescription(), icon->toolTip().mid(QString::fromUtf8(start).size()));
    tips.insert(icon->toolTip());
  }
  // Six distinct tooltips for six icons: no two measures share one.
  EXPECT_EQ(tips.size(), icons.size());
  // The same measure in another slot says the same.
  EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("Icon21"))->toolTip(),
            form->findChild<QLabel*>(QStringLiteral("Icon15"))->toolTip());
}

TEST_F(AccessTest, HelpWithoutADesktopHandlerOpensTheProgramsOwnWindow) {
  Open();
  // The fake platform reports that the desktop cannot open the document. It still records exactly
  // one request in documents.
  platform.desktopOpens = false;
  form->Controls().Pomo1->trigger();
  ASSERT_EQ(platform.documents.size(), 1u);
  auto* browser = form->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"));
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(browser->window()->isVisible());
  EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Korisničke funkcije")));
  EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("F6")));

  // Escape closes it, as it closes the program's other windows.
  browser->window()->activateWindow();
  browser->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == browser->window(); }));
  QTest::keyClick(browser, Qt::Key_Escape);
  EXPECT_FALSE(browser->window()->isVisible());

  // A desktop that opens it leaves the program's window alone, until its opener reports that it
  // failed after all.
  platform.desktopOpens = true;
  form->Controls().Pomo1->trigger();
  EXPECT_FALSE(browser->window()->isVisible());
  ASSERT_TRUE(platform.openFailed);
  platform.openFailed();
  EXPECT_TRUE(browser->window()->isVisible());
}

// A note too long for its line goes on under its text, not under its date.
TEST(AboutNotes, AWrappedNoteGoesOnUnderItsText) {
  // A fixed pixel size makes the text's width the same on every machine.
  QFont font;
  font.setPixelSize(13);
  const QFontMetrics metrics(font);
  // A date, two spaces and words; a width of two thirds of the whole line's advance forces at
  // least two lines.
  const QString dated = QStringLiteral("2026-12-14  words words words words words words words");
  const std::vector<int> starts =
      NoteLineStarts(dated, font, metrics.horizontalAdvance(dated) * 2 / 3);
  ASSERT_GE(starts.size(), 2u);
  EXPECT_EQ(starts[0], 0);
  // Every continuation line starts at the advance of the date and its two spaces, not at zero.
  for (std::size_t i = 1; i < starts.size(); ++i) {
    EXPECT_EQ(starts[i], metrics.horizontalAdvance(QStringLiteral("2026-12-14  "))) << i;
  }
  // A note line opening with twelve spaces continues at the advance of those twelve spaces.
  const QString continued = QStringLiteral("            more words more words more words more");
  const std::vector<int> next =
      NoteLineStarts(continued, font, metrics.horizontalAdvance(continued) * 2 / 3);
  ASSERT_GE(next.size(), 2u);
  EXPECT_EQ(next[1], metrics.horizontalAdvance(QString(12, QLatin1Char(' '))));
}

TEST_F(AccessTest, TheAboutNotesAreShownWhole) {
  OpenWithAbout();
  form->Controls().tojenovo1->trigger();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
  QListWidget* list = about->ListBox1;
  // Each item's rectangle must fit within the viewport's width and be at least as tall as its
  // word-wrapped text needs. The 10000-pixel bound leaves that height unconstrained.
  const int width = list->viewport()->width();
  for (int i = 0; i < list->count(); ++i) {
    QListWidgetItem* item = list->item(i);
    const QRect shown = list->visualItemRect(item);
    const QRect needed = list->fontMetrics().boundingRect(QRect(0, 0, shown.width(), 10000),
                                                          Qt::TextWordWrap, item->text());
    EXPECT_LE(shown.width(), width) << i;
    EXPECT_GE(shown.height(), needed.height()) << i << " " << item->text().toStdString();
  }
}

}  // namespace
}  // namespace trel
