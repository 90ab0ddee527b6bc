/*
 * Maps each quor.ini key to a field of Settings through one table, and both reading and writing
 * walk that table in order. Each entry holds a member pointer inside a variant. std::visit picks
 * the conversion by the field's type: strings are taken as stored, booleans are parsed as
 * integers, and std::int64_t is parsed as an integer.
 */
#include "functions/settings.h"

#include <array>
#include <type_traits>

#include "functions/ini_text.h"

namespace trel {
namespace {

// Writing follows this table's order. The third member is true for slika, jezik and sesija only.
const std::array<SettingKey, 10> kKeys{{
    {"word_doc", &Settings::word_doc},
    {"alfa", &Settings::alfa},
    {"omega", &Settings::omega},
    {"aa", &Settings::aa},
    {"history", &Settings::history},
    {"skrati", &Settings::skrati},
    {"runnr", &Settings::runnr},
    {"slika", &Settings::slika, true},
    {"jezik", &Settings::jezik, true},
    {"sesija", &Settings::sesija, true},
}};

}  // namespace

std::span<const SettingKey> SettingKeys() {
  return kKeys;
}

Settings SettingsFromIni(std::string_view text) {
  Settings s;
  // Starts from the first run's values, so a key missing from the text keeps its default.
  for (const SettingKey& k : kKeys) {
    const std::optional<std::string> stored = ReadIniValue(text, kSettingsSection, k.key);
    if (!stored) continue;
    std::visit(
        [&](auto field) {
          using Value = std::remove_reference_t<decltype(s.*field)>;
          if constexpr (std::is_same_v<Value, std::string>) {
            s.*field = *stored;
          } else if constexpr (std::is_same_v<Value, bool>) {
            // Any non-zero integer means true: "2" gives true and "0" gives false. Text that is
            // not an integer keeps the current value.
            s.*field = ParseIniInteger(*stored).value_or(s.*field ? 1 : 0) != 0;
          } else {
            // Text that does not parse as an integer keeps the default, for example for runnr.
            s.*field = ParseIniInteger(*stored).value_or(s.*field);
          }
        },
        k.field);
  }
  return s;
}

std::string SettingsIntoIni(std::string_view text, const Settings& s) {
  // Each WriteIniValue returns a new text that feeds the next one, so all keys end up written in
  // table order over the original text.
  std::string out(text);
  for (const SettingKey& k : kKeys) {
    std::visit(
        [&](auto field) {
          using Value = std::remove_cvref_t<decltype(s.*field)>;
          if constexpr (std::is_same_v<Value, std::string>) {
            out = WriteIniValue(out, kSettingsSection, k.key, s.*field);
          } else if constexpr (std::is_same_v<Value, bool>) {
            out = WriteIniValue(out, kSettingsSection, k.key, s.*field ? "1" : "0");
          } else {
            out = WriteIniValue(out, kSettingsSection, k.key, std::to_string(s.*field));
          }
        },
        k.field);
  }
  return out;
}

}  // namespace trel
