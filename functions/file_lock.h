// A lock that several processes take before they change a file they share.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

namespace trel {

// An exclusive lock held on a small file beside the shared ones. The kernel lets go of it when
// its holder ends, however it ends, so a crashed window never leaves a lock that others would
// have to judge stale; the file itself is removed on release, so that no trace of it stays in
// the user's folder.
class FileLock {
 public:
  // Waits at most `timeout` for the lock on `path`, creating the file when it is missing.
  // Without the lock: nullopt, and `error` (when given) the errno of the cause, EWOULDBLOCK
  // when another holder kept it for the whole wait.
  static std::optional<FileLock> Acquire(const std::filesystem::path& path,
                                         std::chrono::milliseconds timeout, int* error = nullptr);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  FileLock(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
  void Release() noexcept;

  std::filesystem::path path_;
  int fd_ = -1;
};

// How long a writer waits for another: a whole paired write of a large library takes far less.
inline constexpr std::chrono::milliseconds kSharedFileLockWait{10'000};

}  // namespace trel
