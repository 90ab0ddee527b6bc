// trelc: the calculator's evaluation and measures from the command line and in batch.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace trel::cli {

// How the world outside trelc writes the words: the engine's own code page 1250 bytes as they
// are, or UTF-8, converted at trelc's edge.
enum class Encoding { kCp1250, kUtf8 };

// UTF-8 under a UTF-8 locale (LC_ALL, LC_CTYPE, LANG), else code page 1250.
Encoding EncodingOfLocale();

// What the process around Run knows of its surroundings.
struct Session {
  std::stop_token stop;           // Ctrl+C: a request ends the computation, after whole lines only
  bool stderrIsTerminal = false;  // shows batch progress unless told otherwise
  // The bytes of standard input still to read, when it is a file: the share done and time left.
  std::optional<std::uintmax_t> inputBytes;
  // The input is the process's standard input, which may wait forever for a line.
  bool inputMayWaitForever = false;
};

// Runs trelc with its arguments (without the program name) on the given streams and returns
// the exit status: 0 done, 1 an error in single mode or a text that cannot become a word, 2 bad
// usage, 130 stopped, 141 standard output closed by its reader. `terminal` is the encoding to
// use unless --encoding chooses another.
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, Encoding terminal, const Session& session = {});

}  // namespace trel::cli
