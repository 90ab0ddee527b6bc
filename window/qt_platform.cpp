#include "window/qt_platform.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDrag>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <utility>

namespace trel {
namespace {

// Only ever a file URL or a web address, handed to the desktop: no shell sees the text, so no
// quoting of document names can go wrong.
void OpenLocalFile(const QString& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

}  // namespace

QtPlatform::QtPlatform(QString applicationTitle) : title_(std::move(applicationTitle)) {}

void QtPlatform::DisplayError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, title_, text, QMessageBox::Ok, owner_);
  box.exec();
}

Platform::Button QtPlatform::MessageBox(const QString& text, const QString& caption,
                                        Buttons buttons) {
  QMessageBox::StandardButtons standard = QMessageBox::Ok;
  QMessageBox::StandardButton first = QMessageBox::Ok;
  switch (buttons) {
    case Buttons::Ok: break;
    case Buttons::OkCancel: standard = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo:
      standard = QMessageBox::Yes | QMessageBox::No;
      first = QMessageBox::Yes;
      break;
  }
  QMessageBox box(QMessageBox::NoIcon, caption, text, standard, owner_);
  box.setDefaultButton(first);
  switch (box.exec()) {
    case QMessageBox::Yes: return Button::Yes;
    case QMessageBox::No: return Button::No;
    case QMessageBox::Cancel: return Button::Cancel;
    case QMessageBox::Ok: return Button::Ok;
    default:
      // Closed by Escape or the title bar: the answer that changes nothing.
      return buttons == Buttons::YesNo ? Button::No
                                       : (buttons == Buttons::Ok ? Button::Ok : Button::Cancel);
  }
}

void QtPlatform::InformationBeep() {
  QApplication::beep();
}

bool QtPlatform::CtrlHeld() {
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

void QtPlatform::SetClipboardText(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
}

QString QtPlatform::ClipboardText() {
  return QGuiApplication::clipboard()->text();
}

void QtPlatform::OpenDocument(const QString& path) {
  OpenLocalFile(path);
}

void QtPlatform::OpenWebAddress(const QString& address) {
  QDesktopServices::openUrl(QUrl(address));
}

void QtPlatform::StartWordProcessor(const QString& document) {
  OpenLocalFile(document);
}

void QtPlatform::RunDrag(QWidget* source, std::unique_ptr<QMimeData> data) {
  // Qt deletes the drag object itself once the drag is over.
  auto* drag = new QDrag(source);
  drag->setMimeData(data.release());
  if (const auto* handle = qobject_cast<const QLabel*>(source)) drag->setPixmap(handle->pixmap());
  drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

}  // namespace trel
