#include "cli/line_pipeline.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <span>
#include <streambuf>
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
constexpr std::size_t kChunkLines = 2048;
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
  // The lines [from, to) computed together: where none has a note and their output is short,
  // the worker joins it, line feeds included, so that the writer copies it whole.
  struct Piece {
    std::size_t from, to;
    std::string joined;
    bool isJoined;
  };
  std::uintmax_t rawBytes = 0;  // of the input it came from, line ends included
  // Guarded by State::mutex:
  std::vector<Piece> pieces;  // in the order they were computed
  std::size_t handedOut = 0;
  std::size_t computed = 0;
  std::size_t bytes = 0;  // counted in the window: its input, and its output once computed

  std::size_t Lines() const { return ends.size(); }
  bool Ready() const { return computed == Lines(); }
  // Line i into `line`, its own to change: the text itself when the chunk has no other line.
  void TakeLine(std::size_t i, std::string& line) {
    if (Lines() == 1) {
      line = std::move(text);
      return;
    }
    const std::size_t begin = i == 0 ? 0 : ends[i - 1];
    line.assign(text, begin, ends[i] - begin);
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
  // Chunks written, for the reader to fill again: their room and their results' are reused.
  std::vector<std::shared_ptr<Chunk>> spare;
};

// The input's lines, read from its buffer in blocks rather than a line at a time: a short line
// costs the reader a search for its line feed and one copy, into the chunk it goes to.
class LineSource {
 public:
  explicit LineSource(std::streambuf& in) : in_(in), block_(kChunkBytes) {}

  // Hands the next line to `take(text, length, rawBytes)`, where `rawBytes` counts its line
  // end; a line of kChunkBytes or more comes as `long_`, its own string (see TakeLong). Returns
  // false at the end of the input. Waits for the input only while the line is not whole.
  template <typename Take>
  bool Next(Take&& take) {
    std::size_t scanned = begin_;
    while (true) {
      if (!longLine_) {
        if (const void* lf = std::memchr(block_.data() + scanned, '\n', end_ - scanned)) {
          const std::size_t at =
              static_cast<std::size_t>(static_cast<const char*>(lf) - block_.data());
          const std::size_t length = at - begin_;
          const char* text = block_.data() + begin_;
          begin_ = at + 1;
          // A file written on Windows ends its lines with CR LF; that CR belongs to no field.
          const std::size_t kept = length > 0 && text[length - 1] == '\r' ? length - 1 : length;
          if (kept >= kChunkBytes) {
            long_.assign(text, kept);
            take(nullptr, kept, length + 1);
          } else {
            take(text, kept, length + 1);
          }
          return true;
        }
        scanned = end_;
        if (end_ - begin_ >= kChunkBytes) {
          // A long line: it goes on in a string of its own, so that it is never copied again.
          long_.assign(block_.data() + begin_, end_ - begin_);
          longLine_ = true;
          begin_ = end_ = scanned = 0;
        } else if (begin_ > 0) {
          std::memmove(block_.data(), block_.data() + begin_, end_ - begin_);
          end_ -= begin_;
          scanned = end_;
          begin_ = 0;
        }
      }
      if (!Fill()) break;
      if (longLine_) {
        const char* from = block_.data();
        if (const void* lf = std::memchr(from, '\n', end_)) {
          const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(lf) - from);
          long_.append(from, at);
          begin_ = at + 1;
          longLine_ = false;
          const std::size_t raw = long_.size() + 1;
          if (!long_.empty() && long_.back() == '\r') long_.pop_back();
          take(nullptr, long_.size(), raw);
          return true;
        }
        long_.append(from, end_);
        end_ = 0;
      }
    }
    // The last line, with no line feed after it: every byte of it is the line's, a CR too.
    if (longLine_) {
      longLine_ = false;
      take(nullptr, long_.size(), long_.size());
      return true;
    }
    if (end_ == begin_) return false;
    const std::size_t length = end_ - begin_;
    begin_ = end_;
    take(block_.data() + (end_ - length), length, length);
    return true;
  }

  // A line handed as `long_`, to keep.
  std::string TakeLong() { return std::move(long_); }

  // Whether the input holds another line's first bytes without waiting.
  bool MoreAtHand() { return begin_ < end_ || in_.in_avail() > 0; }

 private:
  // Reads after end_ what the input's buffer holds, refilled first if empty (which waits for
  // the input); false at the end of the input. No more than one buffer's worth is read ahead of
  // the lines handed out.
  bool Fill() {
    if (std::streambuf::traits_type::eq_int_type(in_.sgetc(), std::streambuf::traits_type::eof()))
      return false;
    const std::streamsize atHand = std::max<std::streamsize>(in_.in_avail(), 1);
    if (block_.size() - end_ < kChunkBytes / 4) block_.resize(end_ + kChunkBytes);
    const auto room = static_cast<std::streamsize>(block_.size() - end_);
    const std::streamsize got = in_.sgetn(block_.data() + end_, std::min(atHand, room));
    if (got <= 0) return false;
    end_ += static_cast<std::size_t>(got);
    return true;
  }

  std::streambuf& in_;
  std::vector<char> block_;
  std::size_t begin_ = 0, end_ = 0;  // the bytes read and not yet handed out
  std::string long_;
  bool longLine_ = false;
};

void ReadChunks(std::istream& in, State& s, std::size_t maxChunks, std::size_t windowBytes) {
  const std::stop_token halted = s.halt.get_token();
  LineSource source(*in.rdbuf());
  std::size_t number = 1;
  bool more = true;
  // A long line read after shorter ones: it begins the next chunk.
  std::optional<std::pair<std::string, std::uintmax_t>> carried;
  while (more || carried) {
    std::shared_ptr<Chunk> chunk;
    {
      std::unique_lock lock(s.mutex);
      s.forReader.wait(lock, halted,
                       [&] { return s.bytes < windowBytes && s.inFlight.size() < maxChunks; });
      if (halted.stop_requested()) break;
      if (!s.spare.empty()) {
        chunk = std::move(s.spare.back());
        s.spare.pop_back();
      }
    }
    if (chunk) {
      chunk->text.clear();
      chunk->ends.clear();
      chunk->rawBytes = 0;
      chunk->handedOut = chunk->computed = 0;
      chunk->pieces.clear();
    } else {
      chunk = std::make_shared<Chunk>();
    }
    chunk->first = number;
    const auto addLong = [&chunk](std::string&& text, std::uintmax_t rawBytes) {
      if (chunk->text.empty()) {
        chunk->text = std::move(text);
      } else {
        chunk->text += text;
      }
      chunk->ends.push_back(chunk->text.size());
      chunk->rawBytes += rawBytes;
    };
    if (carried) {
      addLong(std::move(carried->first), carried->second);
      carried.reset();
    }
    while (more && chunk->Lines() < kChunkLines && chunk->text.size() < kChunkBytes) {
      bool full = false;
      more = source.Next([&](const char* text, std::size_t length, std::size_t rawBytes) {
        if (text == nullptr) {
          if (chunk->Lines() > 0) {
            carried.emplace(source.TakeLong(), rawBytes);
            full = true;
          } else {
            addLong(source.TakeLong(), rawBytes);
          }
          return;
        }
        chunk->text.append(text, length);
        chunk->ends.push_back(chunk->text.size());
        chunk->rawBytes += rawBytes;
      });
      if (full || !more || !source.MoreAtHand() || halted.stop_requested()) break;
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
  std::string line;  // reused from line to line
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
          chunk->TakeLine(i, line);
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
    // A long line's room is not kept for the short ones after it.
    if (line.capacity() > kChunkBytes) std::string().swap(line);
    Chunk::Piece piece{from, from + take, {}, false};
    const auto results = std::span(chunk->results).subspan(from, take);
    if (take > 1 && outputBytes + take <= kOutputBlock &&
        std::all_of(results.begin(), results.end(),
                    [](const LineResult& r) { return r.note.empty(); })) {
      piece.joined.reserve(outputBytes + take);
      for (LineResult& r : results) {
        piece.joined += r.text;
        piece.joined += '\n';
        r.text = std::string();
      }
      piece.isJoined = true;
    }
    lock.lock();
    chunk->pieces.push_back(std::move(piece));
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
      std::sort(chunk->pieces.begin(), chunk->pieces.end(),
                [](const Chunk::Piece& a, const Chunk::Piece& b) { return a.from < b.from; });
      for (const Chunk::Piece& piece : chunk->pieces) {
        if (piece.isJoined) {
          block += piece.joined;
        } else {
          for (std::size_t i = piece.from; i < piece.to; ++i) {
            const LineResult& r = chunk->results[i];
            // Keys are forgotten now and then, so that an input of ever new keys runs in flat
            // memory; a key may then be noted once more.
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
        }
        // A failed write has set `end`.
        if (end != PipelineEnd::kDone || (block.size() >= kOutputBlock && !writeBlock())) break;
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
        linesDone += chunk->Lines();
        bytesDone += chunk->rawBytes;
        // A chunk that held a long line gives its room back.
        if (chunk.use_count() == 1 && chunk->text.capacity() <= 2 * kChunkBytes &&
            s.spare.size() < kChunksPerWorker) {
          s.spare.push_back(std::move(chunk));
        }
      }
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
