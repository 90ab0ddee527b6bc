#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <filesystem>

#include "window/AboutUnit2.h"
#include "window/Unit1.h"
#include "window/qt_platform.h"

namespace {

// quor.ini belongs to the user, not to the folder the program happens to run in.
std::filesystem::path SettingsFilePath() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  QDir().mkpath(folder);
  return std::filesystem::path(
      QFile::encodeName(QDir(folder).filePath(QStringLiteral("quor.ini"))).toStdString());
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // The application title; the display name would be appended to every window's caption.
  QApplication::setApplicationName(QStringLiteral("Trel kalkulator"));
  trel::QtPlatform platform(QApplication::applicationName());

  int exitCode = 1;
  trel::Guarded(platform, [&] {
    trel::TForm1 form(platform,
                      trel::FormPaths{std::filesystem::current_path(), SettingsFilePath()});
    platform.SetOwner(&form);
    form.Form2 = new trel::TForm2(&form);
    form.showMaximized();
    exitCode = QApplication::exec();
  });
  return exitCode;
}
