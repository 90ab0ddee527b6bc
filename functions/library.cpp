#include "functions/library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <random>
#include <string>

#include "functions/file_lock.h"

namespace trel {
namespace {

std::string CannotOpen(std::string_view file) {
  return "Cannot open file " + std::string(file);
}
std::string CannotCreate(std::string_view file) {
  return "Cannot create file " + std::string(file);
}

using ReadState = FileState;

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
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int cause = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    cause = errno;
  }
  if (!ok) {
    ::unlink(path.c_str());
    errno = cause;  // why the write failed, not what the clean-up met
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

// A byte 0 ends the text of its line.
std::string TextOf(std::string_view line) {
  return std::string(line.substr(0, line.find('\0')));
}

// Lists of different lengths are padded with empty lines at the end of the shorter one, so
// that no line is dropped and every name keeps its definition.
std::vector<StoredFunction> Paired(const std::vector<std::string>& names,
                                   const std::vector<std::string>& definitions) {
  std::vector<StoredFunction> pairs(std::max(names.size(), definitions.size()));
  for (std::size_t i = 0; i < names.size(); ++i) pairs[i].name = names[i];
  for (std::size_t i = 0; i < definitions.size(); ++i) pairs[i].definition = definitions[i];
  return pairs;
}

std::string NamesText(const std::vector<StoredFunction>& pairs) {
  std::string text;
  for (const StoredFunction& f : pairs) text.append(f.name).append("\r\n");
  return text;
}

std::string FuncsText(const std::vector<StoredFunction>& pairs) {
  std::string text;
  for (const StoredFunction& f : pairs) text.append(f.definition).append("\r\n");
  return text;
}

std::string_view Trimmed(std::string_view t) {
  while (!t.empty() && static_cast<unsigned char>(t.front()) <= 32) t.remove_prefix(1);
  while (!t.empty() && static_cast<unsigned char>(t.back()) <= 32) t.remove_suffix(1);
  return t;
}

std::string ZeroBytesMessage(const std::vector<ZeroByte>& found) {
  std::string places;
  for (const ZeroByte& z : found) {
    if (!places.empty()) places += "; ";
    places += std::string(z.file) + ", redak " + std::to_string(z.line);
  }
  return "Bajt 0 u datoteci: " + places +
         ". Tekst retka završava ispred tog bajta; pri spremanju redak se zapisuje onakav "
         "kakav je pročitan, pa se ništa iza bajta ne gubi.";
}

void FindZeroBytes(const std::vector<std::string>& lines, std::string_view file,
                   std::vector<ZeroByte>& found) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find('\0') != std::string::npos) found.push_back({file, i + 1});
  }
}

// The file a save changes: the path itself, or, when it is a symbolic link, the file its chain
// of links ends at (which need not exist yet). Empty for a chain that does not end.
std::filesystem::path FileWhereItLives(std::filesystem::path path) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) return path;
    const std::filesystem::path link = std::filesystem::read_symlink(path, ec);
    if (ec) return {};
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  return {};
}

// Writes `bytes` over the file at `path` itself, keeping its inode and so every hard link.
bool RewriteInPlace(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && WriteAll(fd, bytes) &&
                  ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
  const int cause = errno;
  const bool closed = ::close(fd) == 0;
  if (!ok) errno = cause;
  return closed && ok;
}

// One of the two files through a save: prepared beside it, then committed, and undone when the
// other one fails.
struct SaveTarget {
  SaveTarget(std::string_view f, std::filesystem::path p, std::string b)
      : file(f), path(std::move(p)), bytes(std::move(b)) {}

  std::string_view file;       // kNamesFile or kFuncsFile, for the messages
  std::filesystem::path path;  // where the file really lives
  std::string bytes;           // the new contents
  bool inPlace = false;        // several hard links: rewritten, not replaced
  std::filesystem::path temp;  // the new contents beside it, when it is replaced
  FileRead old;                // the old contents, when a backup is kept
  std::filesystem::path backup;
  bool changed = false;  // the file may no longer hold its old contents

  bool Prepare(bool needsBackup) {
    if (!inPlace) {
      temp = WriteSibling(path, "tmp", bytes);
      if (temp.empty()) return false;
    }
    if (!needsBackup && !inPlace) return true;
    old = ReadWholeFile(path);
    if (old.state == ReadState::kMissing) return true;
    if (old.state == ReadState::kRead) backup = WriteSibling(path, "bak", old.bytes);
    return !backup.empty();
  }

  bool Commit() {
    if (inPlace) {
      changed = true;
      return RewriteInPlace(path, bytes);
    }
    // A rename either happens whole or not at all.
    if (::rename(temp.c_str(), path.c_str()) != 0) return false;
    changed = true;
    temp.clear();
    return true;
  }

  // Puts the old contents back; when even that fails, the backup stays on disk beside the
  // file, so the old contents are still there to be put back by hand.
  void Undo() {
    if (!changed) {
      Discard();
      return;
    }
    bool restored;
    if (old.state == ReadState::kMissing) {
      restored = ::unlink(path.c_str()) == 0 || errno == ENOENT;
    } else if (inPlace) {
      restored = RewriteInPlace(path, old.bytes);
    } else {
      restored = ::rename(backup.c_str(), path.c_str()) == 0;
      if (restored) backup.clear();
    }
    if (restored) Discard();
  }

  void Discard() {
    RemoveIfSet(temp);
    RemoveIfSet(backup);
    temp.clear();
    backup.clear();
  }
};

std::string Sanitized(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  }
  return out;
}

SaveResult WritePair(const std::filesystem::path& directory, const std::string& namesText,
                     const std::string& funcsText) {
  const auto failed = [](std::string_view file, int error) {
    return SaveResult{SaveStatus::kFailed, CannotCreate(file), error};
  };
  SaveTarget names(kNamesFile, FileWhereItLives(directory / kNamesFile), namesText);
  SaveTarget funcs(kFuncsFile, FileWhereItLives(directory / kFuncsFile), funcsText);
  SaveTarget* const both[] = {&names, &funcs};

  for (SaveTarget* t : both) {
    // A file the user made read-only stays as it is, although the rename could replace it.
    if (t->path.empty()) return failed(t->file, ELOOP);
    if (::access(t->path.c_str(), W_OK) != 0 && errno != ENOENT) return failed(t->file, errno);
    struct stat st {};
    t->inPlace = ::stat(t->path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1;
  }

  // Everything that can fail without touching a file comes first: both new contents complete
  // on disk beside their files, and a backup of every file that a failure of the other one
  // would have to put back (names.txt) or that is rewritten in place.
  for (SaveTarget* t : both) {
    if (!t->Prepare(t == &names)) {
      const int cause = errno;
      names.Discard();
      funcs.Discard();
      return failed(t->file, cause);
    }
  }

  if (!names.Commit()) {
    const int cause = errno;
    names.Undo();
    funcs.Discard();
    return failed(kNamesFile, cause);
  }
  if (!funcs.Commit()) {
    const int cause = errno;
    funcs.Undo();
    names.Undo();
    SyncDirectory(names.path.parent_path());
    return failed(kFuncsFile, cause);
  }
  // Between the two commits (a crash or a power cut there) names.txt is new and funcs.txt
  // old; the backups are then left beside them.
  for (SaveTarget* t : both) {
    t->Discard();
    SyncDirectory(t->path.parent_path());
  }
  return {};
}

}  // namespace

std::vector<std::string> SplitListLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t p = 0;
  while (p < bytes.size()) {
    const char c = bytes[p];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(bytes.substr(start, p - start));
      p += (c == '\r' && p + 1 < bytes.size() && bytes[p + 1] == '\n') ? 2 : 1;
      start = p;
    } else {
      ++p;
    }
  }
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

std::vector<std::string> ParseListText(std::string_view bytes) {
  std::vector<std::string> entries = SplitListLines(bytes);
  for (std::string& entry : entries) entry = TextOf(entry);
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
  added_.push_back({Sanitized(name), Sanitized(definition)});
  names_.push_back(added_.back().name);
  definitions_.push_back(added_.back().definition);
}

int FunctionLibrary::Find(std::string_view name) const {
  const std::string_view wanted = Trimmed(name);
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (Trimmed(names_[i]) == wanted) return static_cast<int>(i);
  }
  return -1;
}

void FunctionLibrary::Remove(int index) {
  CheckIndex(index);
  int left = index;
  for (std::size_t j = 0; j < base_.size(); ++j) {
    if (removed_[j]) continue;
    if (left-- == 0) {
      removed_[j] = true;
      Rebuild();
      return;
    }
  }
  added_.erase(added_.begin() + left);
  Rebuild();
}

bool FunctionLibrary::HasUnsavedChanges() const {
  return !added_.empty() || std::find(removed_.begin(), removed_.end(), true) != removed_.end();
}

std::vector<StoredFunction> FunctionLibrary::Shown() const {
  std::vector<StoredFunction> shown;
  shown.reserve(base_.size() + added_.size());
  for (std::size_t j = 0; j < base_.size(); ++j) {
    if (!removed_[j]) shown.push_back(base_[j]);
  }
  shown.insert(shown.end(), added_.begin(), added_.end());
  return shown;
}

void FunctionLibrary::Rebuild() {
  names_.clear();
  definitions_.clear();
  for (const StoredFunction& f : Shown()) {
    names_.push_back(TextOf(f.name));
    definitions_.push_back(TextOf(f.definition));
  }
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
  base_.clear();
  removed_.clear();
  added_.clear();
  unreadFile_.clear();
  directory_ = directory;
  loaded_ = true;

  const FileRead names = ReadWholeFile(directory / kNamesFile);
  const FileRead funcs = ReadWholeFile(directory / kFuncsFile);
  report.namesState = names.state;
  report.funcsState = funcs.state;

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

  base_ = ReadLibraryTexts(names.bytes, funcs.bytes, report);
  removed_.assign(base_.size(), false);
  Rebuild();
  return report;
}

std::vector<StoredFunction> ReadLibraryTexts(std::string_view names, std::string_view funcs,
                                             LoadReport& report) {
  const std::vector<std::string> storedNames = SplitListLines(names);
  const std::vector<std::string> storedDefinitions = SplitListLines(funcs);
  FindZeroBytes(storedNames, kNamesFile, report.zeroBytes);
  FindZeroBytes(storedDefinitions, kFuncsFile, report.zeroBytes);
  const std::size_t nameCount = storedNames.size();
  const std::size_t definitionCount = storedDefinitions.size();
  report.nameLines = nameCount;
  report.definitionLines = definitionCount;
  if (nameCount > definitionCount) {
    report.messages.push_back("Datoteka funcs.txt ima manje redaka (" +
                              std::to_string(definitionCount) + ") od datoteke names.txt (" +
                              std::to_string(nameCount) + "); nedostajuće definicije su prazne.");
  } else if (definitionCount > nameCount) {
    report.messages.push_back("Datoteka names.txt ima manje redaka (" + std::to_string(nameCount) +
                              ") od datoteke funcs.txt (" + std::to_string(definitionCount) +
                              "); nedostajuća imena su prazna.");
  }
  if (!report.zeroBytes.empty()) report.messages.push_back(ZeroBytesMessage(report.zeroBytes));
  return Paired(storedNames, storedDefinitions);
}

std::vector<StoredFunction> MergeFunctionLists(const std::vector<StoredFunction>& base,
                                               const std::vector<StoredFunction>& mine,
                                               const std::vector<StoredFunction>& theirs) {
  const std::vector<int> kept = MatchEntries(base, mine);
  const std::vector<int> found = MatchEntries(base, theirs);
  std::vector<bool> fromBase(mine.size(), false);
  std::vector<bool> removed(theirs.size(), false);
  for (std::size_t j = 0; j < base.size(); ++j) {
    if (kept[j] >= 0) {
      fromBase[static_cast<std::size_t>(kept[j])] = true;
    } else if (found[j] >= 0) {
      removed[static_cast<std::size_t>(found[j])] = true;
    }
  }
  std::vector<StoredFunction> merged;
  for (std::size_t i = 0; i < theirs.size(); ++i) {
    if (!removed[i]) merged.push_back(theirs[i]);
  }
  for (std::size_t i = 0; i < mine.size(); ++i) {
    if (!fromBase[i]) merged.push_back(mine[i]);
  }
  return merged;
}

std::vector<int> MatchEntries(const std::vector<StoredFunction>& before,
                              const std::vector<StoredFunction>& after) {
  std::vector<int> match(before.size(), -1);
  // The common start and end first: a change between two reads is mostly one function added
  // at the end or one deleted, and the search below then runs on almost nothing.
  std::size_t head = 0;
  while (head < before.size() && head < after.size() && before[head] == after[head]) {
    match[head] = static_cast<int>(head);
    ++head;
  }
  std::size_t tail = 0;
  while (tail < before.size() - head && tail < after.size() - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
    match[before.size() - 1 - tail] = static_cast<int>(after.size() - 1 - tail);
    ++tail;
  }
  const auto n = static_cast<std::ptrdiff_t>(before.size() - head - tail);
  const auto m = static_cast<std::ptrdiff_t>(after.size() - head - tail);
  if (n == 0 || m == 0) return match;

  // Myers' O((n+m)·d) search for the shortest edit, d the number of lines added or removed:
  // furthest[k + offset] is the furthest x reached on diagonal k = x - y. After each step d
  // the part of it that step can reach (diagonals -d to d) is kept, to walk the path back.
  const auto a = [&](std::ptrdiff_t i) -> const StoredFunction& {
    return before[head + static_cast<std::size_t>(i)];
  };
  const auto b = [&](std::ptrdiff_t j) -> const StoredFunction& {
    return after[head + static_cast<std::size_t>(j)];
  };
  const std::ptrdiff_t offset = n + m + 1;
  std::vector<std::ptrdiff_t> furthest(static_cast<std::size_t>(2 * offset + 1), 0);
  const auto at = [&](std::ptrdiff_t k) -> std::ptrdiff_t& {
    return furthest[static_cast<std::size_t>(k + offset)];
  };
  std::vector<std::vector<std::ptrdiff_t>> steps;  // steps[d][k + d]
  for (std::ptrdiff_t d = 0; d <= n + m; ++d) {
    bool reached = false;
    for (std::ptrdiff_t k = -d; k <= d; k += 2) {
      std::ptrdiff_t x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
      std::ptrdiff_t y = x - k;
      while (x < n && y < m && a(x) == b(y)) {
        ++x;
        ++y;
      }
      at(k) = x;
      if (x >= n && y >= m) reached = true;
    }
    steps.emplace_back(furthest.begin() + (offset - d), furthest.begin() + (offset + d + 1));
    if (reached) break;
  }
  std::ptrdiff_t x = n;
  std::ptrdiff_t y = m;
  for (auto d = static_cast<std::ptrdiff_t>(steps.size()) - 1; d >= 0; --d) {
    std::ptrdiff_t previousX = 0;
    std::ptrdiff_t previousY = 0;
    if (d > 0) {
      const std::vector<std::ptrdiff_t>& last = steps[static_cast<std::size_t>(d - 1)];
      const auto reach = [&](std::ptrdiff_t k) {
        return last[static_cast<std::size_t>(k + d - 1)];
      };
      const std::ptrdiff_t k = x - y;
      const std::ptrdiff_t previousK =
          (k == -d || (k != d && reach(k - 1) < reach(k + 1))) ? k + 1 : k - 1;
      previousX = reach(previousK);
      previousY = previousX - previousK;
    }
    while (x > previousX && y > previousY) {
      --x;
      --y;
      match[head + static_cast<std::size_t>(x)] = static_cast<int>(head) + static_cast<int>(y);
    }
    x = previousX;
    y = previousY;
  }
  return match;
}

SaveResult FunctionLibrary::Sync(SyncMode mode) {
  if (!loaded_) return {};
  if (!unreadFile_.empty()) {
    return {SaveStatus::kKeptUnread,
            "Korisničke funkcije nisu spremljene jer se datoteka " + unreadFile_ +
                " nije mogla pročitati pri pokretanju; names.txt i funcs.txt ostale su kakve "
                "su bile."};
  }
  const bool changes = HasUnsavedChanges();
  int lockError = 0;
  const std::optional<FileLock> lock =
      FileLock::Acquire(directory_ / kLibraryLockFile, kSharedFileLockWait, &lockError);
  // Held too long by another writer: writing now could interleave with it. Any other reason
  // (a folder nobody may write to, a folder gone) keeps every writer out alike, so reading
  // without the lock is safe, and a write meets the same cause and reports it.
  if (!lock && lockError == EWOULDBLOCK && changes) {
    return {SaveStatus::kFailed, CannotCreate(kNamesFile), lockError};
  }

  const FileRead names = ReadWholeFile(directory_ / kNamesFile);
  const FileRead funcs = ReadWholeFile(directory_ / kFuncsFile);
  for (const FileRead* file : {&names, &funcs}) {
    if (file->state != ReadState::kUnreadable) continue;
    // Never written over: what it holds is unknown. The changes wait for the next try; with
    // none, there is nothing to save.
    if (!changes) return {};
    return {SaveStatus::kFailed, CannotOpen(file == &names ? kNamesFile : kFuncsFile), EACCES};
  }
  const std::vector<std::string> oldNames = names_;
  const std::vector<std::string> oldDefinitions = definitions_;

  // The three-way merge: `base_` is what this library read last, the files hold what the
  // other windows made of it, and the lists what this one made of it. What they removed is
  // missing from `current`; what this one removed is marked again where it is found now.
  std::vector<StoredFunction> current =
      Paired(SplitListLines(names.bytes), SplitListLines(funcs.bytes));
  const std::vector<int> match = MatchEntries(base_, current);
  std::vector<bool> removedNow(current.size(), false);
  for (std::size_t j = 0; j < base_.size(); ++j) {
    if (removed_[j] && match[j] >= 0) removedNow[static_cast<std::size_t>(match[j])] = true;
  }
  base_ = std::move(current);
  removed_ = std::move(removedNow);
  Rebuild();

  SaveResult result;
  result.changed = names_ != oldNames || definitions_ != oldDefinitions;
  const std::vector<StoredFunction> merged = Shown();
  const std::string namesText = NamesText(merged);
  const std::string funcsText = FuncsText(merged);
  const bool differs = names.state != ReadState::kRead || funcs.state != ReadState::kRead ||
                       names.bytes != namesText || funcs.bytes != funcsText;
  const bool mustWrite = HasUnsavedChanges();
  if (mustWrite || (mode == SyncMode::kWhole && differs && lock)) {
    SaveResult written = WritePair(directory_, namesText, funcsText);
    // Files that only differ in form (line ends, a missing empty file) hold nothing of the
    // user's that could be lost: not writing them is no failure.
    if (written.status != SaveStatus::kSaved && !mustWrite) return result;
    if (written.status != SaveStatus::kSaved) {
      written.changed = result.changed;
      return written;
    }
    base_ = merged;
    removed_.assign(base_.size(), false);
    added_.clear();
  }
  return result;
}

SaveResult FunctionLibrary::Save(const std::filesystem::path& directory) {
  if (loaded_ && directory == directory_) return Sync(SyncMode::kWhole);
  const std::vector<StoredFunction> shown = Shown();
  return WritePair(directory, NamesText(shown), FuncsText(shown));
}

}  // namespace trel
