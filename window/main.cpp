#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

#include "window/AboutUnit2.h"
#include "window/Translation.h"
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

// Sessions belong to the user's state folder ($XDG_STATE_HOME, by default ~/.local/state).
std::filesystem::path SessionFolder() {
  QString base = qEnvironmentVariable("XDG_STATE_HOME");
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
    base = QDir::homePath() + QStringLiteral("/.local/state");
  }
  return std::filesystem::path(
      QFile::encodeName(base + QStringLiteral("/trel-kalkulator")).toStdString());
}

// The folder the program works in, and what is wrong with the one it was meant to work in:
// the launcher reports a folder it could not make or enter ("--workdir-problem FOLDER REASON");
// a folder gone from under the program, or one it may not write to, is found here. The problem
// is shown in the window; the program opens all the same, where it can.
struct WorkingFolder {
  std::filesystem::path path;
  QString problem;
};

WorkingFolder FindWorkingFolder(const QStringList& arguments) {
  WorkingFolder found;
  const qsizetype flag = arguments.indexOf(QStringLiteral("--workdir-problem"));
  std::error_code error;
  found.path = std::filesystem::current_path(error);
  if (error) {
    // The folder is gone; the shell still knows its name.
    found.problem = QCoreApplication::translate("main", "Radna mapa %1 ne može se koristiti: %2.")
                        .arg(qEnvironmentVariable("PWD"), QString::fromStdString(error.message()));
    found.path = QFile::encodeName(QDir::homePath()).toStdString();
    std::filesystem::current_path(found.path, error);
  } else if (::access(found.path.c_str(), W_OK) != 0) {
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    found.problem =
        QCoreApplication::translate("main",
                                    "U radnu mapu %1 ne može se pisati: %2. Korisničke funkcije "
                                    "dodane u ovom radu moći će se spremiti samo u drugu mapu.")
            .arg(QFile::decodeName(QByteArray::fromStdString(found.path.string())), reason);
  }
  if (flag >= 0 && flag + 2 < arguments.size()) {
    found.problem = QCoreApplication::translate(
                        "main",
                        "Radna mapa %1 ne može se napraviti ni otvoriti: %2. Program radi "
                        "u mapi %3.")
                        .arg(arguments[flag + 1], arguments[flag + 2],
                             QFile::decodeName(QByteArray::fromStdString(found.path.string())));
  }
  return found;
}

// A logout, a shutdown or a plain kill ends the program with a signal. The user's functions and
// settings are written only at the end, so such a signal ends the message loop as "Izlaz" does,
// and the end handler runs. The handler itself only writes a byte; the loop reads it.
//
// A signal may come at any moment: while a message box of the start-up is open, before the main
// loop runs at all, or while a box of the end handler waits. Open boxes end with the answer that
// changes nothing and later ones are not shown, the main loop ends, and the request is
// remembered so that a main loop that has not started yet does not start. Every later signal is
// read and honoured the same way.
int signalPipe[2] = {-1, -1};
bool terminationRequested = false;

extern "C" void OnTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

void QuitOnTerminationSignals(QApplication& application, trel::QtPlatform& platform) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &application);
  QObject::connect(notifier, &QSocketNotifier::activated, &application, [&platform] {
    char byte = 0;
    [[maybe_unused]] const ssize_t got = ::read(signalPipe[1], &byte, 1);
    terminationRequested = true;
    platform.DismissBoxes();
    QApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(signal, &action, nullptr);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // The application title; the display name would be appended to every window's caption.
  QApplication::setApplicationName(QStringLiteral("Trel kalkulator"));
  QApplication::setDesktopFileName(QStringLiteral("hr.trel.TrelKalkulator"));
  trel::InstallLanguage(trel::StoredLanguage(SettingsFilePath()));
  trel::QtPlatform platform(QApplication::applicationName());
  QuitOnTerminationSignals(application, platform);

  int exitCode = 1;
  trel::Guarded(platform, [&] {
    const WorkingFolder folder = FindWorkingFolder(QApplication::arguments());
    auto about = std::make_unique<trel::TForm2>();
    trel::TForm1 form(platform, trel::FormPaths{folder.path, SettingsFilePath(), SessionFolder()},
                      std::move(about));
    platform.SetOwner(&form);
    form.showMaximized();
    if (!folder.problem.isEmpty() && !terminationRequested) {
      platform.MessageBox(folder.problem, QApplication::applicationName(),
                          trel::Platform::Buttons::Ok);
    }
    exitCode = terminationRequested ? 0 : QApplication::exec();
  });
  // The functions and settings are saved. A command that did not stop in time is still inside
  // the engine on its own thread; ending the usual way would tear down what it may be using.
  if (trel::CommandRunner::AbandonedWorkers() > 0) {
    std::fflush(nullptr);
    std::_Exit(exitCode);
  }
  return exitCode;
}
