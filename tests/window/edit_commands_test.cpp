/*
 * Exercises the Program and Ostalo menus and the About window: menu order and shortcuts, clipboard
 * commands on the active operand, copying and deleting histories, the Word, web site, help and
 * exit items, and where the About window opens. The fixture's platform object records what the
 * window hands outward (clipboard text, beeps, errors, questions and queued answers, documents,
 * web addresses, Word documents), so each test primes it, triggers an action directly and reads it
 * back. ClipboardTest leaves operand two active while the log holds the keyboard focus, so the
 * commands must follow the active operand rather than the focus. The Yes answer to Izlaz1 runs in
 * the real message loop under a guard timer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <chrono>

#include "command_fixture.h"
#include "window/AboutUnit2.h"
#include "window/about_notes.h"

namespace trel {
namespace {

// Entries gives "-" for a separator and a submenu's own name, so Copypovijest1 and Izbriipovijest1
// appear inside Ostalo1's list and are then checked entry by entry.
TEST_F(CommandTest, TheProgramAndEditMenusHoldTheirItemsInOrder) {
  Open();
  EXPECT_EQ(Entries(form->Controls().Program1).join(' '),
            QStringLiteral("tojenovo1 PozoviWord1 Webstranica1 Pomo1 Slikarijei1 Pregledrijei1 "
                           "Spremisliku1 Spremizapis1 Jezik1 Pamtisesiju1 - Izlaz1"));
  EXPECT_EQ(
      Entries(form->Controls().Ostalo1).join(' '),
      QStringLiteral("Cut1 Copy1 Paste Copypovijest1 Spremipovijest1 Copymjere1 Izbriipovijest1 "
                     "VEvaluacija1 - Automatskoskraivanje1 Pisanjepovijesti1 aAA1"));
  EXPECT_EQ(Entries(form->Controls().Copypovijest1).join(' '),
            QStringLiteral("Operand13 Operand23 Operand33"));
  EXPECT_EQ(Entries(form->Controls().Izbriipovijest1).join(' '),
            QStringLiteral("Operand11 Operand21 Operand31 - Sve2"));

  EXPECT_EQ(form->Controls().tojenovo1->text(), QStringLiteral("Što je novo?"));
  EXPECT_EQ(form->Controls().Pomo1->text(), QStringLiteral("Pomoć"));
  EXPECT_EQ(form->Controls().Izlaz1->text(), QStringLiteral("Izlaz"));
  EXPECT_EQ(form->Controls().Izlaz1->toolTip(), QStringLiteral("Izađi iz programa"));
  EXPECT_EQ(form->Controls().Izlaz1->statusTip(), QStringLiteral("Izađi iz programa"));
  EXPECT_EQ(form->Controls().Copypovijest1->title(), QStringLiteral("Copy povijest"));
  EXPECT_EQ(form->Controls().Izbriipovijest1->title(), QStringLiteral("Izbriši povijest"));
  EXPECT_EQ(form->Controls().Operand23->text(), QStringLiteral("Operand 2"));
  EXPECT_EQ(form->Controls().Sve2->text(), QStringLiteral("Sve"));
  EXPECT_EQ(form->Controls().VEvaluacija1->text(), QStringLiteral("V  evaluacija"));

  // Each listed item, the two submenus' menu actions included, must carry an icon.
  for (const QAction* item : {form->Controls().tojenovo1, form->Controls().PozoviWord1,
                              form->Controls().Cut1, form->Controls().Copy1, form->Controls().Paste,
                              form->Controls().Copypovijest1->menuAction(),
                              form->Controls().Izbriipovijest1->menuAction()}) {
    EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();
  }
  // None of these items takes a key from the operand fields; the keys of the word picture and
  // of the word viewer are ones a text field has no use for.
  for (const QMenu* menu : {form->Controls().Program1, form->Controls().Ostalo1,
                            form->Controls().Copypovijest1, form->Controls().Izbriipovijest1}) {
    const auto items = menu->actions();
    for (const QAction* item : items) {
      if (item->objectName() == QStringLiteral("Slikarijei1")) {
        EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
      } else if (item->objectName() == QStringLiteral("Pregledrijei1")) {
        EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
      } else {
        // Every other entry of the four menus, separators and submenu actions included, must have
        // an empty key sequence.
        EXPECT_TRUE(item->shortcut().isEmpty()) << item->text().toStdString();
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Cut, Copy and Paste on the active operand, with the focus elsewhere

class ClipboardTest : public CommandTest {
 protected:
  // Operand 2 active, the keyboard focus in the log.
  void OpenOnOperandTwo(const std::string& text) {
    Open();
    SetOperands("xy", text, "z");
    Focus(form->Controls().Combo2);
    // Focus makes operand two active; moving the keyboard focus to the log afterwards leaves it
    // active while no operand field holds the focus.
    form->Controls().LogMemo->setFocus();
    // Lets the focus change take effect before the assertions read it.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), form->Controls().LogMemo);
    ASSERT_EQ(form->ActiveOperand(), form->Controls().Combo2);
  }
  // The combo's line edit holds the selection and caret that Cut and Paste work on.
  QLineEdit* Field() const { return form->Controls().Combo2->lineEdit(); }
};

TEST_F(ClipboardTest, CopyWithNothingSelectedTakesTheWholeOperandAndLeavesItSelected) {
  OpenOnOperandTwo("abc");
  // Taken before the copy to show the command writes nothing to the log.
  const QString log = form->Controls().LogMemo->toPlainText();

  form->Controls().Copy1->trigger();

  EXPECT_EQ(platform.clipboard, QStringLiteral("abc"));
  // With no selection the whole operand is copied and left selected.
  EXPECT_EQ(Field()->selectedText(), QStringLiteral("abc"));
  EXPECT_EQ(Text(form->Controls().Combo2), QStringLiteral("abc"));
  EXPECT_EQ(form->Controls().LogMemo->toPlainText(), log);
}

TEST_F(ClipboardTest, CutTakesTheSelectionOrTheWholeOperandAndTheMeasuresFollow) {
  OpenOnOperandTwo("abcd");
  // Selects "bc" of "abcd" (start 1, length 2); cutting leaves "ad", whose length 2 shows in
  // Edit18.
  Field()->setSelection(1, 2);

  form->Controls().Cut1->trigger();
  EXPECT_EQ(platform.clipboard, QStringLiteral("bc"));
  EXPECT_EQ(Text(form->Controls().Combo2), QStringLiteral("ad"));
  EXPECT_EQ(form->Controls().Edit18->text(), QStringLiteral("2"));

  // The first cut removed the selection, so this second cut has none and takes all of "ad".
  form->Controls().Cut1->trigger();
  EXPECT_EQ(platform.clipboard, QStringLiteral("ad"));
  EXPECT_EQ(Text(form->Controls().Combo2), QString());
  // The measures of the empty word.
  EXPECT_EQ(form->Controls().Edit16->text(), QStringLiteral("0"));
  EXPECT_EQ(form->Controls().Edit17->text(), QStringLiteral("--"));
  EXPECT_EQ(form->Controls().Edit18->text(), QStringLiteral("0"));
  // The other operands stay.
  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("xy"));
  EXPECT_EQ(Text(form->Controls().Combo3), QStringLiteral("z"));
}

TEST_F(ClipboardTest, CutAndCopyOfAnEmptyOperandLeaveTheClipboardAsItWas) {
  OpenOnOperandTwo("");
  // A known value, so an overwrite with an empty text would show.
  platform.clipboard = QStringLiteral("kept");
  form->Controls().Copy1->trigger();
  form->Controls().Cut1->trigger();
  EXPECT_EQ(platform.clipboard, QStringLiteral("kept"));
  EXPECT_TRUE(platform.errors.empty());
}

TEST_F(ClipboardTest, PasteGoesIntoTheActiveOperandFilteredWithOneSound) {
  // selectionLength 0 means only a caret; beeps counts the sounds a single paste makes.
  struct Case {
    const char* before;
    int selectionStart;
    int selectionLength;  // 0: the caret at selectionStart
    const char16_t* clipboard;
    const char16_t* after;
    int beeps;
  };
  const Case cases[] = {
      {"ad", 1, 0, u"bc", u"abcd", 0},
      {"ad", 1, 0, u"b1-c\r\n", u"abcd", 1},  // several dropped, one sound
      {"axd", 1, 1, u"bšc", u"abcd", 1},      // the selection is replaced
      {"axd", 1, 1, u"", u"axd", 0},          // nothing to paste: the selection stays
  };
  // Opened once; each case then rewrites the operands, with slot two still active and the log
  // still focused.
  OpenOnOperandTwo("");
  for (const Case& c : cases) {
    const QString label = QString::fromUtf16(c.clipboard);
    SetOperands("xy", c.before, "z");
    if (c.selectionLength > 0) {
      Field()->setSelection(c.selectionStart, c.selectionLength);
    } else {
      Field()->setCursorPosition(c.selectionStart);
    }
    // The clipboard text doubles as the case label in failure messages.
    platform.clipboard = label;
    // Reset per case, as the count would otherwise accumulate.
    platform.beeps = 0;

    form->Controls().Paste->trigger();

    EXPECT_EQ(Text(form->Controls().Combo2), QString::fromUtf16(c.after)) << label.toStdString();
    EXPECT_EQ(platform.beeps, c.beeps) << label.toStdString();
    // For these plain letters the measure in Edit18 equals the text's length.
    EXPECT_EQ(form->Controls().Edit18->text(),
              QString::number(Text(form->Controls().Combo2).size()))
        << label.toStdString();
    EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("xy"));
    // Paste must not move the keyboard focus into the operand field.
    EXPECT_EQ(QApplication::focusWidget(), form->Controls().LogMemo);
  }
  EXPECT_EQ(form->Controls().LogMemo->toPlainText(), QStringLiteral("debug window"));
}

TEST_F(ClipboardTest, PasteGoesToTheActiveOperandWhicheverBoxHasTheFocus) {
  OpenOnOperandTwo("");
  // An alphabet box, an argument box and the new function's name box.
  QString expected;
  for (QWidget* holder : std::initializer_list<QWidget*>{
           form->Controls().aC, form->Controls().funed1, form->Controls().Edit2}) {
    holder->setFocus();
    QApplication::processEvents();
    // Asserted, so a case cannot pass with the focus somewhere else.
    ASSERT_TRUE(holder->hasFocus()) << holder->objectName().toStdString();
    platform.clipboard = QStringLiteral("c");

    form->Controls().Paste->trigger();

    expected += QStringLiteral("c");
    EXPECT_EQ(Text(form->Controls().Combo2), expected) << holder->objectName().toStdString();
  }
  // None of the three focused boxes received the pasted "c".
  EXPECT_EQ(Text(form->Controls().aC), QStringLiteral("a"));
  EXPECT_EQ(form->Controls().funed1->text(), QString());
  EXPECT_EQ(form->Controls().Edit2->text(), QString());
}

// ---------------------------------------------------------------------------------------------
// Histories

TEST_F(CommandTest, CopyHistoryPutsEveryLineWithCrLfOnTheClipboard) {
  Open();
  form->InsertHistoryLine(form->Controls().Combo1, "E(ab)=ba");
  // Slot two gets L2 first and then L1 on top, so its copy lists L1 before L2.
  form->InsertHistoryLine(form->Controls().Combo2, "L2");
  form->InsertHistoryLine(form->Controls().Combo2, "L1");
  form->InsertHistoryLine(form->Controls().Combo3, "ab . c= abc");
  struct Case {
    QAction* item;
    QString clipboard;
  };
  const Case cases[] = {
      {form->Controls().Operand13, QStringLiteral("E(ab)=ba\r\n")},
      {form->Controls().Operand23, QStringLiteral("L1\r\nL2\r\n")},
      {form->Controls().Operand33, QStringLiteral("ab . c= abc\r\n")},
  };
  for (const Case& c : cases) {
    // Reset each time, so a clipboard left untouched is told apart from one written with the
    // expected text.
    platform.clipboard = QStringLiteral("before");
    c.item->trigger();
    EXPECT_EQ(platform.clipboard, c.clipboard) << c.item->objectName().toStdString();
  }

  // After Sve2 clears every history, copying an empty one writes an empty clipboard rather than
  // leaving "before".
  form->Controls().Sve2->trigger();
  platform.clipboard = QStringLiteral("before");
  form->Controls().Operand23->trigger();
  EXPECT_EQ(platform.clipboard, QString());
}

TEST_F(CommandTest, DeletingAHistoryKeepsTheOperandsAndRefreshesNothing) {
  Open();
  SetOperands("abc", "de", "f");
  for (QComboBox* combo : Slots()) {
    // Two lines per slot, each naming its combo, so a deletion shows slot by slot.
    form->InsertHistoryLine(combo, "x=" + combo->objectName().toStdString());
    form->InsertHistoryLine(combo, "y=" + combo->objectName().toStdString());
  }
  // A picked line leaves the list's current index set, which the list's end would otherwise
  // carry into the field.
  form->Controls().Combo2->setCurrentIndex(1);
  form->SetOperandText(form->Controls().Combo2, "de");
  // Set without a refresh: a refresh would change the measures of slot 1.
  form->SetOperandText(form->Controls().Combo1, "abcabc");
  Snapshot expected = Take();

  // Operand11 clears slot one's history only; the texts and the measures left unrefreshed must
  // stay, which shows no refresh ran.
  form->Controls().Operand11->trigger();
  expected.histories[0].clear();
  EXPECT_EQ(Take(), expected);

  // Sve2 clears all three histories and nothing else.
  form->Controls().Sve2->trigger();
  expected.histories = {};
  EXPECT_EQ(Take(), expected);
}

// ---------------------------------------------------------------------------------------------
// Program menu

TEST_F(CommandTest, PozoviWordHandsTheSettingOverAsOneDocumentName) {
  // Names with spaces, shell characters and bytes above 127 read as UTF-8: each must reach the
  // platform as one full path, unsplit.
  for (const char* document :
       {"pokusi.doc", "moj rad; rm -rf ~ & echo.doc", "pokus\xC4\x8Di.doc"}) {
    // Creates the document, empty, under dir.path() so it exists when the item runs.
    QFile(QDir(dir.path()).filePath(QString::fromUtf8(document))).open(QIODevice::WriteOnly);
    // The ini gives only the bare name; the expected path shows it is resolved against dir.path().
    WriteIni(std::string("[default]\r\nword_doc=") + document + "\r\n");
    // Opened per document so the new ini is read, and closed before the next one.
    Open();
    platform.wordDocuments.clear();
    form->Controls().PozoviWord1->trigger();
    EXPECT_EQ(platform.wordDocuments,
              std::vector<QString>{QDir(dir.path()).filePath(QString::fromUtf8(document))});
    EXPECT_TRUE(platform.questions.empty());
    Close();
  }
  EXPECT_TRUE(platform.documents.empty());
  EXPECT_TRUE(platform.webAddresses.empty());
}

// Neither a missing document nor a word processor that does not come up goes unsaid.
TEST_F(CommandTest, PozoviWordSaysWhichDocumentIsMissingOrWasNotOpened) {
  WriteIni("[default]\r\nword_doc=nema.doc\r\n");
  Open();
  // The document does not exist yet: nothing is handed over and one question names the full path
  // and the ini key.
  form->Controls().PozoviWord1->trigger();
  EXPECT_TRUE(platform.wordDocuments.empty());
  ASSERT_EQ(platform.questions.size(), 1u);
  const QString missing = QDir(dir.path()).filePath(QStringLiteral("nema.doc"));
  EXPECT_EQ(platform.questions[0].text,
            QStringLiteral("Dokument za Word nije pronađen: %1. Dokument se zadaje ključem "
                           "word_doc u datoteci quor.ini.")
                .arg(missing));
  EXPECT_EQ(platform.questions[0].caption, QStringLiteral("Pozovi Word"));

  // Now the file exists, so the next trigger hands it over and asks nothing yet.
  WriteFile("nema.doc", "");
  form->Controls().PozoviWord1->trigger();
  ASSERT_EQ(platform.wordDocuments.size(), 1u);
  EXPECT_EQ(platform.questions.size(), 1u) << "handed over: nothing to say yet";
  ASSERT_TRUE(platform.openFailed);
  // Calling the failure callback the window gave the platform must add a second question naming
  // the document.
  platform.openFailed();
  ASSERT_EQ(platform.questions.size(), 2u);
  EXPECT_TRUE(platform.questions[1].text.startsWith(
      QStringLiteral("Dokument %1 nije otvoren").arg(missing)))
      << platform.questions[1].text.toStdString();
}

TEST_F(CommandTest, TheWebSiteItemOpensTheAddressItShows) {
  Open();
  const QString caption = form->Controls().Webstranica1->text();
  EXPECT_TRUE(caption.startsWith(QStringLiteral("http"))) << caption.toStdString();
  // The address opened is exactly the caption text.
  form->Controls().Webstranica1->trigger();
  EXPECT_EQ(platform.webAddresses, std::vector<QString>{caption});
}

TEST_F(CommandTest, HelpOpensTheWorkingDirectorysDocumentElseTheOneBesideTheProgram) {
  Open();
  const QString beside =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("trelhelp.html"));
  // The fallback must exist before the first trigger, which runs with no copy under dir.path().
  ASSERT_TRUE(QFileInfo::exists(beside)) << "the build copies the help next to the programs";

  form->Controls().Pomo1->trigger();

  // An empty file of the same name under dir.path() is enough to take precedence on the second
  // trigger.
  const QString own = QDir(dir.path()).filePath(QStringLiteral("trelhelp.html"));
  QFile file(own);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  form->Controls().Pomo1->trigger();

  EXPECT_EQ(platform.documents, (std::vector<QString>{beside, own}));
}

TEST_F(CommandTest, AnsweringNoToIzlazChangesNothing) {
  Open();
  SetOperands("ab", "c", "");
  const Snapshot before = Take();
  // The queued answer is consumed by the one question Izlaz1 asks.
  platform.answers.push_back(Platform::Button::No);

  form->Controls().Izlaz1->trigger();

  ASSERT_EQ(platform.questions.size(), 1u);
  EXPECT_EQ(platform.questions[0].text, QStringLiteral("Izaći iz programa?"));
  EXPECT_EQ(platform.questions[0].caption, QStringLiteral("Zaista?"));
  EXPECT_EQ(platform.questions[0].buttons, Platform::Buttons::YesNo);
  // With No the window stays shown and nothing in the Snapshot changes.
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(Take(), before);
  // No ini was written, so nothing was saved.
  EXPECT_EQ(ReadIni(), "<missing>");
}

// The real message loop: Yes must end it, also while the About window is open, and the end
// handler then saves.
TEST_F(CommandTest, AnsweringYesToIzlazEndsTheMessageLoopAndTheEndSaves) {
  OpenWithAbout();
  // The About window is opened first, so exiting must also work while it is up.
  form->Controls().tojenovo1->trigger();
  ASSERT_TRUE(about->isVisible());
  platform.answers.push_back(Platform::Button::Yes);

  // Posted to run once exec() has started, so the question is asked and answered inside the real
  // loop.
  QTimer::singleShot(0, form.get(), [this] { form->Controls().Izlaz1->trigger(); });
  // Should the loop go on, this ends it with a code of its own.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  // After five seconds the guard ends the loop with 99.
  guard.start(std::chrono::seconds(5));
  const int code = QCoreApplication::exec();

  // Zero, not 99, shows that the Yes answer ended the loop.
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(form->isVisible());
  Close();
  // After Close the ini must hold runnr=1, showing the save took place.
  EXPECT_NE(ReadIni().find("runnr=1"), std::string::npos) << ReadIni();
}

// ---------------------------------------------------------------------------------------------
// About window

class AboutTest : public CommandTest {};

TEST_F(AboutTest, ShowsTheChangeNotesOldestFirst) {
  OpenWithAbout();
  // Rows 0 to 34 must match kAboutNotes entry by entry, in the same order.
  ASSERT_EQ(about->ListBox1->count(), 35);
  for (int i = 0; i < 35; ++i) {
    const std::string_view note = kAboutNotes[static_cast<std::size_t>(i)];
    EXPECT_EQ(about->ListBox1->item(i)->text().toStdString(), note);
  }
  // The font size and the exact geometry of the list and the button are pinned in pixels.
  EXPECT_EQ(about->ListBox1->font().pixelSize(), 13);
  EXPECT_EQ(about->ListBox1->geometry(), QRect(0, 0, 388, 209));
  EXPECT_EQ(about->SpeedButton1->text(), QStringLiteral("blah, blah, ..."));
  EXPECT_TRUE(about->SpeedButton1->autoRaise());
  EXPECT_EQ(about->SpeedButton1->geometry(), QRect(5, 212, 379, 25));
}

TEST_F(AboutTest, OpensCentredThenWhereItWasLeftAndOnlyHides) {
  OpenWithAbout();
  form->Controls().tojenovo1->trigger();
  // Waits until the window is really shown, since its placement is known only then.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
  // It opens modeless: no modal widget blocks the main window.
  EXPECT_FALSE(about->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  const QPoint centre = about->screen()->availableGeometry().center();
  // Centred as a frame; where a window manager adds the frame only once the window is up, the
  // frame's own width may still be off.
  const QSize frame = about->frameGeometry().size() - about->size();
  EXPECT_LE((about->frameGeometry().center() - centre).manhattanLength(),
            frame.width() + frame.height() + 2);

  const QPoint moved = centre - QPoint(150, 120);
  about->move(moved);
  // Waits until the window manager has applied the move.
  ASSERT_TRUE(QTest::qWaitFor([&] { return about->pos() == moved; }));
  QTest::mouseClick(about->SpeedButton1, Qt::LeftButton);
  EXPECT_FALSE(about->isVisible());

  form->Controls().tojenovo1->trigger();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
  // Reopened where it was left, not centred again.
  EXPECT_EQ(about->pos(), moved);

  // Its own close button hides it too; it is still there, contents and all.
  QPointer<TForm2> still(about);
  about->close();
  QApplication::processEvents();
  ASSERT_FALSE(still.isNull());
  EXPECT_FALSE(about->isVisible());
  // Its list still holds all 35 notes.
  EXPECT_EQ(about->ListBox1->count(), 35);
  form->Controls().tojenovo1->trigger();
  EXPECT_TRUE(about->isVisible());
  EXPECT_EQ(about->pos(), moved);
  EXPECT_TRUE(form->isVisible());
}

}  // namespace
}  // namespace trel
