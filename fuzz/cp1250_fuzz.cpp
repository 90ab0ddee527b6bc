// Code page 1250, UTF-8 and UTF-16: every byte text survives the trip through either; a UTF-8
// text either becomes bytes that give it back or is refused at the first sequence at fault; any
// UTF-16 text becomes one byte per unit, "?" for a unit without one.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "functions/cp1250.h"
#include "fuzz/fuzz_support.h"

using namespace trel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  FUZZ_CHECK(Utf8ToCp1250(Cp1250ToUtf8(input)) == input);

  try {
    const std::string bytes = Utf8ToCp1250(input);
    FUZZ_CHECK(Cp1250ToUtf8(bytes) == input);
  } catch (const EncodingError& e) {
    FUZZ_CHECK(e.offset() < input.size());
    // Everything before the fault converts: the error names the first place, not some later one.
    const std::string before = Utf8ToCp1250(input.substr(0, e.offset()));
    FUZZ_CHECK(Cp1250ToUtf8(before) == input.substr(0, e.offset()));
    if (e.kind() == EncodingError::Kind::kNoCp1250Form) {
      // The character is real Unicode that the code page lacks, and named in the message.
      FUZZ_CHECK(!Cp1250Byte(e.character()));
      FUZZ_CHECK(e.character() <= 0x10FFFF);
      FUZZ_CHECK(std::string_view(e.what()).find(DescribeCharacter(e.character())) == 0);
      // Its UTF-8 form is well formed, so the conversion fails exactly there again.
      try {
        Utf8ToCp1250(input.substr(e.offset()));
        FUZZ_CHECK(false);
      } catch (const EncodingError& again) {
        FUZZ_CHECK(again.offset() == 0 && again.kind() == e.kind());
      }
    }
  }

  FUZZ_CHECK(Utf16ToCp1250(Cp1250ToUtf16(input)) == input);
  std::u16string units(size / 2, u'\0');
  std::memcpy(units.data(), data, units.size() * 2);
  const std::string bytes = Utf16ToCp1250(units);
  FUZZ_CHECK(bytes.size() == units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    FUZZ_CHECK(static_cast<unsigned char>(bytes[i]) == Cp1250Byte(units[i]).value_or('?'));
  }

  // Every byte's character has that byte back.
  for (const char c : input) {
    const auto byte = static_cast<unsigned char>(c);
    FUZZ_CHECK(Cp1250Byte(Cp1250Character(byte)) == byte);
  }
  return 0;
}
