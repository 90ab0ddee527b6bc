/*
 * Bounds, names, writes and reads the window's session file for one folder. Writer and Reader are
 * the two halves of one binary form: little-endian 64-bit numbers, texts as a length followed by
 * their bytes, and lists as a count followed by their texts, all between a leading mark and an end
 * mark. WriteAnySession passes either form of a session through Writer into a temporary file,
 * which FinishReplacement then renames over the old one. ReadSessionFile loads the whole file and
 * accepts it only when Reader consumes it exactly, from the magic to the end mark.
 */
#include "functions/session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include "functions/replace_file.h"

namespace trel {
namespace {

// The form: the magic, then every text as a 64-bit length and its bytes, every count as a
// 64-bit number (both little-endian), then the end mark. A file cut short misses the end mark.
constexpr std::string_view kMagic = "TRELSES1";
// This mark follows the last field. Together with AtEnd, it tells a whole file apart from one that
// was cut short.
constexpr std::string_view kEndMark = "TRELEND1";
// Texts up to this size are gathered into one buffer; longer ones are written on their own.
constexpr std::size_t kGathered = 1 << 16;

// Gathers small pieces in buffer_ and writes them in batches of kGathered bytes. After the first
// failed write it keeps that errno and writes nothing more.
class Writer {
 public:
  explicit Writer(int fd) : fd_(fd) {}

  // Writes the least significant byte first: 258 becomes the bytes 02 01 00 00 00 00 00 00.
  void Number(std::uint64_t n) {
    char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    buffer_.append(bytes, 8);
  }
  void Text(std::string_view text) {
    Number(text.size());
    Bytes(text);
  }
  void Text(const SharedWord& text) { Text(std::string_view(*text)); }
  // A line written as the one text it reads as.
  void Text(const HistoryText& line) {
    // The length written here is line.size(), so the pieces written after it must add up to
    // exactly that many bytes for Reader::Text to read them back as one text.
    Number(line.size());
    for (const HistoryPiece& piece : line.Pieces()) Bytes(piece.text);
  }
  // Writes with no length in front. It is used only for the fixed marks, which the reader matches
  // with Expect.
  void Raw(std::string_view bytes) { buffer_.append(bytes); }
  bool Finish() {
    // Writes out whatever is still buffered. Before this call, the last bytes may exist only in
    // memory.
    Flush();
    return ok_;
  }
  int Error() const { return error_; }

 private:
  void Bytes(std::string_view text) {
    // A text longer than kGathered is not copied. The buffer is written first so the bytes stay in
    // order, and then the text goes out straight from its own memory.
    if (text.size() <= kGathered) {
      buffer_.append(text);
      if (buffer_.size() >= kGathered) Flush();
      return;
    }
    Flush();
    Put(text);
  }
  void Flush() {
    Put(buffer_);
    buffer_.clear();
  }
  void Put(std::string_view bytes) {
    // Loops because write may take only part of the bytes. EINTR is retried, and a write that
    // takes nothing is counted as ENOSPC so that the loop cannot spin.
    while (ok_ && !bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok_ = false;
        error_ = n < 0 ? errno : ENOSPC;
        return;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  int fd_;
  std::string buffer_;
  bool ok_ = true;
  int error_ = 0;
};

// Consumes a view of the whole file from the front. Each call returns false when too few bytes are
// left.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}

  bool Number(std::uint64_t& n) {
    if (rest_.size() < 8) return false;
    n = 0;
    for (int i = 0; i < 8; ++i) {
      n |= static_cast<std::uint64_t>(static_cast<unsigned char>(rest_[i])) << (8 * i);
    }
    rest_.remove_prefix(8);
    return true;
  }
  bool Text(std::string& text) {
    std::uint64_t size = 0;
    // A length larger than the bytes left means the file was cut short or damaged.
    if (!Number(size) || size > rest_.size()) return false;
    text.assign(rest_.substr(0, size));
    rest_.remove_prefix(size);
    return true;
  }
  bool Texts(std::vector<std::string>& texts) {
    std::uint64_t count = 0;
    // Every text takes at least its length: a count beyond that is damage, not a reason to
    // reserve memory.
    if (!Number(count) || count > rest_.size() / 8) return false;
    texts.resize(count);
    for (std::string& text : texts) {
      if (!Text(text)) return false;
    }
    return true;
  }
  bool Expect(std::string_view bytes) {
    // substr stops at the end of the view, so a rest that is too short compares unequal instead of
    // throwing.
    if (rest_.substr(0, bytes.size()) != bytes) return false;
    rest_.remove_prefix(bytes.size());
    return true;
  }
  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// XORs each byte into the hash and then multiplies by a fixed constant, wrapping modulo 2^64. The
// result only names the file; the folder stored inside the file catches collisions.
std::uint64_t Fnv1a(std::string_view text) {
  std::uint64_t hash = 1469598103934665603ULL;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

// The session in the result stays default-constructed, so nothing from a damaged file is used.
SessionRead Damaged(const char* problem) {
  SessionRead read;
  read.state = SessionRead::State::kDamaged;
  read.problem = problem;
  return read;
}

// One bound and one writer for both forms of a session, so that they keep the same lines and
// write the same bytes.
template <typename AnySession>
void BoundAnySession(AnySession& session) {
  // Counts the letters of every line kept so far, across all three operands.
  std::size_t letters = 0;
  for (auto& operand : session.operands) {
    if (operand.history.size() > kSessionHistoryLines) {
      operand.history.resize(kSessionHistoryLines);
    }
  }
  // The newest lines of all three first: line i of every operand before line i + 1 of any.
  std::array<std::size_t, 3> kept{};
  for (std::size_t line = 0; line < kSessionHistoryLines; ++line) {
    for (std::size_t i = 0; i < 3; ++i) {
      const auto& history = session.operands[i].history;
      // If kept[i] < line, an earlier line of this operand was dropped, so this line and every
      // older one are dropped too. A history never gets a gap.
      if (line >= history.size() || kept[i] < line) continue;
      // A line too long for the budget is skipped, but shorter lines of other operands may still
      // fit. For example, with a budget of 100M letters, suppose operand 0's newest line has 90M
      // and is kept. Operand 1's newest line has 20M and is dropped along with its whole history.
      // Operand 2's newest line has 5M and is kept, bringing the total to 95M.
      if (letters + history[line].size() > kSessionHistoryLetters) continue;
      letters += history[line].size();
      kept[i] = line + 1;
    }
  }
  for (std::size_t i = 0; i < 3; ++i) session.operands[i].history.resize(kept[i]);
  // Erasing from the front keeps the last kSessionLogLines lines.
  if (session.log.size() > kSessionLogLines) {
    session.log.erase(session.log.begin(),
                      session.log.end() - static_cast<std::ptrdiff_t>(kSessionLogLines));
  }
}

}  // namespace

void BoundSession(Session& session) {
  BoundAnySession(session);
}

void BoundSession(SharedSession& session) {
  BoundAnySession(session);
}

std::filesystem::path SessionFilePath(const std::filesystem::path& stateFolder,
                                      std::string_view folder) {
  // Sixteen hex digits plus ".session" fit in the buffer. The same folder text always gives the
  // same name.
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.session",
                static_cast<unsigned long long>(Fnv1a(folder)));
  return stateFolder / name;
}

namespace {

template <typename AnySession>
SessionWrite WriteAnySession(const std::filesystem::path& file, const AnySession& session) {
  // The temporary file is made beside the target, so the final rename stays within one folder.
  std::string temp = file.string() + ".tmp-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return {false, errno};
  // Only the user reads what they typed.
  ::fchmod(fd, 0600);
  Writer out(fd);
  out.Raw(kMagic);
  // The field order must match ReadSessionFile: the folder, the active index, then for each
  // operand its text and counted history lines, then the six arguments, then the counted log.
  out.Text(session.folder);
  out.Number(static_cast<std::uint64_t>(session.active));
  for (const auto& operand : session.operands) {
    out.Text(operand.text);
    out.Number(operand.history.size());
    for (const auto& line : operand.history) out.Text(line);
  }
  // The arguments carry no count, because both sides know the array has six entries.
  for (const std::string& argument : session.arguments) out.Text(argument);
  out.Number(session.log.size());
  for (const std::string& line : session.log) out.Text(line);
  out.Raw(kEndMark);
  int error = out.Error();
  // Syncs, closes and renames the file, or removes the temporary one. Either way, a failure leaves
  // the old session file as it was.
  const bool ok = FinishReplacement(fd, temp, file, out.Finish(), error);
  return {ok, error};
}

}  // namespace

SessionWrite WriteSessionFile(const std::filesystem::path& file, const Session& session) {
  return WriteAnySession(file, session);
}

SessionWrite WriteSessionFile(const std::filesystem::path& file, const SharedSession& session) {
  return WriteAnySession(file, session);
}

SessionRead ReadSessionFile(const std::filesystem::path& file, std::string_view folder) {
  // O_NONBLOCK keeps open from waiting on a FIFO. fstat then rejects anything that is not a
  // regular file.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // No file at all yields the default result, whose state is kMissing.
    if (errno == ENOENT) return {};
    return Damaged("datoteka se ne može otvoriti");
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Damaged("to nije obična datoteka");
  }
  std::string bytes;
  try {
    // The whole file is read into memory at once. A size too large to allocate becomes a damaged
    // result instead of an escaping exception.
    bytes.resize(static_cast<std::size_t>(st.st_size));
  } catch (const std::exception&) {
    ::close(fd);
    return Damaged("datoteka je prevelika");
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // End of file or an error stops the loop. A file that shrank after fstat leaves done short,
    // and the next check catches it.
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (done != bytes.size()) return Damaged("datoteka se ne može pročitati do kraja");

  Reader in(bytes);
  Session session;
  std::uint64_t active = 0;
  if (!in.Expect(kMagic)) return Damaged("to nije datoteka sesije");
  if (!in.Text(session.folder) || !in.Number(active)) return Damaged("datoteka je oštećena");
  // This is checked before the remaining fields. A file of another folder whose name collided
  // therefore counts as missing, not damaged, whatever follows in it.
  if (session.folder != folder) return {};
  if (active > 2) return Damaged("datoteka je oštećena");
  session.active = static_cast<int>(active);
  for (SessionOperand& operand : session.operands) {
    if (!in.Text(operand.text) || !in.Texts(operand.history)) {
      return Damaged("datoteka je oštećena");
    }
  }
  for (std::string& argument : session.arguments) {
    if (!in.Text(argument)) return Damaged("datoteka je oštećena");
  }
  // Bytes after the end mark also count as damage, because AtEnd must hold.
  if (!in.Texts(session.log) || !in.Expect(kEndMark) || !in.AtEnd()) {
    return Damaged("datoteka je oštećena ili nepotpuna");
  }
  // The parsed session is handed over only after every field has been read.
  SessionRead read;
  read.state = SessionRead::State::kRead;
  read.session = std::move(session);
  return read;
}

}  // namespace trel
