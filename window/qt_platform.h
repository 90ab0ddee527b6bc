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

  Button MessageBox(const QString& text, const QString& caption, Buttons buttons) override;
  void InformationBeep() override;
  bool CtrlHeld() override;
  void SetClipboardText(const QString& text) override;
  QString ClipboardText() override;
  void OpenDocument(const QString& path) override;
  void OpenWebAddress(const QString& address) override;
  void StartWordProcessor(const QString& document) override;
  void RunDrag(QWidget* source, std::unique_ptr<QMimeData> data) override;

 protected:
  void DisplayError(const QString& text) override;

 private:
  QString title_;
  QPointer<QWidget> owner_;
};

}  // namespace trel
