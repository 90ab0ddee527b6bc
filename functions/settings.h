// What quor.ini keeps between runs, declared once: loading and saving both follow the table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace trel {

// The values of a first run.
struct Settings {
  std::string word_doc = "pokusi.doc";
  std::string alfa = "a";
  std::string omega = "z";
  bool aa = true;       // compact notation
  bool history = true;  // history writing
  bool skrati = true;   // automatic shortening
  std::int64_t runnr = 0;
  bool slika = false;  // the word picture is open
  std::string jezik = "hr";  // the window's language: "hr" or "en", read at the start
  bool sesija = true;  // the session is kept for the next run in the same folder
};

// The section all keys are in.
inline constexpr std::string_view kSettingsSection = "default";

struct SettingKey {
  std::string_view key;
  std::variant<std::string Settings::*, bool Settings::*, std::int64_t Settings::*> field;
  // Written only once it differs from the first run's value or the file holds it already.
  bool onlyOnceSet = false;
};

// In the order the keys are written.
std::span<const SettingKey> SettingKeys();

// The settings an INI text holds in kSettingsSection: a missing key, or a text that is no value
// of its kind, keeps the first run's value; a boolean is an integer, non-zero meaning true.
Settings SettingsFromIni(std::string_view text);
// `text` with every key of the table written in table order (booleans as 1 and 0), the rest of
// it kept as it was: the whole settings, as a run writes them to a file of its own.
std::string SettingsIntoIni(std::string_view text, const Settings& s);

}  // namespace trel
