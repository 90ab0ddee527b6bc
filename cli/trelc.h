// trelc: the calculator's evaluation and measures from the command line and in batch.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace trel::cli {

// Runs trelc with its arguments (without the program name) on the given streams and returns
// the exit status: 0 done, 1 an engine error in single mode, 2 bad usage.
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err);

}  // namespace trel::cli
