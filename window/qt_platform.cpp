#include "window/qt_platform.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDrag>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTranslator>
#include <QUrl>
#include <cstdio>
#include <memory>
#include <utility>

#include "window/cp1250.h"

namespace trel {
namespace {

// Only ever a file URL or a web address, handed to the desktop: no shell sees the text, so no
// quoting of document names can go wrong. Qt's own opener reports only that xdg-open started, so
// xdg-open is run here and its exit status read: a handler that fails says so through it.
bool OpenLocalFile(const QString& path, Platform::OpenFailed failed) {
  const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty() || qEnvironmentVariableIsSet("FLATPAK_ID")) {
    return QDesktopServices::openUrl(url);
  }
  // No parent: the program may end while the opener still runs (it can wait for the program it
  // started), and a process object that is destroyed kills its process.
  auto* process = new QProcess;
  process->setProgram(opener);
  process->setArguments({url.toString(QUrl::FullyEncoded)});
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::finished, process,
                   [process, failed](int exitCode, QProcess::ExitStatus status) {
                     if ((exitCode != 0 || status != QProcess::NormalExit) && failed) failed();
                     process->deleteLater();
                   });
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [process, failed](QProcess::ProcessError error) {
                     if (error != QProcess::FailedToStart) return;
                     if (failed) failed();
                     process->deleteLater();
                   });
  process->start();
  return true;
}

// Qt hands a document to xdg-open and reports only that it started: whether any program is
// registered for the type is asked here first. A desktop that answers through a portal (a
// sandbox) has no xdg-mime to ask and is trusted.
bool DesktopOpensDocuments(const QString& path) {
  if (qEnvironmentVariableIsSet("FLATPAK_ID")) return true;
  const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (mime.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) {
    return false;
  }
  QProcess query;
  query.start(mime, {QStringLiteral("query"), QStringLiteral("filetype"), path});
  if (!query.waitForFinished(3000) || query.exitCode() != 0) return false;
  const QString type = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
  if (type.isEmpty()) return false;
  query.start(mime, {QStringLiteral("query"), QStringLiteral("default"), type});
  if (!query.waitForFinished(3000) || query.exitCode() != 0) return false;
  return !query.readAllStandardOutput().trimmed().isEmpty();
}

// A message box is as wide as its text and buttons, and a short text leaves a caption that the
// window manager cuts ("Trel k... lator"). The box is made wide enough for the whole caption
// beside the title bar's icon and buttons; a spacer is the one width a message box keeps.
void FitCaption(QMessageBox& box) {
  QFont title = box.font();
  title.setBold(true);
  constexpr int kTitleBarExtras = 140;  // the icon and the close, minimise and maximise buttons
  const int wanted = QFontMetrics(title).horizontalAdvance(box.windowTitle()) + kTitleBarExtras;
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
}

}  // namespace

bool InstallToolkitTranslation() {
  auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
  if (!translator->load(QLocale(QLocale::Croatian, QLocale::Croatia), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return false;
  }
  return QCoreApplication::installTranslator(translator.release());
}

QtPlatform::QtPlatform(QString applicationTitle) : title_(std::move(applicationTitle)) {}

void QtPlatform::DismissBoxes() {
  dismissed_ = true;
  const auto windows = QApplication::topLevelWidgets();
  for (QWidget* window : windows) {
    if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) box->done(-1);
  }
}

void QtPlatform::DisplayError(const QString& text) {
  if (dismissed_) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(title_), qPrintable(text));
    return;
  }
  QMessageBox box(QMessageBox::Critical, title_, text, QMessageBox::Ok, owner_);
  FitCaption(box);
  box.exec();
}

Platform::Button QtPlatform::MessageBox(const QString& text, const QString& caption,
                                        Buttons buttons) {
  // Closed by Escape or the title bar, or dismissed: the answer that changes nothing.
  const Button unchanged = buttons == Buttons::YesNo
                               ? Button::No
                               : (buttons == Buttons::Ok ? Button::Ok : Button::Cancel);
  if (dismissed_) return unchanged;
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
  FitCaption(box);
  switch (box.exec()) {
    case QMessageBox::Yes: return Button::Yes;
    case QMessageBox::No: return Button::No;
    case QMessageBox::Cancel: return Button::Cancel;
    case QMessageBox::Ok: return Button::Ok;
    default: return unchanged;
  }
}

Platform::SaveChoice QtPlatform::AskFailedSave(const QString& text, const QString& caption) {
  if (dismissed_) return SaveChoice::Back;
  QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::NoButton, owner_);
  QPushButton* retry = box.addButton(QCoreApplication::translate("Platform", "Pokušaj ponovo"),
                                     QMessageBox::AcceptRole);
  QPushButton* elsewhere = box.addButton(
      QCoreApplication::translate("Platform", "Spremi u drugu mapu…"), QMessageBox::ActionRole);
  QPushButton* discard =
      box.addButton(QCoreApplication::translate("Platform", "Zatvori bez spremanja"),
                    QMessageBox::DestructiveRole);
  box.setDefaultButton(retry);
  // Escape and the title bar's close button leave the choice open: the window stays.
  box.setEscapeButton(static_cast<QAbstractButton*>(nullptr));
  FitCaption(box);
  box.exec();
  const QAbstractButton* clicked = box.clickedButton();
  if (clicked == retry) return SaveChoice::Retry;
  if (clicked == elsewhere) return SaveChoice::SaveElsewhere;
  if (clicked == discard) return SaveChoice::CloseWithoutSaving;
  return SaveChoice::Back;
}

QString QtPlatform::ChooseFolder(const QString& caption, const QString& start) {
  if (dismissed_) return {};
  return QFileDialog::getExistingDirectory(owner_, caption, start);
}

void QtPlatform::InformationBeep() {
  QApplication::beep();
}

bool QtPlatform::CtrlHeld() {
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool QtPlatform::ShiftHeld() {
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

void QtPlatform::SetClipboardText(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
}

void QtPlatform::SetClipboardWord(std::string_view word) {
  auto data = std::make_unique<QMimeData>();
  data->setData(QStringLiteral("text/plain"), Cp1250ToUtf8Bytes(word));
  QGuiApplication::clipboard()->setMimeData(data.release());
}

QString QtPlatform::ClipboardText() {
  return QGuiApplication::clipboard()->text();
}

bool QtPlatform::OpenDocument(const QString& path, OpenFailed failed) {
  if (!QFileInfo::exists(path) || !DesktopOpensDocuments(path)) return false;
  return OpenLocalFile(path, std::move(failed));
}

void QtPlatform::OpenWebAddress(const QString& address) {
  QDesktopServices::openUrl(QUrl(address));
}

void QtPlatform::StartWordProcessor(const QString& document, OpenFailed failed) {
  if (!OpenLocalFile(document, failed) && failed) failed();
}

void QtPlatform::RunDrag(QWidget* source, std::unique_ptr<QMimeData> data) {
  // Qt deletes the drag object itself once the drag is over.
  auto* drag = new QDrag(source);
  drag->setMimeData(data.release());
  if (const auto* handle = qobject_cast<const QLabel*>(source)) drag->setPixmap(handle->pixmap());
  drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

// Qt's own dialog rather than the desktop's: its texts come from the translation the program
// loaded, so it speaks the window's language whatever the desktop's is.
QString QtPlatform::SaveFileName(const QString& caption, const QString& suggested,
                                 const QStringList& filters) {
  if (dismissed_) return {};
  QFileDialog dialog(owner_, caption, suggested);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilters(filters);
  const auto followFilter = [&dialog](const QString& filter) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
    dialog.setDefaultSuffix(match.hasMatch() ? match.captured(1) : QString());
  };
  followFilter(filters.value(0));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
  if (dialog.exec() != QDialog::Accepted || dismissed_) return {};
  return dialog.selectedFiles().value(0);
}

}  // namespace trel
