// The toolkit and system services the window relies on, behind one small interface: the
// program runs on QtPlatform, the tests on a recording fake that never blocks.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/word.h"

class QMimeData;
class QWidget;

namespace trel {

class Platform {
 public:
  enum class Buttons { Ok, OkCancel, YesNo };
  enum class Button { Ok, Cancel, Yes, No };
  // The answers to a file that could not be written. `Back` is the box closed without a choice
  // (Escape, its close button, the program being ended): the window then stays as it was.
  enum class SaveChoice { Retry, SaveElsewhere, CloseWithoutSaving, Back };

  virtual ~Platform() = default;

  // The error display: the message, with a full stop added as ErrorDisplayText says, in a modal
  // box with the application title as caption, an error icon and an OK button.
  void ShowError(const QString& message) { DisplayError(ErrorDisplayText(message)); }

  // A modal question without icon; returns the button pressed.
  virtual Button MessageBox(const QString& text, const QString& caption, Buttons buttons) = 0;
  // The box of a file that could not be written: the text, with the buttons "Pokušaj ponovo",
  // "Spremi u drugu mapu…" and "Zatvori bez spremanja".
  virtual SaveChoice AskFailedSave(const QString& text, const QString& caption) = 0;
  // A folder picked in the desktop's folder dialog, the empty text when none was picked.
  virtual QString ChooseFolder(const QString& caption, const QString& start) = 0;
  // The system's information sound.
  virtual void InformationBeep() = 0;
  // Whether either Ctrl key is held down at this moment.
  virtual bool CtrlHeld() = 0;
  // Whether either Shift key is held down at this moment.
  virtual bool ShiftHeld() = 0;
  virtual void SetClipboardText(const QString& text) = 0;
  // A word of code page 1250 to the clipboard. A word may have 10^8 letters: the toolkit's form
  // holds it in UTF-8, half the size of a text of UTF-16, and hands it out without converting.
  virtual void SetClipboardWord(std::string_view word);
  virtual QString ClipboardText() = 0;
  // The text a paste key in an operand field inserts: the clipboard's, as the toolkit reads it for
  // its own text fields.
  virtual QString PasteKeyText();
  // The same text as a word of code page 1250, with room for `room(size)` bytes more. Plain
  // letters another program offers in UTF-8 are taken as they came: a word of 10^8 letters then
  // never passes through a text of two bytes a letter.
  Word PasteKeyWord(std::size_t (*room)(std::size_t));
  // Runs later, on the window's thread, when the desktop's opener reported that it could not
  // open what it was given.
  using OpenFailed = std::function<void()>;
  // Opens a file with the program the desktop associates with it. Relative paths are resolved
  // against the process's working directory. False when the desktop surely cannot open it (no
  // desktop handler, no such file); then `failed` does not run.
  virtual bool OpenDocument(const QString& path, OpenFailed failed = {}) = 0;
  virtual void OpenWebAddress(const QString& address) = 0;
  // Hands the document to the word processor, which the desktop finds by the document's type.
  virtual void StartWordProcessor(const QString& document, OpenFailed failed = {}) = 0;
  // Runs a drag of `data` from `source` to its end; drops arrive as ordinary drop events.
  virtual void RunDrag(QWidget* source, std::unique_ptr<QMimeData> data) = 0;
  // Asks where to save a file, in the toolkit's own dialog, which speaks the window's language.
  // `filters` as the toolkit writes them, "PNG (*.png)"; a name typed without an extension gets
  // the one of the filter chosen. Empty when the user gave up.
  virtual QString SaveFileName(const QString& caption, const QString& suggested,
                               const QStringList& filters) = 0;

  // A message as the error display shows it: a full stop is added when the last character comes
  // after "." in code order, so "Range check error" gets one and "(-1)" or "!" none.
  static QString ErrorDisplayText(const QString& message);

 protected:
  virtual void DisplayError(const QString& text) = 0;
};

// Shows the exception being handled on the error display. Call only inside a catch block.
void ShowCaughtException(Platform& platform) noexcept;

// Qt has no error display of its own for exceptions that leave an event handler, and an
// exception unwinding through Qt's event dispatch is undefined behaviour. So every handler runs
// through this: an exception ends the handler where it was thrown, is shown, and the program
// goes on.
template <typename Handler>
void Guarded(Platform& platform, Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
  } catch (...) {
    ShowCaughtException(platform);
  }
}

}  // namespace trel
