// A settings file of our own on the disk; its text follows functions/ini_text.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "functions/ini_text.h"

namespace trel {

// Raised when a key cannot be written; the message names the file.
class IniWriteError : public std::runtime_error {
 public:
  explicit IniWriteError(const std::filesystem::path& file, int error = 0);
  // The errno of what failed, 0 when unknown.
  int Error() const { return error_; }

 private:
  int error_ = 0;
};

// Reads and writes one INI file the way the old profile service did: every call goes to the
// file, section and key names match without regard to case, the first of duplicate keys counts,
// and a write replaces only its own line, so that other sections, unknown keys, comments and
// their line ends stay byte for byte as they were.
class IniFile {
 public:
  explicit IniFile(std::filesystem::path file);

  const std::filesystem::path& FileName() const { return file_; }

  // The stored text, blanks around it removed and then one pair of quotes (" or ') around it;
  // nullopt when the key is missing. A missing or unreadable file reads as an empty one.
  std::optional<std::string> Read(std::string_view section, std::string_view key) const;

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  // Decimal, or hexadecimal after "0x"/"0X" when the text is longer than two characters; a
  // missing key or a text that is no 32-bit integer gives the fallback.
  std::int64_t ReadInteger(std::string_view section, std::string_view key,
                           std::int64_t fallback) const;
  // An integer, non-zero meaning true.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

  // Each write goes to the file at once: the key's value is replaced in place, or the key is
  // added at the end of its section, or the section is added at the end of the file. A value
  // with blanks at an end, or in quotes itself, is written in quotes, so that it reads back as
  // it was. Throws IniWriteError when the file cannot be written, and with EINVAL, before
  // anything is written, for a text no line can hold: a line break anywhere, blanks at the ends
  // of a name, "]" in the section, "=" in the key, or a key that begins with ";" or "[".
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int64_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

 private:
  std::filesystem::path file_;
};

}  // namespace trel
