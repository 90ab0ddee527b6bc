#include "functions/settings.h"

#include <array>

namespace trel {
namespace {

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

}  // namespace trel
