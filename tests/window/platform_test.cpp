#include "window/platform.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <stdexcept>

#include "engine/word.h"
#include "form_fixture.h"
#include "testsupport/fake_platform.h"
#include "window/cp1250.h"
#include "window/qt_platform.h"

namespace trel {
namespace {

TEST(ErrorDisplayText, AFullStopFollowsOnlyCharactersAfterTheFullStop) {
  struct Case {
    const char* message;
    const char* shown;
  };
  const Case cases[] = {
      {"Range check error", "Range check error."},
      {"List index out of bounds (-1)", "List index out of bounds (-1)"},
      {"Nije odabrana nijedna funkcija!", "Nije odabrana nijedna funkcija!"},
      {"Already ends.", "Already ends."},
      {"Cannot open file names.txt", "Cannot open file names.txt."},
      {"Ends in a digit 1", "Ends in a digit 1."},
      {"Ends in a slash /", "Ends in a slash /."},
      {"Ends in a comma,", "Ends in a comma,"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Platform::ErrorDisplayText(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown));
  }
  EXPECT_EQ(Platform::ErrorDisplayText(QStringLiteral("predugačko slovo č")),
            QStringLiteral("predugačko slovo č."));
}

TEST(Guarded, AnExceptionEndsTheHandlerAndIsShown) {
  FakePlatform platform;
  QAction action;
  int before = 0;
  int after = 0;
  QObject::connect(&action, &QAction::triggered, [&] {
    Guarded(platform, [&] {
      ++before;
      throw RangeError();
      ++after;
    });
  });

  action.trigger();
  action.trigger();

  EXPECT_EQ(before, 2);
  EXPECT_EQ(after, 0);
  ASSERT_EQ(platform.errors.size(), 2u);
  EXPECT_EQ(platform.errors[0], QStringLiteral("Range check error."));
}

TEST(Guarded, ExceptionsOfAnyKindAreShown) {
  FakePlatform platform;
  Guarded(platform, [] { throw std::runtime_error("Rezultat bi bio predug: više od 5 slova"); });
  Guarded(platform, [] { throw 42; });
  ASSERT_EQ(platform.errors.size(), 2u);
  EXPECT_EQ(platform.errors[0], QStringLiteral("Rezultat bi bio predug: više od 5 slova."));
  EXPECT_EQ(platform.errors[1], QStringLiteral("Unknown error."));
}

// Deleting a function while none is selected fails inside the handler of a real click: the
// error is shown, the handler stops where it failed (the definition box keeps what it showed),
// and the window keeps working afterwards.
TEST_F(FormTest, AnErrorInAnEventHandlerIsShownAndTheProgramGoesOn) {
  Open();
  TForm1Ui& c = form->Controls();
  const auto add = [&](const char* name, const char* definition) {
    c.Edit2->setText(QString::fromLatin1(name));
    c.Edit3->setText(QString::fromLatin1(definition));
    QTest::mouseClick(c.SpeedButton2, Qt::LeftButton);
  };
  const auto select = [&](int row) {
    const QRect item = c.ListBox1->visualItemRect(c.ListBox1->item(row));
    QTest::mouseClick(c.ListBox1->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
  };
  add("f", "e(1)");
  select(0);
  ASSERT_EQ(c.defText->text(), QStringLiteral("e(1)"));
  add("g", "d(1)");  // the list is filled anew, with nothing selected
  ASSERT_EQ(form->SelectedFunction(), -1);

  QTest::mouseClick(c.SpeedButton1, Qt::LeftButton);  // and OK

  ASSERT_EQ(platform.errors.size(), 1u);
  EXPECT_EQ(platform.errors[0], QStringLiteral("List index out of bounds (-1)"));
  EXPECT_EQ(c.defText->text(), QStringLiteral("e(1)"));
  EXPECT_EQ(c.ListBox1->count(), 2);

  select(1);
  QTest::mouseClick(c.SpeedButton1, Qt::LeftButton);
  EXPECT_EQ(c.ListBox1->count(), 1);
  EXPECT_EQ(c.defText->text(), QString());
  Type(c.Combo1, QStringLiteral("ab"));
  EXPECT_EQ(c.Edit15->text(), QStringLiteral("2"));
  EXPECT_EQ(platform.errors.size(), 1u);
}

// Runs `inspect` on the message box the platform opens, then lets it answer with `button`.
void AnswerNextBox(std::function<void(QMessageBox&)> inspect, QMessageBox::StandardButton button) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, inspect, button] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    poll->stop();
    poll->deleteLater();
    inspect(*box);
    box->button(button)->click();
  });
  poll->start(10);
}

QString Shown(const QAbstractButton* button) {
  return button ? button->text().remove(QLatin1Char('&')) : QStringLiteral("<none>");
}

TEST(QtPlatform, TheStandardButtonsSpeakCroatian) {
  if (!InstallToolkitTranslation()) {
    if (qgetenv("CI") == "true") FAIL() << "Qt's Croatian translation is not installed";
    GTEST_SKIP() << "qt6-translations-l10n is not installed";
  }
  QtPlatform platform(QStringLiteral("Trel kalkulator"));
  QString yes, no;
  AnswerNextBox(
      [&](QMessageBox& box) {
        yes = Shown(box.button(QMessageBox::Yes));
        no = Shown(box.button(QMessageBox::No));
      },
      QMessageBox::No);
  EXPECT_EQ(platform.MessageBox(QStringLiteral("Izaći iz programa?"), QStringLiteral("Zaista?"),
                                Platform::Buttons::YesNo),
            Platform::Button::No);
  EXPECT_EQ(yes, QStringLiteral("Da"));
  EXPECT_EQ(no, QStringLiteral("Ne"));

  QString cancel;
  AnswerNextBox([&](QMessageBox& box) { cancel = Shown(box.button(QMessageBox::Cancel)); },
                QMessageBox::Cancel);
  EXPECT_EQ(platform.MessageBox(QStringLiteral("Izbrisati funkciju?"), QStringLiteral("Zaista?"),
                                Platform::Buttons::OkCancel),
            Platform::Button::Cancel);
  EXPECT_EQ(cancel, QStringLiteral("Odustani"));

  // The operand fields' context menu.
  QLineEdit field;
  const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
  QStringList items;
  const auto actions = menu->actions();
  for (const QAction* action : actions) {
    if (!action->isSeparator())
      items << action->text().remove(QLatin1Char('&')).section('\t', 0, 0);
  }
  EXPECT_EQ(items.mid(0, 4).join(QStringLiteral(", ")),
            QStringLiteral("Poništi, Ponovi, Izreži, Kopiraj"));
}

// A word reaches the clipboard in UTF-8, as other programs read it, and comes back whole:
// plain letters, and letters of two and three bytes in UTF-8 and a byte the code page leaves
// unassigned among them.
TEST(QtPlatform, AWordOnTheClipboardIsItsTextInUtf8) {
  struct Case {
    std::string word;
    QByteArray utf8;
  };
  const Case cases[] = {
      {"abcXYZ", "abcXYZ"},
      {"ab\xE8\x8A\x80\x81z", "ab\xC4\x8D\xC5\xA0\xE2\x82\xAC\xC2\x81z"},  // a b č Š € U+0081 z
  };
  QtPlatform platform(QStringLiteral("Trel kalkulator"));
  for (const Case& c : cases) {
    platform.SetClipboardWord(c.word);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(QStringLiteral("text/plain")), c.utf8) << c.word;
    EXPECT_EQ(platform.ClipboardText(), FromCp1250(c.word)) << c.word;
    EXPECT_EQ(ToCp1250(platform.PasteKeyText()), c.word) << c.word;
  }
}

// The paste key's word: plain ASCII offered as UTF8_STRING is taken as it came (without a zero
// byte at its end, as the toolkit reads it), anything else as the toolkit's text; either way with
// the room asked for.
TEST(QtPlatform, ThePasteKeysWordTakesPlainLettersAsTheyCame) {
  struct Case {
    QByteArray utf8String;  // the UTF8_STRING form; empty: none
    QString text;
    std::string word;
  };
  const Case cases[] = {
      {QByteArray("abc\0", 4), QStringLiteral("abc"), "abc"},
      {"plain", QString(), "plain"},
      {"a\xC4\x8D", QStringLiteral("a\u010D"), "a\xE8"},  // č: read as the text
      {QByteArray(), QStringLiteral("xyz"), "xyz"},
  };
  QtPlatform platform(QStringLiteral("Trel kalkulator"));
  for (const Case& c : cases) {
    auto* data = new QMimeData;
    if (!c.text.isNull()) data->setText(c.text);
    if (!c.utf8String.isEmpty()) data->setData(QStringLiteral("UTF8_STRING"), c.utf8String);
    QGuiApplication::clipboard()->setMimeData(data);
    const Word word = platform.PasteKeyWord([](std::size_t size) { return size + 7; });
    EXPECT_EQ(word, c.word) << c.word;
    EXPECT_GE(word.capacity(), 2 * word.size() + 7) << c.word;
  }
}

// A short text would make a box narrower than its caption, which the title bar then cuts.
TEST(QtPlatform, AMessageBoxIsWideEnoughForItsWholeCaption) {
  const QString caption = QStringLiteral("Trel kalkulator: naslov dulji od poruke i gumba");
  for (const bool error : {false, true}) {
    QtPlatform platform(caption);
    int width = 0;
    int needed = 0;
    AnswerNextBox(
        [&](QMessageBox& box) {
          QFont bold = box.font();
          bold.setBold(true);
          needed = QFontMetrics(bold).horizontalAdvance(caption);
          width = box.width();
        },
        QMessageBox::Ok);
    if (error) {
      platform.ShowError(QStringLiteral("Da"));
    } else {
      platform.MessageBox(QStringLiteral("Da?"), caption, Platform::Buttons::Ok);
    }
    EXPECT_GE(width, needed + 100) << (error ? "error display" : "message box");
  }
}

// A desktop whose opener starts and then fails (a handler that is registered but broken): the
// failure comes back, so that the window can do something else; one that succeeds stays quiet.
TEST(QtPlatform, AnOpenerThatFailsIsReported) {
  QTemporaryDir bin;
  const auto script = [&](const char* name, const QByteArray& body) {
    QFile file(QDir(bin.path()).filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
  };
  script("xdg-mime", "case \"$2\" in filetype) echo text/html;; default) echo b.desktop;; esac\n");
  QTemporaryDir docs;
  const QString page = QDir(docs.path()).filePath(QStringLiteral("trelhelp.html"));
  QFile(page).open(QIODevice::WriteOnly);
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
  QtPlatform platform(QStringLiteral("Trel kalkulator"));
  for (const int exitCode : {4, 0}) {
    script("xdg-open", "exit " + QByteArray::number(exitCode) + "\n");
    int failures = 0;
    EXPECT_TRUE(platform.OpenDocument(page, [&] { ++failures; }));
    if (exitCode != 0) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return failures == 1; }, 5000));
    } else {
      QTest::qWait(500);
      EXPECT_EQ(failures, 0);
    }
  }
  qputenv("PATH", path);
}

}  // namespace
}  // namespace trel
