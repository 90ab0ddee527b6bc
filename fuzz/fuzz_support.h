// What the fuzz targets share: a failed property stops the run as a crash would, with the
// input kept; the file readers get a scratch folder of their own; evaluations are held to a few
// calls and short words, so that every case ends in milliseconds.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>

#include "engine/job.h"

namespace trel::fuzz {

// Active in every build type: a property that fails must stop the run, not be compiled out.
#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (false)

// A folder for this process alone, in memory where the system offers it: the readers flush
// what they write to the disk, and a real disk would make that the cost of every case.
inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "trel-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    const std::filesystem::path made = pattern;
    // Removed at the end however the run ends normally; a crash leaves it in a temporary place.
    static struct Cleanup {
      std::filesystem::path path;
      ~Cleanup() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
      }
    } cleanup{made};
    return made;
  }();
  return folder;
}

inline void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Thrown when a case goes beyond the limits below; not a finding, the case is simply cut off.
class CaseTooLong : public std::runtime_error {
 public:
  CaseTooLong() : std::runtime_error("the case is too long for fuzzing") {}
};

// The engine reports every call of a definition and every multiplication before it builds its
// result, and the length of every word it shortens before it starts; a case that asks for more
// calls, longer repetitions or longer shortenings than these stops there. Shortening costs far
// more than linear time on some words, and several times more again under the sanitizers, so
// its bound is what keeps every case within milliseconds. The limits are far below the engine's
// own, which unit tests cover: here the aim is many cases per second.
//
// Where a case is cut may depend on the vector path (the wide paths report their progress at
// other steps), so a target that compares paths compares only the cases that neither cut.
class CaseLimits {
 public:
  static constexpr std::size_t kCalls = 32;
  static constexpr std::size_t kRepetitions = 64;
  static constexpr std::size_t kShortened = 1024;
  // Whole working texts, which the evaluator's log shows after every call.
  static constexpr std::size_t kLetters = 1 << 14;

  CaseLimits()
      : scope_(std::stop_token{}, [this](Stage stage, std::size_t done, std::size_t total) {
          if (stage == Stage::Evaluation && ++calls_ > kCalls) throw CaseTooLong();
          if (stage == Stage::Multiplication && done == 0 && total > kRepetitions) {
            throw CaseTooLong();
          }
          if (stage == Stage::Shortening && total > kShortened) throw CaseTooLong();
        }) {}

 private:
  std::size_t calls_ = 0;
  JobScope scope_;
};

}  // namespace trel::fuzz
