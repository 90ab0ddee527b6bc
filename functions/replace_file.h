// The last steps of replacing a file through a temporary one beside it (made with mkstemp), so
// that a failed write never leaves the old file cut short.
#pragma once

#include <filesystem>
#include <string>

namespace trel {

// When `ok` (everything was written to `fd`), flushes `fd` to the disk, closes it and renames
// `temp` over `file`; otherwise, or when one of those steps fails, closes `fd` and removes
// `temp`. Returns whether `file` now holds the new contents; `error` keeps the errno of the
// first failure (it is left as it is when `ok` came in false).
bool FinishReplacement(int fd, const std::string& temp, const std::filesystem::path& file,
                       bool ok, int& error);

}  // namespace trel
