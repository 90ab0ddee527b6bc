// Code page 1250 without a toolkit: the characters of the bytes words are made of, for front ends
// that speak Unicode (the Python module).
#pragma once

#include <optional>

namespace trel {

// Every byte has a character: the five bytes that code page 1250 leaves unassigned (0x81, 0x83,
// 0x88, 0x90, 0x98) stand for the C1 control of the same number, so all 256 bytes survive a
// round trip. The window's widget edge maps bytes the same way.
char16_t Cp1250Character(unsigned char byte);

// The byte of a character, or nothing for a character that code page 1250 does not have.
std::optional<unsigned char> Cp1250Byte(char32_t character);

}  // namespace trel
