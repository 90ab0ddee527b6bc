#include "window/platform.h"

#include <QClipboard>
#include <QGuiApplication>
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
