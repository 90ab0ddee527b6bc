// The text of a settings file of our own: single-byte text, [section] headers and key=value
// lines. The rules of reading and changing it, apart from where the text is kept (a file on the
// desktop, the browser's storage on the page).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trel {

// The stored text of `key` in `section`, blanks around it removed and then one pair of quotes
// (" or ') around it, as the profile service read them; nullopt when the key is missing. Section and key names match without regard to case; the first of duplicate keys
// counts.
std::optional<std::string> ReadIniValue(std::string_view text, std::string_view section,
                                        std::string_view key);

// Whether a line can hold the key and its value so that they read back as written: no line
// break anywhere (it would end the value and make the rest another key), no blanks at the ends
// of a name, no "]" in the section, no "=" in the key, and no key that begins with ";" or "["
// (a comment or a header).
bool IniCanHold(std::string_view section, std::string_view key, std::string_view value);

// `text` with the key's value replaced in place, or the key added at the end of its section,
// or the section added at the end; every other line, comments and line ends included, stays
// byte for byte. New lines take the text's own line ends, CR LF in a text without any. A value
// with blanks at an end, or in quotes of its own, is written in quotes, so that it reads back
// as it was. Throws std::invalid_argument when IniCanHold is false.
std::string WriteIniValue(std::string_view text, std::string_view section, std::string_view key,
                          std::string_view value);

// Decimal, or hexadecimal after "0x"/"0X" when the text is longer than two characters; nothing
// for a text that is no 32-bit integer.
std::optional<std::int64_t> ParseIniInteger(std::string_view text);

}  // namespace trel
