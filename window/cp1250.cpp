#include "window/cp1250.h"

#include <algorithm>
#include <array>

#include "functions/cp1250.h"

namespace trel {
namespace {

// The characters of all 256 bytes, taken once from the shared table: words of millions of
// letters pass through here.
const std::array<char16_t, 256>& Characters() {
  static const std::array<char16_t, 256> characters = [] {
    std::array<char16_t, 256> all{};
    for (std::size_t b = 0; b < all.size(); ++b) {
      all[b] = static_cast<char16_t>(Cp1250Character(static_cast<unsigned char>(b)));
    }
    return all;
  }();
  return characters;
}

}  // namespace

QString FromCp1250(std::string_view bytes) {
  const std::array<char16_t, 256>& characters = Characters();
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char c : bytes) *out++ = QChar(characters[static_cast<unsigned char>(c)]);
  return text;
}

std::string ToCp1250(const QString& text) {
  return ToCp1250(text, 0);
}

std::string ToCp1250(const QString& text, std::size_t room) {
  return Utf16ToCp1250(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                           static_cast<std::size_t>(text.size())),
                       room);
}

QByteArray Cp1250ToUtf8Bytes(std::string_view bytes) {
  // Words are mostly plain letters, which UTF-8 keeps as they are.
  if (std::none_of(bytes.begin(), bytes.end(),
                   [](char b) { return static_cast<unsigned char>(b) >= 0x80; })) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }
  const std::array<char16_t, 256>& characters = Characters();
  // Code page 1250 lies within the Basic Multilingual Plane: one to three bytes a letter.
  const auto Length = [](char16_t c) { return c < 0x80 ? 1 : (c < 0x800 ? 2 : 3); };
  qsizetype length = 0;
  for (const char b : bytes) length += Length(characters[static_cast<unsigned char>(b)]);
  QByteArray text(length, Qt::Uninitialized);
  char* out = text.data();
  for (const char b : bytes) {
    const char16_t c = characters[static_cast<unsigned char>(b)];
    switch (Length(c)) {
      case 1: *out++ = static_cast<char>(c); break;
      case 2:
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
        break;
      default:
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

}  // namespace trel
