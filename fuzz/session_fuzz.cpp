// The session file: any bytes are read as a whole session or refused whole, and a session read
// is written back to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "functions/session.h"
#include "fuzz/fuzz_support.h"

using namespace trel;
using State = SessionRead::State;

// The folder the seed files belong to; a file of another folder reads as missing.
constexpr std::string_view kFolder = "/w";

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto file = fuzz::ScratchFolder() / "s.session";
  fuzz::WriteBytes(file, input);

  const SessionRead read = ReadSessionFile(file, kFolder);
  if (read.state != State::kRead) {
    // Nothing of a refused file is used, and damage always says what it was.
    FUZZ_CHECK(read.session == Session{});
    FUZZ_CHECK((read.state == State::kDamaged) == !read.problem.empty());
    return 0;
  }
  FUZZ_CHECK(read.problem.empty());
  FUZZ_CHECK(read.session.folder == kFolder);
  FUZZ_CHECK(read.session.active >= 0 && read.session.active <= 2);

  const auto copy = fuzz::ScratchFolder() / "copy.session";
  FUZZ_CHECK(WriteSessionFile(copy, read.session).ok);
  FUZZ_CHECK(fuzz::ReadBytes(copy) == input);
  const SessionRead again = ReadSessionFile(copy, kFolder);
  FUZZ_CHECK(again.state == State::kRead && again.session == read.session);
  return 0;
}
