#include "window/platform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <exception>

#include "window/Translation.h"
#include "window/cp1250.h"

namespace trel {

QString Platform::ErrorDisplayText(const QString& message) {
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

void Platform::SetClipboardWord(std::string_view word) {
  SetClipboardText(FromCp1250(word));
}

QString Platform::PasteKeyText() {
  return QGuiApplication::clipboard()->text();
}

// Only text of plain ASCII is taken as it came: any other is read as the toolkit reads it, so
// that every character counts as it does in a text field. The X11 form UTF8_STRING is asked for
// by name, which the toolkit hands over as bytes; where there is no such form, nothing is lost.
Word Platform::PasteKeyWord(std::size_t (*room)(std::size_t)) {
  if (const QMimeData* data = QGuiApplication::clipboard()->mimeData()) {
    QByteArray bytes = data->data(QStringLiteral("UTF8_STRING"));
    // A text that ends in a zero byte is read without it, as the toolkit reads it.
    if (bytes.endsWith('\0')) bytes.chop(1);
    if (!bytes.isEmpty() && std::all_of(bytes.cbegin(), bytes.cend(), [](char b) {
          return static_cast<unsigned char>(b) < 0x80;
        })) {
      const auto size = static_cast<std::size_t>(bytes.size());
      Word word;
      word.reserve(size + room(size));
      word.assign(bytes.constData(), size);
      return word;
    }
  }
  const QString text = PasteKeyText();
  return ToCp1250(text, room(static_cast<std::size_t>(text.size())));
}

void ShowCaughtException(Platform& platform) noexcept {
  try {
    QString message;
    try {
      throw;
    } catch (const std::exception& e) {
      // Our exception messages are UTF-8, like the sources they are written in and like file
      // names on this platform.
      message = WindowMessage(QString::fromUtf8(e.what()));
    } catch (...) {
      message = QStringLiteral("Unknown error");
    }
    platform.ShowError(message);
  } catch (...) {
    // Showing the error failed too (out of memory); there is nobody left to tell.
  }
}

}  // namespace trel
