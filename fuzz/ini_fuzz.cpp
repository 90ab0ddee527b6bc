// quor.ini's text: whatever it holds, writing one key gives that key back exactly (or is refused
// when no line can hold it), and every other key reads as it did before; the settings read from
// it are written and read again unchanged.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "functions/ini_text.h"
#include "functions/settings.h"
#include "fuzz/fuzz_support.h"

using namespace trel;

namespace {

std::string Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

// Names that may stand in the file: the sections and keys its lines seem to hold. A few are
// enough to see a write spill over into other keys.
void CollectNames(std::string_view bytes, std::vector<std::string>& sections,
                  std::vector<std::string>& keys) {
  constexpr std::size_t kMost = 8;
  std::size_t start = 0;
  while (start <= bytes.size() && (sections.size() < kMost || keys.size() < kMost)) {
    const std::size_t stop = std::min(bytes.find_first_of("\r\n", start), bytes.size());
    const std::string_view line = bytes.substr(start, stop - start);
    const std::size_t close = line.find(']');
    if (line.find('[') != std::string_view::npos && close != std::string_view::npos) {
      const std::size_t open = line.find('[');
      if (open < close && sections.size() < kMost) {
        sections.push_back(Trimmed(line.substr(open + 1, close - open - 1)));
      }
    }
    const std::size_t eq = line.find('=');
    if (eq != std::string_view::npos && keys.size() < kMost)
      keys.push_back(Trimmed(line.substr(0, eq)));
    start = stop + 1;
  }
}

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string section = provider.ConsumeRandomLengthString(16);
  const std::string key = provider.ConsumeRandomLengthString(16);
  const std::string value = provider.ConsumeRandomLengthString(32);
  const std::string before = provider.ConsumeRemainingBytesAsString();

  std::vector<std::string> sections{section}, keys{key};
  CollectNames(before, sections, keys);
  std::vector<std::pair<std::pair<std::string, std::string>, std::optional<std::string>>> others;
  for (const std::string& s : sections) {
    for (const std::string& k : keys) {
      if (SameName(s, section) && SameName(k, key)) continue;
      others.push_back({{s, k}, ReadIniValue(before, s, k)});
    }
  }

  std::string after = before;
  bool written = true;
  try {
    after = WriteIniValue(before, section, key, value);
    FUZZ_CHECK(IniCanHold(section, key, value));
  } catch (const std::invalid_argument&) {
    FUZZ_CHECK(!IniCanHold(section, key, value));
    written = false;
  }
  if (written) FUZZ_CHECK(ReadIniValue(after, section, key) == value);
  for (const auto& [name, old] : others) {
    FUZZ_CHECK(ReadIniValue(after, name.first, name.second) == old);
  }

  // The settings: what is read is written and read again the same, whatever else the text
  // holds; compared through the text they make in an empty file.
  const Settings read = SettingsFromIni(before);
  const std::string rewritten = SettingsIntoIni(before, read);
  const Settings again = SettingsFromIni(rewritten);
  FUZZ_CHECK(SettingsIntoIni("", again) == SettingsIntoIni("", read));
  FUZZ_CHECK(again.word_doc == read.word_doc && again.alfa == read.alfa &&
             again.omega == read.omega && again.jezik == read.jezik);
  return 0;
}
