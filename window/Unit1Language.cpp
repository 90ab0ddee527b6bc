// "Jezik / Language": the window in Croatian, the language its texts are written in, or in
// English. The choice is kept in quor.ini and the program starts in it; the open window keeps
// its language until then, and says so.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <string>

#include "window/Translation.h"
#include "window/Unit1.h"

namespace trel {

void TForm1::BuildLanguageMenu() {
  // In both languages, untranslated: whoever cannot read the one finds the other.
  Jezik1 = new QMenu(QStringLiteral("Jezik / Language"), Program1);
  Jezik1->setObjectName(QStringLiteral("Jezik1"));
  auto* choices = new QActionGroup(Jezik1);
  const auto choice = [&](const QString& caption, const QString& name, void (TForm1::*handler)()) {
    QAction* item = Jezik1->addAction(caption);
    item->setObjectName(name);
    item->setCheckable(true);
    choices->addAction(item);
    connect(item, &QAction::triggered, this,
            [this, handler] { Guarded([&] { (this->*handler)(); }); });
    return item;
  };
  // Each language under its own name, as language choices are shown everywhere.
  Hrvatski1 =
      choice(QStringLiteral("Hrvatski"), QStringLiteral("Hrvatski1"), &TForm1::Hrvatski1Click);
  English1 = choice(QStringLiteral("English"), QStringLiteral("English1"), &TForm1::English1Click);
  // The setting is read after the menus are built; the check follows it whenever the menu opens.
  connect(Jezik1, &QMenu::aboutToShow, this, [this] {
    const bool english = LanguageOfSetting(settings.jezik) == Language::English;
    English1->setChecked(english);
    Hrvatski1->setChecked(!english);
  });

  // Above the separator that sets off "Izlaz".
  const QList<QAction*> items = Program1->actions();
  const qsizetype exit = items.indexOf(Izlaz1);
  Program1->insertMenu(exit > 0 ? items[exit - 1] : Izlaz1, Jezik1);
}

void TForm1::Hrvatski1Click() {
  ChooseLanguage(SettingOfLanguage(Language::Croatian));
}

void TForm1::English1Click() {
  ChooseLanguage(SettingOfLanguage(Language::English));
}

void TForm1::ChooseLanguage(const std::string& value) {
  const bool changed = LanguageOfSetting(settings.jezik) != LanguageOfSetting(value);
  settings.jezik = value;
  English1->setChecked(LanguageOfSetting(value) == Language::English);
  Hrvatski1->setChecked(LanguageOfSetting(value) == Language::Croatian);
  if (!changed || LanguageOfSetting(value) == CurrentLanguage()) return;
  // In both languages: the window still speaks the one the user is leaving.
  platform_.MessageBox(
      QStringLiteral("Prozor će biti na odabranom jeziku od sljedećeg pokretanja programa.\n"
                     "The window will be in the chosen language from the next start of the "
                     "program."),
      QStringLiteral("Jezik / Language"), Platform::Buttons::Ok);
}

}  // namespace trel
