#include "window/cp1250.h"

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
  return Utf16ToCp1250(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size())));
}

}  // namespace trel
