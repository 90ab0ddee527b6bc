/*
 * Keeps the running application's translators and turns engine messages into the window's
 * language. InstallLanguage removes whatever the previous call installed and records the new
 * language. For English it loads the program's own translation from resources. For Croatian it
 * loads the toolkit's Croatian texts and then installs a small correcting translator on top of
 * them. The three namespace pointers are the only record of what is installed, which is why each
 * reinstall first clears them through Remove.
 */
#include "window/Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>
#include <memory>

#include "functions/settings.h"
#include "functions/ini_file.h"

namespace trel {
namespace {

// Stays Croatian until InstallLanguage runs, which is what CurrentLanguage reports before any
// call.
Language current = Language::Croatian;

// What the last InstallLanguage loaded; both belong to the application object.
QTranslator* ownTexts = nullptr;
QTranslator* toolkitTexts = nullptr;
QTranslator* toolkitCorrections = nullptr;

// Mistakes of the toolkit's Croatian texts that the window shows (a file's error, in the export's
// messages). Installed after the toolkit's translation, so it is asked first.
class ToolkitCorrections final : public QTranslator {
 public:
  using QTranslator::QTranslator;
  // It loads no file, so without this override it would report itself empty like any unloaded
  // translator.
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override {
    Q_UNUSED(disambiguation);
    Q_UNUSED(n);
    // Returning an empty string lets the application ask the next translator, the toolkit's, for
    // every other text.
    if (qstrcmp(context, "QIODevice") == 0 && qstrcmp(sourceText, "No such file or directory") == 0)
      return QStringLiteral("Takva datoteka ili mapa ne postoji");
    return {};
  }
};

// Takes the pointer by reference so that the shared slot becomes null; a null slot is skipped, so
// repeated calls do nothing.
void Remove(QTranslator*& translator) {
  if (!translator) return;
  QCoreApplication::removeTranslator(translator);
  delete translator;
  translator = nullptr;
}

// Null when the file cannot be loaded.
QTranslator* Loaded(const QString& file, const QString& folder) {
  // The unique_ptr deletes a translator whose load failed; ownership passes to the application
  // object only after the translator is installed.
  auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
  if (!translator->load(file, folder)) return nullptr;
  QCoreApplication::installTranslator(translator.get());
  return translator.release();
}

}  // namespace

// Only the exact string "en" gives English; "EN", an empty value or anything else gives Croatian.
Language LanguageOfSetting(const std::string& value) {
  return value == "en" ? Language::English : Language::Croatian;
}

std::string SettingOfLanguage(Language language) {
  return language == Language::English ? "en" : "hr";
}

Language StoredLanguage(const std::filesystem::path& settingsFile) {
  const IniFile ini(settingsFile);
  for (const SettingKey& k : SettingKeys()) {
    // Finds the key bound to Settings::jezik and reads it, with the Settings default as the
    // fallback; if no key is bound to that field, the result is Croatian.
    if (k.field == SettingKey{{}, &Settings::jezik}.field) {
      return LanguageOfSetting(ini.ReadString(kSettingsSection, k.key, Settings{}.jezik));
    }
  }
  return Language::Croatian;
}

bool InstallLanguage(Language language) {
  Remove(ownTexts);
  Remove(toolkitCorrections);
  Remove(toolkitTexts);
  current = language;
  if (language == Language::English) {
    ownTexts = Loaded(QStringLiteral("trel_en"), QStringLiteral(":/i18n"));
    return ownTexts != nullptr;
  }
  // The program's texts are written in Croatian, so only the toolkit needs a translation here.
  toolkitTexts =
      Loaded(QStringLiteral("qtbase_hr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (toolkitTexts) {
    // Installed after the toolkit's translator because the last one installed is asked first.
    toolkitCorrections = new ToolkitCorrections(QCoreApplication::instance());
    QCoreApplication::installTranslator(toolkitCorrections);
  }
  return toolkitTexts != nullptr;
}

Language CurrentLanguage() {
  return current;
}

QString WindowMessage(const QString& message) {
  // QT_TRANSLATE_NOOP marks these for extraction while they stay plain source strings to compare
  // against.
  static constexpr const char* kFixed[] = {
      QT_TRANSLATE_NOOP("trel::Messages", "Izračun je prekinut"),
      QT_TRANSLATE_NOOP("trel::Messages", "Zatvorena zagrada bez otvorene"),
      QT_TRANSLATE_NOOP("trel::Messages", "Previše poziva: definicija se ne završava"),
  };
  for (const char* text : kFixed) {
    if (message == QString::fromUtf8(text)) {
      return QCoreApplication::translate("trel::Messages", text);
    }
  }
  static const QRegularExpression tooLong(
      QStringLiteral("^Rezultat bi bio predug: više od (\\d+) slova$"));
  // For example, "Rezultat bi bio predug: više od 500 slova" captures 500, which goes into %1 of
  // the translated text.
  if (const QRegularExpressionMatch match = tooLong.match(message); match.hasMatch()) {
    return QCoreApplication::translate("trel::Messages", "Rezultat bi bio predug: više od %1 slova")
        .arg(match.captured(1));
  }
  // The settings file's own error is written for the log, in English; the window says it in its
  // language.
  static const QRegularExpression unwritable(QStringLiteral("^Unable to write to (.+)$"));
  if (const QRegularExpressionMatch match = unwritable.match(message); match.hasMatch()) {
    return QCoreApplication::translate("trel::Messages", "Datoteka %1 ne može se zapisati")
        .arg(match.captured(1));
  }
  return message;
}

QString HelpDocumentName(Language language) {
  return language == Language::English ? QStringLiteral("trelhelp-en.html")
                                       : QStringLiteral("trelhelp.html");
}

}  // namespace trel
