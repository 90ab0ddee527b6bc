// The platform services on Qt and the Linux desktop.
#pragma once

#include <QPointer>
#include <QWidget>

#include "window/platform.h"

namespace trel {

class QtPlatform final : public Platform {
 public:
  explicit QtPlatform(QString applicationTitle);

  // Boxes are modal to this window once it exists.
  void SetOwner(QWidget* owner) { owner_ = owner; }
  // The program is ending: the open boxes end with the answer that changes nothing, and later
  // ones are not shown (an error goes to the standard error stream instead).
  void DismissBoxes();

  Button MessageBox(const QString& text, const QString& caption, Buttons buttons) override;
  SaveChoice AskFailedSave(const QString& text, const QString& caption) override;
  QString ChooseFolder(const QString& caption, const QString& start) override;
  void InformationBeep() override;
  bool CtrlHeld() override;
  bool ShiftHeld() override;
  void SetClipboardText(const QString& text) override;
  void SetClipboardWord(std::string_view word) override;
  QString ClipboardText() override;
  bool OpenDocument(const QString& path, OpenFailed failed = {}) override;
  void OpenWebAddress(const QString& address) override;
  void StartWordProcessor(const QString& document, OpenFailed failed = {}) override;
  void RunDrag(QWidget* source, std::unique_ptr<QMimeData> data) override;
  QString SaveFileName(const QString& caption, const QString& suggested,
                       const QStringList& filters) override;

 protected:
  void DisplayError(const QString& text) override;

 private:
  QString title_;
  QPointer<QWidget> owner_;
  bool dismissed_ = false;
};

// Loads Qt's own Croatian texts (standard buttons, context menus, standard dialogs) into the
// running application; the program's own texts are Croatian already. False when the toolkit's
// translation is not installed: the toolkit then speaks English.
bool InstallToolkitTranslation();

}  // namespace trel
