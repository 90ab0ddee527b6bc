#include "cli/line_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>

#include "engine/job.h"
#include "engine/thread_budget.h"

namespace trel::cli {
namespace {

std::string Numbered(std::size_t lines, std::size_t width = 0) {
  std::string input;
  for (std::size_t n = 1; n <= lines; ++n) {
    input += "line" + std::to_string(n) + std::string(width, 'x') + '\n';
  }
  return input;
}

// Counts the line feeds written, so a test can see how far the output is while lines are
// computed; after `failAfter` bytes it fails as a pipe whose reader has gone.
class CountingBuffer : public std::streambuf {
 public:
  explicit CountingBuffer(std::size_t failAfter = SIZE_MAX) : failAfter_(failAfter) {}
  std::atomic<std::size_t> lines{0};
  std::string text;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (text.size() + static_cast<std::size_t>(n) > failAfter_) {
      errno = EPIPE;
      return 0;
    }
    text.append(s, static_cast<std::size_t>(n));
    lines += static_cast<std::size_t>(std::count(s, s + n, '\n'));
    return n;
  }
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }

 private:
  std::size_t failAfter_;
};

TEST(RunLines, ResultsComeInInputOrderWhateverTheWorkersTake) {
  const std::string input = Numbered(3000) + "last without a line feed\r";
  std::string expected;
  for (std::size_t n = 1; n <= 3000; ++n) {
    if (n % 700 == 1) expected += "note " + std::to_string(n % 3) + "\n";
    expected += "LINE" + std::to_string(n) + "\n";
  }
  expected += "LAST WITHOUT A LINE FEED\r\n";
  for (unsigned workers : {1u, 2u, 5u}) {
    std::istringstream in(input);
    // Output and notes in one stream: a note must come just before its own line.
    std::ostringstream both;
    PipelineOptions options;
    options.workers = workers;
    const PipelineEnd end =
        RunLines(in, both, both, options, [](std::string& line, std::size_t number) {
          // Uneven costs, so that workers finish out of order.
          thread_local std::minstd_rand random(static_cast<unsigned>(number));
          std::this_thread::sleep_for(std::chrono::microseconds(random() % 200));
          LineResult r;
          for (char c : line) r.text += static_cast<char>(std::toupper(c));
          if (number % 700 == 1) {
            r.note = "note " + std::to_string(number % 3) + "\n";
            r.noteKey = 0;
          }
          // Keyed notes come once per key, at their first line.
          if (number % 350 == 0 && number % 700 != 0) {
            r.note = "keyed\n";
            r.noteKey = 7;
          }
          return r;
        });
    EXPECT_EQ(end, PipelineEnd::kDone);
    std::string want = expected;
    want.insert(want.find("LINE350\n"), "keyed\n");
    EXPECT_EQ(both.str(), want) << workers << " workers";
  }
}

// Each worker computes with its share of the thread budget, except one left alone with the
// only line there is, which may use it all.
TEST(RunLines, ALoneLineHasTheWholeThreadBudget) {
  SetThreadBudget(4);
  for (const auto& [lines, expected] : {std::pair{1, 4u}, std::pair{100, 2u}}) {
    std::istringstream in(Numbered(static_cast<std::size_t>(lines)));
    std::ostringstream out, err;
    PipelineOptions options;
    options.workers = 2;
    std::atomic<unsigned> first{0};
    EXPECT_EQ(RunLines(in, out, err, options,
                       [&](std::string&, std::size_t number) {
                         if (number == 1) first = ComputeThreads();
                         return LineResult{"ok", {}, 0};
                       }),
              PipelineEnd::kDone);
    EXPECT_EQ(first.load(), expected) << lines << " lines";
  }
  SetThreadBudget(0);
}

// Hands out its text `piece` bytes at a time, as a pipe may.
class PieceBuffer : public std::streambuf {
 public:
  PieceBuffer(std::string text, std::size_t piece) : text_(std::move(text)), piece_(piece) {}

 protected:
  int_type underflow() override {
    if (given_ == text_.size()) return traits_type::eof();
    const std::size_t n = std::min(piece_, text_.size() - given_);
    char* from = text_.data() + given_;
    setg(from, from, from + n);
    given_ += n;
    return traits_type::to_int_type(*from);
  }

 private:
  std::string text_;
  std::size_t piece_, given_ = 0;
};

TEST(RunLines, LongLinesAmongShortOnesKeepTheirPlace) {
  // Lines of 64 KB and more travel alone, so around them the chunks are cut short.
  const std::string longLine(100000, 'y');
  std::string input, expected;
  for (std::size_t n = 1; n <= 40; ++n) {
    std::string line = n % 7 == 3 ? longLine : n % 11 == 0 ? "" : std::string("short line ");
    if (!line.empty()) line += std::to_string(n);
    input += line + (n % 5 == 0 ? "\r\n" : "\n");
    expected += (line.size() < 100 ? line : std::to_string(line.size())) + "\n";
  }
  input += longLine;  // the last line, without a line feed
  expected += "100000\n";
  // The whole text at hand, and pieces that cut lines, CR LF pairs and long lines anywhere.
  for (const std::size_t piece :
       {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{4099}}) {
    for (unsigned workers : {1u, 3u}) {
      std::istringstream whole(input);
      PieceBuffer pieces(input, piece);
      std::istream trickled(&pieces);
      std::istream& in = piece == 0 ? static_cast<std::istream&>(whole) : trickled;
      std::ostringstream out, err;
      PipelineOptions options;
      options.workers = workers;
      EXPECT_EQ(
          RunLines(
              in, out, err, options,
              [](std::string& line, std::size_t) {
                return LineResult{line.size() < 100 ? line : std::to_string(line.size()), {}, 0};
              }),
          PipelineEnd::kDone);
      EXPECT_EQ(out.str(), expected) << workers << " workers, pieces of " << piece;
    }
  }
}

// Hands out its text a few kilobytes at a time, and notes how far the reader has come past
// the lines written whenever it asks for more.
class TrickleBuffer : public std::streambuf {
 public:
  TrickleBuffer(std::string text, std::size_t lineBytes, const std::atomic<std::size_t>& written)
      : text_(std::move(text)), lineBytes_(lineBytes), written_(written) {}
  std::size_t mostAhead = 0;

 protected:
  int_type underflow() override {
    if (given_ == text_.size()) return traits_type::eof();
    const std::size_t n = std::min<std::size_t>(4096, text_.size() - given_);
    char* from = text_.data() + given_;
    setg(from, from, from + n);
    given_ += n;
    mostAhead =
        std::max(mostAhead, given_ / lineBytes_ - std::min(given_ / lineBytes_, written_.load()));
    return traits_type::to_int_type(*from);
  }
  std::streamsize showmanyc() override {
    return static_cast<std::streamsize>(text_.size() - given_);
  }

 private:
  std::string text_;
  std::size_t given_ = 0;
  std::size_t lineBytes_;
  const std::atomic<std::size_t>& written_;
};

TEST(RunLines, TheWindowKeepsTheReaderNearTheWriter) {
  // 2,000 lines of 510 bytes, 129 to a chunk; with only their number to hold it, the reader
  // could run 16 chunks, all of the input, ahead.
  const std::string input = Numbered(2000, 500);
  const std::size_t lineBytes = std::string("line1000").size() + 500 + 1;
  for (const auto& [windowBytes, mostAhead] :
       {std::pair<std::size_t, std::size_t>{1, 2 * 130 + 8}, {100 << 10, 3 * 130 + 8}}) {
    CountingBuffer written;
    TrickleBuffer trickle(input, lineBytes, written.lines);
    std::istream in(&trickle);
    std::ostream out(&written);
    std::ostringstream err;
    PipelineOptions options;
    options.workers = 2;
    options.windowBytes = windowBytes;
    const PipelineEnd end = RunLines(in, out, err, options, [&](std::string& line, std::size_t) {
      std::this_thread::sleep_for(std::chrono::microseconds(20));
      return LineResult{line.substr(0, 8), {}, 0};
    });
    EXPECT_EQ(end, PipelineEnd::kDone);
    EXPECT_EQ(written.lines.load(), 2000u);
    EXPECT_LE(trickle.mostAhead, mostAhead) << windowBytes;
    EXPECT_GT(trickle.mostAhead, 100u) << windowBytes;  // a chunk does go ahead
  }
}

TEST(RunLines, AStopEndsTheRunAfterWholeLines) {
  const std::string input = Numbered(100000);
  std::istringstream in(input);
  std::ostringstream out, err;
  std::stop_source stop;
  PipelineOptions options;
  options.workers = 3;
  options.stop = stop.get_token();
  std::atomic<std::size_t> computed{0};
  const PipelineEnd end = RunLines(in, out, err, options, [&](std::string& line, std::size_t n) {
    if (n == 5000) stop.request_stop();
    // A long computation notices the stop at its next checkpoint, as the engine's do.
    for (int i = 0; i < 50; ++i) Checkpoint(Stage::Evaluation, 0, 1);
    ++computed;
    return LineResult{line, {}, 0};
  });
  EXPECT_EQ(end, PipelineEnd::kStopped);
  EXPECT_LT(computed.load(), 20000u);
  const std::string text = out.str();
  // What was written is the first lines, each whole.
  EXPECT_EQ(text, input.substr(0, text.size()));
  EXPECT_TRUE(text.empty() || text.back() == '\n');
}

TEST(RunLines, AClosedOutputEndsTheRunQuietly) {
  const std::string input = Numbered(200000);
  std::istringstream in(input);
  CountingBuffer closing(100000);
  std::ostream out(&closing);
  std::ostringstream err;
  PipelineOptions options;
  options.workers = 2;
  std::atomic<std::size_t> computed{0};
  const PipelineEnd end = RunLines(in, out, err, options, [&](std::string& line, std::size_t) {
    ++computed;
    return LineResult{line, {}, 0};
  });
  EXPECT_EQ(end, PipelineEnd::kBrokenPipe);
  EXPECT_EQ(err.str(), "");
  EXPECT_LT(computed.load(), 100000u);
  EXPECT_EQ(closing.text, input.substr(0, closing.text.size()));
}

TEST(RunLines, ProgressTellsLinesRateAndShareOfAFile) {
  const std::string input = Numbered(10);
  std::istringstream in(input);
  std::ostringstream out, err;
  PipelineOptions options;
  options.progress = true;
  options.inputBytes = input.size();
  EXPECT_EQ(RunLines(in, out, err, options,
                     [](std::string& line, std::size_t) {
                       return LineResult{line, {}, 0};
                     }),
            PipelineEnd::kDone);
  // Not a terminal: the last figures stay as a line of their own.
  const std::string text = err.str();
  EXPECT_EQ(text.rfind("trelc: 10 lines, ", 0), 0u) << text;
  EXPECT_NE(text.find(" lines/s, 100.0 %\n"), std::string::npos) << text;
  EXPECT_EQ(out.str(), input);
}

}  // namespace
}  // namespace trel::cli
