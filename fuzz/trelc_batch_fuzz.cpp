// trelc's batch input: any bytes on standard input, in either encoding and in each batch mode,
// give exactly one output line per input line, a result or "! " and a message, and a status of
// 0; nothing is written to standard error.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/trelc.h"
#include "functions/cp1250.h"
#include "functions/library.h"
#include "fuzz/fuzz_support.h"

using namespace trel;

namespace {

// A small library for --function: a unary and a binary call, an empty definition and a name
// that differs only in its blanks.
const std::filesystem::path& LibraryFolder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path dir = fuzz::ScratchFolder() / "batch-library";
    std::filesystem::create_directory(dir);
    fuzz::WriteBytes(dir / kNamesFile, "obrni\r\nspoj\r\nprazno\r\n obrni \r\n");
    fuzz::WriteBytes(dir / kFuncsFile, "e(1)\r\ns(1,2)\r\n\r\nk(e(1))\r\n");
    return dir;
  }();
  return folder;
}

// Lines as trelc reads them: each ends at LF, and text after the last LF is one more line.
std::size_t InputLines(std::string_view input) {
  std::size_t lines = 0;
  for (const char c : input) lines += c == '\n';
  return lines + (!input.empty() && input.back() != '\n');
}

// Well-formed UTF-8, characters that code page 1250 lacks included.
bool IsUtf8(std::string_view text) {
  while (true) {
    try {
      Utf8ToCp1250(text);
      return true;
    } catch (const EncodingError& e) {
      if (e.kind() == EncodingError::Kind::kInvalidUtf8) return false;
      const char32_t c = e.character();
      text.remove_prefix(e.offset() + (c < 0x800 ? 2 : c < 0x10000 ? 3 : 4));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4096) return 0;
  const std::uint8_t mode = data[0];
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::vector<std::string> args{"--batch"};
  if (mode & 1) args.push_back("--measures");
  if (mode & 2) args.insert(args.end(), {"--aa", "0"});
  if (mode & 4) args.insert(args.end(), {"--alfa", "A", "--omega", "~"});
  if ((mode & 8) && !(mode & 1)) {
    args.insert(args.end(), {"--function", "--library", LibraryFolder().string()});
  }
  const cli::Encoding encoding = (mode & 16) ? cli::Encoding::kUtf8 : cli::Encoding::kCp1250;

  std::istringstream in(input);
  std::ostringstream out, err;
  int status = 0;
  {
    fuzz::CaseLimits limits;
    status = cli::Run(args, in, out, err, encoding);
  }
  FUZZ_CHECK(status == 0);
  // A definition with a mistake runs as the evaluator reads it, with a warning on standard
  // error; nothing else may be written there.
  {
    std::istringstream notes(err.str());
    for (std::string note; std::getline(notes, note);) {
      FUZZ_CHECK(note.rfind("trelc: ", 0) == 0 && note.find("warning: ") != std::string::npos);
    }
  }
  const std::string output = out.str();
  FUZZ_CHECK(InputLines(output) == InputLines(input));
  FUZZ_CHECK(output.empty() || output.back() == '\n');
  // A UTF-8 terminal gets UTF-8 back, results and messages alike.
  if (encoding == cli::Encoding::kUtf8) {
    FUZZ_CHECK(IsUtf8(output));
  }
  return 0;
}
