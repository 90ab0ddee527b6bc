#include "functions/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <ios>
#include <iterator>

#include "functions/ini_text.h"
#include "functions/replace_file.h"

namespace trel {
namespace {

// What cannot be read (no file, a folder, no permission) reads as an empty file, as a missing
// settings file must: every key then takes its default.
std::string ReadAll(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return {};
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  try {
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  } catch (const std::ios_base::failure&) {
    return {};
  }
}

// What a newly created file gets: read and write for all, less the process's umask.
mode_t DefaultMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// Writes the new contents beside the file and renames them over it, so that a failed write
// (a full disk, a size limit) leaves the old settings whole instead of a file cut short.
bool ReplaceFile(const std::filesystem::path& file, const std::string& bytes, int& error) {
  std::string temp = file.string() + ".tmp-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = errno;
    return false;
  }
  struct stat old {};
  const mode_t mode = ::stat(file.c_str(), &old) == 0 ? (old.st_mode & 07777) : DefaultMode();
  bool ok = ::fchmod(fd, mode) == 0;
  if (!ok) error = errno;
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
    if (!ok) error = n < 0 ? errno : ENOSPC;
  }
  return FinishReplacement(fd, temp, file, ok, error);
}

}  // namespace

IniWriteError::IniWriteError(const std::filesystem::path& file, int error)
    : std::runtime_error("Unable to write to " + file.string()), error_(error) {}

IniFile::IniFile(std::filesystem::path file) : file_(std::move(file)) {}

std::optional<std::string> IniFile::Read(std::string_view section, std::string_view key) const {
  return ReadIniValue(ReadAll(file_), section, key);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  if (auto value = Read(section, key)) return *value;
  return std::string(fallback);
}

std::int64_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int64_t fallback) const {
  const auto text = Read(section, key);
  if (!text) return fallback;
  return ParseIniInteger(*text).value_or(fallback);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  if (!IniCanHold(section, key, value)) throw IniWriteError(file_, EINVAL);
  const std::string bytes = WriteIniValue(ReadAll(file_), section, key, value);
  int error = 0;
  if (!ReplaceFile(file_, bytes, error)) throw IniWriteError(file_, error);
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int64_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

}  // namespace trel
