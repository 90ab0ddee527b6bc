// The window's language. Croatian is the language the texts are written in; English comes from a
// translation built into the program. The choice is read once, before the window is built.
#pragma once

#include <QString>
#include <filesystem>
#include <string>

namespace trel {

enum class Language { Croatian, English };

// The value quor.ini keeps under "jezik"; anything else reads as Croatian.
Language LanguageOfSetting(const std::string& value);
std::string SettingOfLanguage(Language language);

// The language kept in a settings file; Croatian when the file or the key is missing.
Language StoredLanguage(const std::filesystem::path& settingsFile);

// Loads the program's translation and the toolkit's own texts for `language` into the running
// application, replacing what an earlier call loaded. In English the toolkit speaks its own
// English. False when a translation that was needed could not be loaded.
bool InstallLanguage(Language language);
// The language of the last InstallLanguage; Croatian before any.
Language CurrentLanguage();

// A message of the engine or the evaluator as the window shows it. They know no languages and
// trelc shows them as they are; the window translates the ones it knows. Any other message, the
// toolkit's that the program keeps ("Range check error", "Cannot open file %s") among them, is
// returned as it is.
QString WindowMessage(const QString& message);

// The help document of the language, looked for where trelhelp.html is.
QString HelpDocumentName(Language language);

}  // namespace trel
