#include "functions/library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

namespace trel {
namespace {

std::string CannotOpen(std::string_view file) {
  return "Cannot open file " + std::string(file);
}
std::string CannotCreate(std::string_view file) {
  return "Cannot create file " + std::string(file);
}

enum class ReadState { kRead, kMissing, kUnreadable };

struct FileRead {
  ReadState state = ReadState::kRead;
  std::string bytes;
};

// Only a missing file counts as missing; anything else that stops the read (permissions, a
// directory or a device of that name, an I/O error) makes the file unreadable, and an
// unreadable file must never be overwritten with the empty list we hold instead.
FileRead ReadWholeFile(const std::filesystem::path& path) {
  FileRead out;
  // O_NONBLOCK so that a FIFO of that name cannot hang the start-up; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    out.state = errno == ENOENT ? ReadState::kMissing : ReadState::kUnreadable;
    return out;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    out.state = ReadState::kUnreadable;
    return out;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      out.state = ReadState::kUnreadable;
      out.bytes.clear();
      break;
    }
  }
  ::close(fd);
  return out;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Creates `<target>.<tag>-XXXXXX` beside the target, holding `bytes`, flushed to the disk.
// The new file takes the target's permissions when the target is a regular file, so that a
// replace does not quietly widen or narrow who may read the user's functions. Returns the
// empty path on failure, with nothing left behind.
std::filesystem::path WriteSibling(const std::filesystem::path& target, std::string_view tag,
                                   std::string_view bytes) {
  static std::mt19937 random{std::random_device{}()};
  static constexpr std::string_view kChars =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::uniform_int_distribution<std::size_t> pick(0, kChars.size() - 1);

  std::filesystem::path path;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    std::string name = target.filename().string() + "." + std::string(tag) + "-";
    for (int i = 0; i < 6; ++i) name += kChars[pick(random)];
    path = target.parent_path() / name;
    // 0666 lets the umask decide, as it would for a file created in place.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return {};
  }
  if (fd < 0) return {};

  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    ::fchmod(fd, st.st_mode & 07777);
  }
  const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !ok) {
    ::unlink(path.c_str());
    return {};
  }
  return path;
}

void RemoveIfSet(const std::filesystem::path& path) {
  if (!path.empty()) ::unlink(path.c_str());
}

// So that the renames themselves survive a crash; a failure here changes nothing we could
// report better than the files already being in place.
void SyncDirectory(const std::filesystem::path& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string Sanitized(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  }
  return out;
}

}  // namespace

std::vector<std::string> ParseListText(std::string_view bytes) {
  if (const auto zero = bytes.find('\0'); zero != std::string_view::npos) {
    bytes = bytes.substr(0, zero);
  }
  std::vector<std::string> entries;
  std::size_t start = 0;
  std::size_t p = 0;
  while (p < bytes.size()) {
    const char c = bytes[p];
    if (c == '\r' || c == '\n') {
      entries.emplace_back(bytes.substr(start, p - start));
      p += (c == '\r' && p + 1 < bytes.size() && bytes[p + 1] == '\n') ? 2 : 1;
      start = p;
    } else {
      ++p;
    }
  }
  if (start < bytes.size()) entries.emplace_back(bytes.substr(start));
  return entries;
}

std::string FormatListText(const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& entry : entries) {
    text += entry;
    text += "\r\n";
  }
  return text;
}

ListIndexError::ListIndexError(int index)
    : std::out_of_range("List index out of bounds (" + std::to_string(index) + ")") {}

void FunctionLibrary::CheckIndex(int index) const {
  if (index < 0 || index >= Size()) throw ListIndexError(index);
}

void FunctionLibrary::Add(std::string_view name, std::string_view definition) {
  names_.push_back(Sanitized(name));
  definitions_.push_back(Sanitized(definition));
}

void FunctionLibrary::Remove(int index) {
  CheckIndex(index);
  names_.erase(names_.begin() + index);
  definitions_.erase(definitions_.begin() + index);
}

const std::string& FunctionLibrary::Name(int index) const {
  CheckIndex(index);
  return names_[static_cast<std::size_t>(index)];
}

const std::string& FunctionLibrary::Definition(int index) const {
  CheckIndex(index);
  return definitions_[static_cast<std::size_t>(index)];
}

LoadReport FunctionLibrary::Load(const std::filesystem::path& directory) {
  LoadReport report;
  names_.clear();
  definitions_.clear();
  unreadFile_.clear();

  const FileRead names = ReadWholeFile(directory / kNamesFile);
  const FileRead funcs = ReadWholeFile(directory / kFuncsFile);

  if (names.state != ReadState::kRead) report.messages.push_back(CannotOpen(kNamesFile));
  // On the first run both are missing; one message is enough to say so.
  const bool firstRun = names.state == ReadState::kMissing && funcs.state == ReadState::kMissing;
  if (funcs.state != ReadState::kRead && !firstRun) {
    report.messages.push_back(CannotOpen(kFuncsFile));
  }
  report.fileErrors = report.messages.size();

  if (names.state == ReadState::kUnreadable || funcs.state == ReadState::kUnreadable) {
    unreadFile_ = names.state == ReadState::kUnreadable ? kNamesFile : kFuncsFile;
    // Half a library would pair names with the wrong definitions; an empty one is honest,
    // and since nothing is saved over the files, nothing in them is lost.
    report.messages.push_back(
        "Korisničke funkcije nisu učitane. Datoteke names.txt i funcs.txt ostat će kakve "
        "jesu; funkcije dodane u ovom radu neće se spremiti.");
    return report;
  }

  names_ = ParseListText(names.bytes);
  definitions_ = ParseListText(funcs.bytes);
  const std::size_t nameCount = names_.size();
  const std::size_t definitionCount = definitions_.size();
  if (nameCount > definitionCount) {
    definitions_.resize(nameCount);
    report.messages.push_back("Datoteka funcs.txt ima manje redaka (" +
                              std::to_string(definitionCount) + ") od datoteke names.txt (" +
                              std::to_string(nameCount) + "); nedostajuće definicije su prazne.");
  } else if (definitionCount > nameCount) {
    names_.resize(definitionCount);
    report.messages.push_back("Datoteka names.txt ima manje redaka (" + std::to_string(nameCount) +
                              ") od datoteke funcs.txt (" + std::to_string(definitionCount) +
                              "); nedostajuća imena su prazna.");
  }
  return report;
}

SaveResult FunctionLibrary::Save(const std::filesystem::path& directory) const {
  if (!unreadFile_.empty()) {
    return {SaveStatus::kKeptUnread,
            "Korisničke funkcije nisu spremljene jer se datoteka " + unreadFile_ +
                " nije mogla pročitati pri pokretanju; names.txt i funcs.txt ostale su kakve "
                "su bile."};
  }

  const std::filesystem::path namesPath = directory / kNamesFile;
  const std::filesystem::path funcsPath = directory / kFuncsFile;

  // A file the user made read-only stays as it is, although the rename below could replace it.
  for (const auto& [path, file] : {std::pair{namesPath, kNamesFile}, {funcsPath, kFuncsFile}}) {
    if (::access(path.c_str(), W_OK) != 0 && errno != ENOENT) {
      return {SaveStatus::kFailed, CannotCreate(file)};
    }
  }

  // Both new contents are complete on disk before either file is touched.
  const std::filesystem::path namesTemp = WriteSibling(namesPath, "tmp", FormatListText(names_));
  if (namesTemp.empty()) return {SaveStatus::kFailed, CannotCreate(kNamesFile)};
  const std::filesystem::path funcsTemp =
      WriteSibling(funcsPath, "tmp", FormatListText(definitions_));
  if (funcsTemp.empty()) {
    RemoveIfSet(namesTemp);
    return {SaveStatus::kFailed, CannotCreate(kFuncsFile)};
  }

  // The two renames are atomic one by one but not together: keep the old names.txt so that a
  // failure of the second one can put it back.
  std::filesystem::path namesBackup;
  const FileRead oldNames = ReadWholeFile(namesPath);
  if (oldNames.state == ReadState::kRead) {
    namesBackup = WriteSibling(namesPath, "bak", oldNames.bytes);
  }
  if (oldNames.state == ReadState::kUnreadable ||
      (oldNames.state == ReadState::kRead && namesBackup.empty())) {
    RemoveIfSet(namesTemp);
    RemoveIfSet(funcsTemp);
    return {SaveStatus::kFailed, CannotCreate(kNamesFile)};
  }

  if (::rename(namesTemp.c_str(), namesPath.c_str()) != 0) {
    RemoveIfSet(namesTemp);
    RemoveIfSet(funcsTemp);
    RemoveIfSet(namesBackup);
    return {SaveStatus::kFailed, CannotCreate(kNamesFile)};
  }
  if (::rename(funcsTemp.c_str(), funcsPath.c_str()) != 0) {
    RemoveIfSet(funcsTemp);
    // Should even this fail, the backup stays on disk beside names.txt, so the old names are
    // still there to be put back by hand.
    if (namesBackup.empty()) {
      ::unlink(namesPath.c_str());
    } else {
      ::rename(namesBackup.c_str(), namesPath.c_str());
    }
    SyncDirectory(directory);
    return {SaveStatus::kFailed, CannotCreate(kFuncsFile)};
  }
  // Between the two renames (a crash or a power cut there) names.txt is new and funcs.txt
  // old; the backup of the old names.txt is then left beside them.
  RemoveIfSet(namesBackup);
  SyncDirectory(directory);
  return {};
}

}  // namespace trel
