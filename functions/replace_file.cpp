/*
 * Finishes a replacement through a temporary file. Each step runs only if every step before it
 * succeeded.
 */
#include "functions/replace_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace trel {

bool FinishReplacement(int fd, const std::string& temp, const std::filesystem::path& file,
                       bool ok, int& error) {
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    error = errno;
  }
  // The descriptor is closed even after a failure. Its error is recorded only when nothing has
  // failed yet.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace trel
