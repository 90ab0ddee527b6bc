// Lines of a stream computed on several threads and written in input order, as they come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stop_token>
#include <string>

namespace trel::cli {

// What one input line gives.
struct LineResult {
  std::string text;  // the output line, without its line feed
  // For standard error, written just before the line: whole lines, each ending in a line feed.
  std::string note;
  // A note with a key other than 0 is written only the first time its key comes (among the
  // last hundred thousand keys).
  std::uint64_t noteKey = 0;
};

struct PipelineOptions {
  unsigned workers = 1;
  std::stop_token stop;  // a request ends the run after the last whole line already written
  bool progress = false;
  bool progressOnTerminal = false;  // one line rewritten in place, else a line now and then
  // The bytes still to read when the input is a file, for the share done and the time left.
  std::optional<std::uintmax_t> inputBytes;
  // Input and output bytes in flight before the reader waits; a line longer than this still
  // passes, alone.
  std::size_t windowBytes = std::size_t{16} << 20;
  // The input may wait forever (a terminal, a silent pipe): when the run stops, a reader blocked
  // on it is left behind, to end with the process. The stream must then outlive the process's
  // other work, as the standard input does.
  bool inputMayWaitForever = false;
};

enum class PipelineEnd { kDone, kStopped, kReadFailed, kWriteFailed, kBrokenPipe };

// Reads `in` line by line (a line ends at LF; a CR just before the LF belongs to no line),
// calls `compute` on `options.workers` threads and writes each result and a line feed to `out`
// in input order, whatever the number of workers. Output is written as soon as the lines
// before it are, and whole lines only; at most a window of lines is in flight, so memory stays
// flat however long the input. `compute` is called on the workers, each with the line (its own
// to change) and its number from 1; it must turn its errors into a result, but may throw
// StoppedError, which ends the run. Every worker runs under a JobScope of the run's stop and a
// ThreadShareScope of its share of the thread budget. `in` is untied from any output stream.
PipelineEnd RunLines(
    std::istream& in, std::ostream& out, std::ostream& err, const PipelineOptions& options,
    const std::function<LineResult(std::string& line, std::size_t number)>& compute);

}  // namespace trel::cli
