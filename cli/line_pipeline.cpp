#include "cli/line_pipeline.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/job.h"
#include "engine/thread_budget.h"

namespace trel::cli {
namespace {

// Lines travel in chunks, so that a short line costs a worker no lock of its own; a chunk ends
// early when the input has nothing more without waiting, so a slow producer still sees its
// results at once.
constexpr std::size_t kChunkLines = 1024;
constexpr std::size_t kChunkBytes = std::size_t{64} << 10;
// Chunks in flight per worker: enough that no worker waits for the one slow line before it.
constexpr std::size_t kChunksPerWorker = 8;
// A worker takes a share of what a chunk has left, so the last lines of a chunk of slow lines
// spread over the workers; never more than this at once.
constexpr std::size_t kMostLinesAtOnce = 64;
constexpr std::size_t kOutputBlock = std::size_t{64} << 10;
constexpr std::size_t kMostNoteKeys = 100000;

// Its lines lie end to end in one text, so reading a short line costs the reader no allocation
// of its own; a line of kChunkBytes or more is a chunk's only line, so it is never copied.
struct Chunk {
  std::size_t first = 1;  // the number of its first line
  std::string text;
  std::vector<std::size_t> ends;  // where each line ends in `text`
  std::vector<LineResult> results;
  std::uintmax_t rawBytes = 0;  // of the input it came from, line ends included
  // Guarded by State::mutex:
  std::size_t handedOut = 0;
  std::size_t computed = 0;
  std::size_t bytes = 0;  // counted in the window: its input, and its output once computed

  std::size_t Lines() const { return ends.size(); }
  bool Ready() const { return computed == Lines(); }
  // Line i, its own to change: the text itself when the chunk has no other line.
  std::string TakeLine(std::size_t i) {
    if (Lines() == 1) return std::move(text);
    const std::size_t begin = i == 0 ? 0 : ends[i - 1];
    return text.substr(begin, ends[i] - begin);
  }
};

// Shared by the reader, the workers and the writer; the reader may outlive the run (see the
// end of RunLines), so it holds the state too.
struct State {
  std::mutex mutex;
  // Each waits on its own: a chunk computed wakes the writer only, and only when the writer
  // waits for it; a wake-up for nothing costs a sleeping thread a switch in and out.
  std::condition_variable_any forReader;        // room in the window
  std::condition_variable_any forWorkers;       // lines to compute, or the window's room again
  std::condition_variable_any forWriter;        // the front chunk computed, or the input ended
  std::deque<std::shared_ptr<Chunk>> inFlight;  // in input order; the front is written next
  std::size_t toHandOut = 0;  // index of the first chunk in flight with lines not handed out
  unsigned busy = 0;          // workers computing lines
  std::size_t bytes = 0;
  bool inputEnded = false;
  bool readFailed = false;
  bool readerDone = false;
  std::stop_source halt;
};

void ReadChunks(std::istream& in, State& s, std::size_t maxChunks, std::size_t windowBytes) {
  const std::stop_token halted = s.halt.get_token();
  std::size_t number = 1;
  bool more = true;
  std::string line;  // reused from line to line
  // A long line read after shorter ones: it begins the next chunk.
  std::optional<std::pair<std::string, std::uintmax_t>> carried;
  while (more || carried) {
    {
      std::unique_lock lock(s.mutex);
      s.forReader.wait(lock, halted,
                       [&] { return s.bytes < windowBytes && s.inFlight.size() < maxChunks; });
      if (halted.stop_requested()) break;
    }
    auto chunk = std::make_shared<Chunk>();
    chunk->first = number;
    const auto add = [&chunk](std::string& text, std::uintmax_t rawBytes) {
      if (chunk->text.empty() && text.size() >= kChunkBytes) {
        chunk->text = std::move(text);
      } else {
        chunk->text += text;
      }
      chunk->ends.push_back(chunk->text.size());
      chunk->rawBytes += rawBytes;
    };
    if (carried) {
      add(carried->first, carried->second);
      carried.reset();
    }
    while (more && chunk->Lines() < kChunkLines && chunk->text.size() < kChunkBytes) {
      if (!std::getline(in, line)) {
        more = false;
        break;
      }
      const bool lineFeed = !in.eof();
      const std::uintmax_t rawBytes = line.size() + (lineFeed ? 1 : 0);
      // A file written on Windows ends its lines with CR LF; that CR belongs to no field. A CR
      // anywhere else (or at the very end of the input, where no LF follows) is a byte of the
      // line.
      if (lineFeed && !line.empty() && line.back() == '\r') line.pop_back();
      if (!lineFeed) more = false;
      if (chunk->Lines() > 0 && line.size() >= kChunkBytes) {
        carried.emplace(std::move(line), rawBytes);
        break;
      }
      add(line, rawBytes);
      if (!more || in.rdbuf()->in_avail() <= 0 || halted.stop_requested()) break;
    }
    if (chunk->Lines() == 0) break;
    number += chunk->Lines();
    chunk->results.resize(chunk->Lines());
    chunk->bytes = chunk->text.size();
    std::lock_guard lock(s.mutex);
    s.bytes += chunk->bytes;
    s.inFlight.push_back(std::move(chunk));
    s.forWorkers.notify_all();
  }
}

void Read(std::istream& in, State& s, std::size_t maxChunks, std::size_t windowBytes) {
  bool failed = false;
  try {
    ReadChunks(in, s, maxChunks, windowBytes);
  } catch (const std::exception&) {
    // A line that no memory holds: the lines before it are computed and written, and the run
    // ends as one whose input could not be read.
    failed = true;
  }
  std::lock_guard lock(s.mutex);
  s.inputEnded = true;
  s.readFailed = failed || in.bad();
  s.readerDone = true;
  s.forWorkers.notify_all();
  s.forWriter.notify_all();
}

void Work(State& s, unsigned workers, std::size_t windowBytes,
          const std::function<LineResult(std::string&, std::size_t)>& compute) {
  const std::stop_token halted = s.halt.get_token();
  JobScope job(halted);
  std::unique_lock lock(s.mutex);
  while (true) {
    // Past the window a worker only helps with the chunk the writer waits for, so output that
    // a slow line holds back does not pile up.
    const auto work = [&] {
      return s.toHandOut < s.inFlight.size() && (s.bytes < windowBytes || s.toHandOut == 0);
    };
    s.forWorkers.wait(lock, halted,
                      [&] { return work() || (s.inputEnded && s.toHandOut == s.inFlight.size()); });
    if (halted.stop_requested() || !work()) return;
    const std::shared_ptr<Chunk> chunk = s.inFlight[s.toHandOut];
    const std::size_t from = chunk->handedOut;
    const std::size_t left = chunk->Lines() - from;
    const std::size_t take =
        std::clamp<std::size_t>(left / (2 * std::size_t{workers}), 1, kMostLinesAtOnce);
    chunk->handedOut += take;
    if (chunk->handedOut == chunk->Lines()) ++s.toHandOut;
    // Each worker has its share of the thread budget for the long passes inside a line; a
    // worker alone with the only lines there are (one long line, as often as not) has it all,
    // since the others have nothing to do. Lines read meanwhile go to the others at their
    // share, for as long as this piece takes.
    const bool alone = s.busy == 0 && s.toHandOut == s.inFlight.size();
    const ThreadShareScope share(alone ? ThreadBudget() : ShareFor(workers));
    ++s.busy;
    lock.unlock();

    std::size_t outputBytes = 0;
    try {
      for (std::size_t i = from; i < from + take; ++i) {
        try {
          std::string line = chunk->TakeLine(i);
          chunk->results[i] = compute(line, chunk->first + i);
        } catch (const StoppedError&) {
          throw;
        } catch (const std::exception& e) {
          chunk->results[i] = LineResult{"! " + std::string(e.what()), {}, 0};
        }
        outputBytes += chunk->results[i].text.size() + chunk->results[i].note.size();
      }
    } catch (const StoppedError&) {
      s.halt.request_stop();
      lock.lock();
      --s.busy;
      return;
    }
    lock.lock();
    --s.busy;
    chunk->computed += take;
    chunk->bytes += outputBytes;
    s.bytes += outputBytes;
    if (chunk->Ready() && s.inFlight.front() == chunk) s.forWriter.notify_one();
  }
}

// "1:02:03" or "2:03".
std::string Duration(double seconds) {
  const auto whole = static_cast<long long>(seconds + 0.5);
  char text[48];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  }
  return text;
}

class ProgressLine {
 public:
  ProgressLine(std::ostream& err, const PipelineOptions& options)
      : err_(err), options_(options), start_(Clock::now()), last_(start_) {}

  void Update(std::size_t lines, std::uintmax_t bytes, bool final = false) {
    if (!options_.progress) return;
    const Clock::time_point now = Clock::now();
    const auto every = options_.progressOnTerminal ? std::chrono::milliseconds(500)
                                                   : std::chrono::milliseconds(5000);
    if (!final && now - last_ < every) return;
    last_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    char text[160];
    int n = std::snprintf(text, sizeof text, "trelc: %zu lines, %.0f lines/s", lines,
                          elapsed > 0 ? static_cast<double>(lines) / elapsed : 0.0);
    if (options_.inputBytes && *options_.inputBytes > 0 && n > 0) {
      const double share =
          std::min(1.0, static_cast<double>(bytes) / static_cast<double>(*options_.inputBytes));
      n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ", %.1f %%",
                         100 * share);
      if (share > 0 && share < 1 && n > 0) {
        std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ", %s left",
                      Duration(elapsed * (1 - share) / share).c_str());
      }
    }
    if (options_.progressOnTerminal) {
      err_ << '\r' << text << "\x1B[K" << std::flush;
      shown_ = true;
    } else {
      err_ << text << '\n' << std::flush;
    }
  }

  // Before anything else goes to standard error, and at the end.
  void Clear() {
    if (!shown_) return;
    err_ << "\r\x1B[K" << std::flush;
    shown_ = false;
  }

 private:
  using Clock = std::chrono::steady_clock;
  std::ostream& err_;
  const PipelineOptions& options_;
  Clock::time_point start_, last_;
  bool shown_ = false;
};

}  // namespace

PipelineEnd RunLines(std::istream& in, std::ostream& out, std::ostream& err,
                     const PipelineOptions& options,
                     const std::function<LineResult(std::string&, std::size_t)>& compute) {
  // A stream tied to the output (std::cin is, to std::cout) would flush it from the reader's
  // thread, under the writer's feet; lines would be written twice or torn.
  in.tie(nullptr);
  const auto state = std::make_shared<State>();
  State& s = *state;
  const unsigned workers = std::max(1u, options.workers);
  std::stop_callback forward(options.stop, [&s] { s.halt.request_stop(); });
  const std::stop_token halted = s.halt.get_token();

  std::thread reader(
      [state, &in, maxChunks = kChunksPerWorker * workers, windowBytes = options.windowBytes] {
        Read(in, *state, maxChunks, windowBytes);
      });
  const std::size_t readerWakesAt = kChunksPerWorker * workers / 2;
  std::vector<std::jthread> pool;
  for (unsigned w = 0; w < workers; ++w) {
    pool.emplace_back(
        [&s, workers, &options, &compute] { Work(s, workers, options.windowBytes, compute); });
  }

  PipelineEnd end = PipelineEnd::kDone;
  ProgressLine progress(err, options);
  std::unordered_set<std::uint64_t> noted;
  std::string block;
  std::size_t linesDone = 0;
  std::uintmax_t bytesDone = 0;
  const auto writeBlock = [&] {
    if (block.empty()) return true;
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    out.flush();
    block.clear();
    if (out) return true;
    end = errno == EPIPE ? PipelineEnd::kBrokenPipe : PipelineEnd::kWriteFailed;
    return false;
  };

  bool finishedInput = false;
  while (end == PipelineEnd::kDone && !finishedInput) {
    std::shared_ptr<Chunk> chunk;
    {
      std::unique_lock lock(s.mutex);
      const auto ready = [&] { return !s.inFlight.empty() && s.inFlight.front()->Ready(); };
      const auto finished = [&] { return s.inputEnded && s.inFlight.empty(); };
      if (!ready() && !finished()) {
        // About to wait: what is written so far goes out now, for whoever reads as it comes.
        lock.unlock();
        if (!writeBlock()) break;
        lock.lock();
        const auto wake = [&] { return ready() || finished(); };
        if (options.progress) {
          s.forWriter.wait_for(lock, halted, std::chrono::milliseconds(250), wake);
        } else {
          s.forWriter.wait(lock, halted, wake);
        }
      }
      if (halted.stop_requested()) {
        end = PipelineEnd::kStopped;
        break;
      }
      if (ready()) {
        chunk = std::move(s.inFlight.front());
        s.inFlight.pop_front();
        --s.toHandOut;
      } else {
        finishedInput = finished();
      }
    }
    if (chunk) {
      for (const LineResult& r : chunk->results) {
        // Keys are forgotten now and then, so that an input of ever new keys runs in flat memory;
        // a key may then be noted once more.
        if (noted.size() >= kMostNoteKeys) noted.clear();
        if (!r.note.empty() && (r.noteKey == 0 || noted.insert(r.noteKey).second)) {
          if (!writeBlock()) break;
          progress.Clear();
          err << r.note << std::flush;
        }
        block += r.text;
        block += '\n';
        if (block.size() >= kOutputBlock && !writeBlock()) break;
      }
      {
        std::lock_guard lock(s.mutex);
        s.bytes -= chunk->bytes;
        // The reader, once it waits for room, comes back for a few chunks at once: woken for
        // each one it would switch in and out as often as there are chunks.
        if (s.inFlight.size() <= readerWakesAt && s.bytes <= options.windowBytes / 2) {
          s.forReader.notify_one();
        }
        s.forWorkers.notify_all();
      }
      linesDone += chunk->Lines();
      bytesDone += chunk->rawBytes;
    }
    progress.Update(linesDone, bytesDone);
  }
  if (end == PipelineEnd::kDone) writeBlock();
  s.halt.request_stop();
  pool.clear();
  {
    // A reader waiting for a terminal or a silent pipe cannot be woken; it holds the state and
    // the stream only, and the process ends without it. Any other reader ends at its next line.
    std::unique_lock lock(s.mutex);
    if (options.inputMayWaitForever) {
      s.forWriter.wait_for(lock, std::chrono::milliseconds(50), [&] { return s.readerDone; });
    } else {
      s.forWriter.wait(lock, [&] { return s.readerDone; });
    }
    if (s.readerDone) {
      lock.unlock();
      reader.join();
    } else {
      reader.detach();
    }
  }
  // On a terminal the line goes away, as the shell's prompt follows; a log keeps the last one.
  if (options.progress && !options.progressOnTerminal) progress.Update(linesDone, bytesDone, true);
  progress.Clear();
  if (end == PipelineEnd::kDone && s.readFailed) end = PipelineEnd::kReadFailed;
  return end;
}

}  // namespace trel::cli
