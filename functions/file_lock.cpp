#include "functions/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

namespace trel {

std::optional<FileLock> FileLock::Acquire(const std::filesystem::path& path,
                                          std::chrono::milliseconds timeout, int* error) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const auto fail = [error](int code) -> std::optional<FileLock> {
    if (error) *error = code;
    return std::nullopt;
  };
  for (;;) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return fail(errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // The holder before us removes the file on release: a lock taken on a file no longer at
      // the path protects nothing, so it is taken again on the file that is there now.
      struct stat held {};
      struct stat there {};
      if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &there) == 0 &&
          held.st_dev == there.st_dev && held.st_ino == there.st_ino) {
        return FileLock(path, fd);
      }
      ::close(fd);
      continue;
    }
    const int cause = errno;
    ::close(fd);
    if (cause != EWOULDBLOCK && cause != EINTR) return fail(cause);
    if (std::chrono::steady_clock::now() >= deadline) return fail(EWOULDBLOCK);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

FileLock::FileLock(FileLock&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileLock::~FileLock() {
  Release();
}

void FileLock::Release() noexcept {
  if (fd_ < 0) return;
  // Removed while still held, so that nobody takes a lock on a file about to go.
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
}

}  // namespace trel
