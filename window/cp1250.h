// The one place where words (bytes in code page 1250) meet Qt's UTF-16 strings.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

namespace trel {

// Every byte has a character: the five bytes that code page 1250 leaves unassigned (0x81,
// 0x83, 0x88, 0x90, 0x98) map to the C1 control of the same number, so all 256 bytes survive
// a round trip.
QString FromCp1250(std::string_view bytes);

// One byte per UTF-16 code unit, so that positions in a QString (caret, selection) are positions
// in the word too. A code unit with no byte in code page 1250 becomes '?', which lies outside
// every alphabet, so the filter drops it with the usual beep instead of it vanishing unheard.
std::string ToCp1250(const QString& text);
// With room for `room` bytes more.
std::string ToCp1250(const QString& text, std::size_t room);

// The word in UTF-8, written straight into the array the clipboard keeps.
QByteArray Cp1250ToUtf8Bytes(std::string_view bytes);

}  // namespace trel
