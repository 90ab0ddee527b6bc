// What the window holds between runs in one working folder: the operands, their histories, the
// active operand, the arguments and the log. A file of its own binary form, so that words of a
// hundred million letters are written and read at the speed of the disk.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/word.h"
#include "functions/history.h"

namespace trel {

struct SessionOperand {
  std::string text;                  // the operand, as the slot holds it (code page 1250)
  std::vector<std::string> history;  // newest first
  bool operator==(const SessionOperand&) const = default;
};

struct Session {
  std::string folder;  // the working folder it belongs to, canonical
  std::array<SessionOperand, 3> operands;
  int active = 0;  // 0, 1 or 2
  std::array<std::string, 6> arguments;
  std::vector<std::string> log;  // the log's lines (UTF-8)
  bool operator==(const Session&) const = default;
};

// The same session as a window holds it, its words and history lines shared with the window,
// not copied: collecting it costs nothing for a long operand, and it is written in exactly the
// bytes of the Session it stands for.
struct SharedSessionOperand {
  SharedWord text = std::make_shared<const Word>();
  std::vector<HistoryText> history;
};

struct SharedSession {
  std::string folder;
  std::array<SharedSessionOperand, 3> operands;
  int active = 0;
  std::array<std::string, 6> arguments;
  std::vector<std::string> log;
};

// How much of the histories a session keeps: the newest lines, at most this many per operand
// and this many letters in all, so that writing it never holds up the end of a run.
inline constexpr std::size_t kSessionHistoryLines = 100;
inline constexpr std::size_t kSessionHistoryLetters = 100'000'000;
// The log keeps its newest lines only.
inline constexpr std::size_t kSessionLogLines = 10'000;

// Drops the oldest history lines and log lines beyond the bounds above.
void BoundSession(Session& session);
void BoundSession(SharedSession& session);

// The session file of a working folder inside `stateFolder`: named after a hash of the folder's
// path, which the file holds as well, so that two folders never share one.
std::filesystem::path SessionFilePath(const std::filesystem::path& stateFolder,
                                      std::string_view folder);

struct SessionWrite {
  bool ok = true;
  int error = 0;  // errno of the failure
};

// Writes the session beside `file` and renames it over the old one, so that the file holds
// either the old session or the new one whole. Long texts go to the disk in one write each.
SessionWrite WriteSessionFile(const std::filesystem::path& file, const Session& session);
SessionWrite WriteSessionFile(const std::filesystem::path& file, const SharedSession& session);

struct SessionRead {
  enum class State { kRead, kMissing, kDamaged };
  State state = State::kMissing;
  Session session;
  std::string problem;  // what was wrong with a damaged file (Croatian, UTF-8)
};

// Reads a session file. A file of another folder (a hash that collided) counts as missing;
// anything that is not a whole session of this form counts as damaged, and nothing of it is
// used.
SessionRead ReadSessionFile(const std::filesystem::path& file, std::string_view folder);

}  // namespace trel
