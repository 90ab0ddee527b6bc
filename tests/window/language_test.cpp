// The window in English and back in Croatian: the choice in the Program menu, kept in quor.ini
// and taken at the next start, and every text of the window translated.
#include <QAbstractButton>
#include <QDir>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextDocument>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#include "command_fixture.h"
#include "window/Translation.h"
#include "window/WordPicture.h"
#include "window/about_notes.h"

namespace trel {
namespace {

// Texts the same in both languages: names, the program's own notation, the English words the
// Croatian window has always used, and the untranslated language menu.
const std::set<QString> kSameInBoth = {
    QStringLiteral("Trel kalkulator"),
    QStringLiteral("Q U O R /dev/history"),
    QStringLiteral("blah, blah, ..."),
    QStringLiteral("&Program"),
    QStringLiteral("&Edit"),
    QStringLiteral("Cut"),
    QStringLiteral("Copy"),
    QStringLiteral("Paste"),
    QStringLiteral("Operand 1"),
    QStringLiteral("Operand 2"),
    QStringLiteral("Operand 3"),
    QStringLiteral("Def: "),
    QStringLiteral("D  dual"),
    QStringLiteral("Jezik / Language"),
    QStringLiteral("Hrvatski"),
    QStringLiteral("English"),
    QStringLiteral("abcdefghijklmnopqrstuvwxyz"),
    QStringLiteral("Argument 1"),
    QStringLiteral("Argument 2"),
    QStringLiteral("Argument 3"),
    QStringLiteral("Argument 4"),
    QStringLiteral("Argument 5"),
    QStringLiteral("Argument 6"),
};

bool SameInBoth(const QString& text) {
  return kSameInBoth.contains(text) || kSameInBoth.contains(QLatin1Char('&') + text) ||
         text.startsWith(QStringLiteral("http"));
}

// Whether a text holds a word: three letters in a row. Symbols such as "Ks", "<Sk>", "λs" or
// "aa=A" read the same in any language.
bool HoldsAWord(const QString& text) {
  int run = 0;
  for (const QChar ch : text) {
    run = ch.isLetter() ? run + 1 : 0;
    if (run >= 3) return true;
  }
  return false;
}

// Every text of the window a user sees or a screen reader says, keyed by the object's place in
// the window and the kind of text. Field contents are the user's words, not the window's texts.
// The toolkit's own parts (named qt_...) speak the toolkit's language, which is not the program's
// to translate.
std::map<std::string, std::string> WindowTexts(QWidget* window) {
  std::map<std::string, std::string> texts;
  QList<QObject*> objects = window->findChildren<QObject*>();
  objects.prepend(window);
  for (qsizetype i = 0; i < objects.size(); ++i) {
    QObject* object = objects[i];
    if (object->objectName().startsWith(QStringLiteral("qt_"))) continue;
    const QString place =
        QStringLiteral("%1 %2 %3")
            .arg(i)
            .arg(QString::fromLatin1(object->metaObject()->className()), object->objectName());
    const auto add = [&](const char* kind, const QString& text) {
      if (!text.isEmpty()) {
        texts[(place + QLatin1Char(' ') + QString::fromLatin1(kind)).toStdString()] =
            text.toStdString();
      }
    };
    if (auto* action = qobject_cast<QAction*>(object)) {
      add("text", action->text());
      add("toolTip", action->toolTip());
      add("statusTip", action->statusTip());
      continue;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) continue;
    add("toolTip", widget->toolTip());
    add("statusTip", widget->statusTip());
    add("accessibleName", widget->accessibleName());
    add("accessibleDescription", widget->accessibleDescription());
    if (widget->isWindow() || qobject_cast<QDockWidget*>(widget)) {
      add("windowTitle", widget->windowTitle());
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) add("text", label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) add("text", button->text());
    if (auto* group = qobject_cast<QGroupBox*>(widget)) add("title", group->title());
    if (auto* menu = qobject_cast<QMenu*>(widget)) add("title", menu->title());
  }
  return texts;
}

class LanguageTest : public CommandTest {
 protected:
  void TearDown() override {
    form.reset();
    InstallLanguage(Language::Croatian);
  }
  // Ends the run and starts the program again, as main does: the language from quor.ini first.
  void Restart() {
    Close();
    InstallLanguage(StoredLanguage(IniPath()));
    OpenWithAbout();
  }
};

TEST_F(LanguageTest, EnglishIsChosenInTheMenuTakenAtTheNextStartAndLeftTheSameWay) {
  InstallLanguage(Language::Croatian);
  OpenWithAbout();
  const std::map<std::string, std::string> croatian = WindowTexts(form.get());
  const QStringList croatianNotes = [&] {
    QStringList notes;
    for (int i = 0; i < about->ListBox1->count(); ++i) notes << about->ListBox1->item(i)->text();
    return notes;
  }();
  EXPECT_EQ(form->Controls().Unarneoperacije1->title(), QStringLiteral("&Unarne operacije"));

  form->Controls().English1->trigger();
  // The open window stays as it is and says when the language changes, in both languages.
  ASSERT_EQ(platform.questions.size(), 1u);
  EXPECT_TRUE(platform.questions[0].text.contains(QStringLiteral("sljedećeg pokretanja")));
  EXPECT_TRUE(platform.questions[0].text.contains(QStringLiteral("next start")));
  EXPECT_EQ(form->Controls().Unarneoperacije1->title(), QStringLiteral("&Unarne operacije"));
  EXPECT_TRUE(form->Controls().English1->isChecked());

  Restart();
  EXPECT_NE(ReadIni().find("jezik=en"), std::string::npos) << ReadIni();
  EXPECT_EQ(CurrentLanguage(), Language::English);
  const TForm1Ui& c = form->Controls();
  // A few of each kind: menus, items, labels, group titles, tooltips, accessible names.
  EXPECT_EQ(c.Unarneoperacije1->title(), QStringLiteral("&Unary operations"));
  EXPECT_EQ(c.Izlaz1->text(), QStringLiteral("Exit"));
  EXPECT_EQ(Item("Skrati1")->text(), QStringLiteral("Shorten"));
  EXPECT_EQ(c.FunctionsLabel->text(), QStringLiteral("&Functions:"));
  EXPECT_EQ(c.Button2->text(), QStringLiteral("Evaluate"));
  EXPECT_EQ(c.GroupBox1->title(), QStringLiteral(" Alphabet "));
  EXPECT_EQ(c.Panel2->accessibleName(), QStringLiteral("Frame of operand 2"));
  EXPECT_EQ(c.Edit4->accessibleName(), QStringLiteral("λs of operand 1"));
  EXPECT_EQ(c.picture_->windowTitle(), QStringLiteral("Word picture"));
  EXPECT_EQ(about->ListBox1->item(0)->text(),
            QStringLiteral("2026-12-14  core: words, alphabet, compact notation,"));

  // The program's own messages.
  c.Button2->click();
  ASSERT_FALSE(platform.questions.empty());
  EXPECT_EQ(platform.questions.back().text, QStringLiteral("No function is selected!"));
  EXPECT_EQ(platform.questions.back().caption, QStringLiteral("Error"));
  // Qt's own texts are its English ones, whatever the Croatian window loaded before.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));

  // Nothing is left in Croatian: every text that holds a word differs from its Croatian form.
  const std::map<std::string, std::string> english = WindowTexts(form.get());
  ASSERT_EQ(english.size(), croatian.size());
  int compared = 0;
  for (const auto& [place, text] : croatian) {
    const auto found = english.find(place);
    ASSERT_NE(found, english.end()) << place;
    const QString shown = QString::fromStdString(text);
    if (!HoldsAWord(shown) || SameInBoth(shown)) continue;
    ++compared;
    EXPECT_NE(found->second, text) << "untranslated: " << place;
  }
  EXPECT_GT(compared, 100);
  for (int i = 0; i < about->ListBox1->count(); ++i) {
    const QString note = about->ListBox1->item(i)->text();
    if (note.contains(QStringLiteral("trelc: --help"))) continue;
    EXPECT_NE(note, croatianNotes[i]) << note.toStdString();
  }

  // The help of the language: the English document beside the program.
  c.Pomo1->trigger();
  ASSERT_FALSE(platform.documents.empty());
  EXPECT_EQ(
      platform.documents.back(),
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("trelhelp-en.html")));
  EXPECT_TRUE(QFileInfo::exists(platform.documents.back()));

  // And back: Croatian from the start after.
  c.Hrvatski1->trigger();
  EXPECT_TRUE(platform.questions.back().text.contains(QStringLiteral("next start")));
  Restart();
  EXPECT_NE(ReadIni().find("jezik=hr"), std::string::npos) << ReadIni();
  EXPECT_EQ(form->Controls().Unarneoperacije1->title(), QStringLiteral("&Unarne operacije"));
  EXPECT_EQ(WindowTexts(form.get()), croatian);
}

// The help of each language, as plain text with its blanks collapsed.
QString HelpText(Language language) {
  QFile file(QDir(QCoreApplication::applicationDirPath()).filePath(HelpDocumentName(language)));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QTextDocument document;
  document.setHtml(QString::fromUtf8(file.readAll()));
  return document.toPlainText().simplified();
}

// Every item of the window's menus, by the caption the window shows in that language, and every
// shortcut: the help of each language names them all.
TEST_F(LanguageTest, BothHelpPagesNameEveryMenuItemAndShortcut) {
  for (const Language language : {Language::Croatian, Language::English}) {
    InstallLanguage(language);
    Open();
    const QString help = HelpText(language);
    ASSERT_FALSE(help.isEmpty());
    int items = 0;
    std::function<void(const QList<QAction*>&)> check = [&](const QList<QAction*>& actions) {
      for (const QAction* item : actions) {
        if (item->isSeparator()) continue;
        QString caption = item->text().section(QLatin1Char('\t'), 0, 0);
        caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        caption.remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
        caption = caption.simplified();
        // The web site's caption is its address, which the build sets.
        if (!caption.startsWith(QStringLiteral("http"))) {
          ++items;
          EXPECT_TRUE(help.contains(caption)) << HelpDocumentName(language).toStdString()
                                              << " lacks the item " << caption.toStdString();
        }
        const QString key = item->shortcut().toString(QKeySequence::PortableText);
        if (!key.isEmpty()) {
          QString shiftFirst = key;
          shiftFirst.replace(QStringLiteral("Ctrl+Shift+"), QStringLiteral("Shift+Ctrl+"));
          EXPECT_TRUE(help.contains(key) || help.contains(shiftFirst))
              << HelpDocumentName(language).toStdString() << " lacks the key " << key.toStdString()
              << " of " << caption.toStdString();
        }
        if (item->menu()) check(item->menu()->actions());
      }
    };
    check(form->menuBar()->actions());
    EXPECT_GT(items, 60);
    Close();
  }
}

TEST_F(LanguageTest, TheKeyIsWrittenOnlyOnceChosenAndAnUnknownValueMeansCroatian) {
  Open();
  Close();
  EXPECT_EQ(ReadIni().find("jezik"), std::string::npos) << ReadIni();

  WriteIni("[default]\r\njezik=de\r\n");
  EXPECT_EQ(StoredLanguage(IniPath()), Language::Croatian);
  WriteIni("[default]\r\njezik=en\r\n");
  EXPECT_EQ(StoredLanguage(IniPath()), Language::English);
  EXPECT_EQ(StoredLanguage(Folder() / "nema.ini"), Language::Croatian);

  // Choosing the language already in use says nothing.
  InstallLanguage(Language::English);
  Open();
  form->Controls().English1->trigger();
  EXPECT_TRUE(platform.questions.empty());
}

// The engine's and the evaluator's messages are translated where the window shows them; the
// toolkit's messages the program keeps are not.
TEST_F(LanguageTest, TheEnginesMessagesAreShownInTheWindowsLanguage) {
  struct Case {
    const char* message;
    const char* english;
    const char* croatian;  // null: the message itself, with the error display's full stop
  };
  const Case cases[] = {
      {"Zatvorena zagrada bez otvorene", "A closing parenthesis without an opening one.", nullptr},
      {"Previše poziva: definicija se ne završava", "Too many calls: the definition does not end.",
       nullptr},
      {"Rezultat bi bio predug: više od 100000000 slova",
       "The result would be too long: more than 100000000 letters.", nullptr},
      {"Range check error", "Range check error.", nullptr},
      {"Cannot create file funcs.txt", "Cannot create file funcs.txt.", nullptr},
      {"Unable to write to /home/ana/quor.ini", "Unable to write to /home/ana/quor.ini.",
       "Datoteka /home/ana/quor.ini ne može se zapisati."},
  };
  for (const Language language : {Language::English, Language::Croatian}) {
    InstallLanguage(language);
    for (const Case& c : cases) {
      platform.errors.clear();
      Guarded(platform, [&] { throw std::runtime_error(c.message); });
      ASSERT_EQ(platform.errors.size(), 1u);
      const QString shown = language == Language::English ? QString::fromUtf8(c.english)
                            : c.croatian                  ? QString::fromUtf8(c.croatian)
                                         : QString::fromUtf8(c.message) + QLatin1Char('.');
      EXPECT_EQ(platform.errors[0], shown) << c.message;
    }
  }
}

// The toolkit's Croatian has "dirketorij" where a missing file is reported.
TEST_F(LanguageTest, TheToolkitsCroatianFileErrorIsSpelledRight) {
  InstallLanguage(Language::Croatian);
  QFile missing(dir.filePath(QStringLiteral("nema/datoteke.txt")));
  ASSERT_FALSE(missing.open(QIODevice::ReadOnly));
  EXPECT_EQ(missing.errorString(), QStringLiteral("Takva datoteka ili mapa ne postoji"));
}

TEST_F(LanguageTest, TheToolkitMessagesTheProgramKeepsStayAsTheyAre) {
  QFile::remove(dir.filePath(QStringLiteral("names.txt")));
  InstallLanguage(Language::English);
  Open();
  ASSERT_FALSE(platform.errors.empty());
  EXPECT_EQ(platform.errors.front(), QStringLiteral("Cannot open file names.txt."));
}

}  // namespace
}  // namespace trel
