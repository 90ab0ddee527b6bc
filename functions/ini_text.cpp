#include "functions/ini_text.h"

#include <charconv>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace trel {
namespace {

struct Line {
  std::string text;
  std::string end;  // "\r\n", "\n", "\r", or empty for a last line without one
};

std::vector<Line> SplitLines(const std::string& bytes) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t stop = bytes.find_first_of("\r\n", start);
    if (stop == std::string::npos) {
      lines.push_back({bytes.substr(start), ""});
      break;
    }
    const std::size_t endLength =
        (bytes[stop] == '\r' && stop + 1 < bytes.size() && bytes[stop + 1] == '\n') ? 2 : 1;
    lines.push_back({bytes.substr(start, stop - start), bytes.substr(stop, endLength)});
    start = stop + endLength;
  }
  return lines;
}

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The profile service's reading of a value: after the blanks around it, one pair of quotes
// around it goes too. So a value that has blanks at an end, or looks quoted itself, is written
// in quotes, and reads back as it was.
std::string_view Unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

std::string Stored(std::string_view value) {
  if (Trim(value) == value && Unquoted(value) == value) return std::string(value);
  return std::string(1, '"').append(value).append(1, '"');
}

}  // namespace

bool IniCanHold(std::string_view section, std::string_view key, std::string_view value) {
  const auto oneLine = [](std::string_view t) {
    return t.find_first_of("\r\n") == std::string_view::npos;
  };
  return oneLine(section) && oneLine(key) && oneLine(value) && Trim(section) == section &&
         Trim(key) == key && section.find(']') == std::string_view::npos &&
         key.find('=') == std::string_view::npos && !key.starts_with(';') && !key.starts_with('[');
}

namespace {

// The name of a "[name]" line, or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view text) {
  const std::string_view t = Trim(text);
  if (t.empty() || t.front() != '[') return std::nullopt;
  const std::size_t close = t.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(t.substr(1, close - 1));
}

// The key of a "key=value" line; comments and lines without "=" have none.
std::optional<std::string_view> KeyName(std::string_view text) {
  const std::string_view t = Trim(text);
  if (t.empty() || t.front() == ';') return std::nullopt;
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return Trim(text.substr(0, eq));
}

struct Location {
  std::optional<std::size_t> section;  // index of the header line
  std::optional<std::size_t> key;      // index of the key's line within that section
  std::size_t lastContent = 0;         // last non-blank line of the section (the header at least)
};

Location Find(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
  Location at;
  bool inside = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (const auto name = SectionName(lines[i].text)) {
      if (inside) break;
      if (SameName(*name, section)) {
        inside = true;
        at.section = i;
        at.lastContent = i;
      }
      continue;
    }
    if (!inside) continue;
    if (!Trim(lines[i].text).empty()) at.lastContent = i;
    const auto name = KeyName(lines[i].text);
    if (!at.key && name && SameName(*name, key)) at.key = i;
  }
  return at;
}

// New lines follow the file's own line ends; a file without any gets CR LF.
std::string LineEndOf(const std::vector<Line>& lines) {
  for (const Line& line : lines) {
    if (!line.end.empty()) return line.end;
  }
  return "\r\n";
}

}  // namespace

std::optional<std::string> ReadIniValue(std::string_view text, std::string_view section,
                                        std::string_view key) {
  const std::vector<Line> lines = SplitLines(std::string(text));
  const Location at = Find(lines, section, key);
  if (!at.key) return std::nullopt;
  const std::string& line = lines[*at.key].text;
  return std::string(Unquoted(Trim(std::string_view(line).substr(line.find('=') + 1))));
}

std::string WriteIniValue(std::string_view text, std::string_view section, std::string_view key,
                          std::string_view value) {
  if (!IniCanHold(section, key, value)) {
    throw std::invalid_argument("a settings file cannot hold this key or value");
  }
  std::vector<Line> lines = SplitLines(std::string(text));
  const std::string end = LineEndOf(lines);
  const Location at = Find(lines, section, key);
  // Built with append rather than operator+: GCC 12 reports a false -Wrestrict for the latter.
  const std::string stored = Stored(value);
  const auto keyLine = [&] { return std::string(key).append(1, '=').append(stored); };
  const auto closeLastLine = [&] {
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = end;
  };

  if (at.key) {
    std::string& line = lines[*at.key].text;
    line = line.substr(0, line.find('=') + 1) + stored;
  } else if (at.section) {
    const std::size_t after = at.lastContent;
    if (lines[after].end.empty()) lines[after].end = end;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after + 1), Line{keyLine(), end});
  } else {
    closeLastLine();
    std::string header(1, '[');
    header.append(section).push_back(']');
    lines.push_back({header, end});
    lines.push_back({keyLine(), end});
  }

  std::string bytes;
  for (const Line& line : lines) bytes += line.text + line.end;
  return bytes;
}

std::optional<std::int64_t> ParseIniInteger(std::string_view text) {
  int base = 10;
  bool negative = false;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Stored integers are 32-bit, as they always were; anything wider is no integer of ours.
  const std::uint64_t limit =
      negative ? std::uint64_t{1} << 31 : std::uint64_t{std::numeric_limits<std::int32_t>::max()};
  if (magnitude > limit) return std::nullopt;
  const auto value = static_cast<std::int64_t>(magnitude);
  return negative ? -value : value;
}

}  // namespace trel
