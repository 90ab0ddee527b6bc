// A main window on a temporary folder and the recording platform, shown and active, as the
// user meets it.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "testsupport/fake_platform.h"
#include "window/AboutUnit2.h"
#include "window/Unit1.h"

namespace trel {

class FormTest : public ::testing::Test {
 protected:
  // An empty library, as after a run without functions: a first run would report the missing
  // names.txt, which the tests of the function files check on their own.
  void SetUp() override {
    WriteFile("names.txt", "");
    WriteFile("funcs.txt", "");
  }
  void WriteFile(const char* name, const std::string& bytes) const {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  std::string ReadFile(const char* name) const {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
  }

  std::filesystem::path Folder() const { return QFile::encodeName(dir.path()).toStdString(); }
  std::filesystem::path IniPath() const { return Folder() / "quor.ini"; }

  void WriteIni(const std::string& bytes) const {
    QFile file(QString::fromStdString(IniPath().string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  std::string ReadIni() const {
    QFile file(QString::fromStdString(IniPath().string()));
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
  }

  // Creates, shows and activates the window, so that focus changes reach it as they do in use.
  void Open(std::filesystem::path settingsFile = {},
            std::unique_ptr<TForm2> aboutWindow = nullptr) {
    if (settingsFile.empty()) settingsFile = IniPath();
    form = std::make_unique<TForm1>(platform,
                                    FormPaths{Folder(), settingsFile, sessionFolder, longestWord},
                                    std::move(aboutWindow));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  // The window with its About window, as the program starts it; `about` stays the window's.
  void OpenWithAbout() {
    auto owned = std::make_unique<TForm2>();
    about = owned.get();
    Open({}, std::move(owned));
  }
  // Ends the run: the window's end handler writes the settings.
  void Close() {
    form.reset();
    about = nullptr;
  }

  // An option set as the user sets it: its menu item, clicked when its check differs.
  static void SetOption(QAction* item, bool on) {
    if (item->isChecked() != on) item->trigger();
  }

  void Focus(QComboBox* combo) {
    combo->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
  }
  // Typing into an operand field (or aC, oC) as the user does, key by key.
  static void Type(QComboBox* combo, const QString& text) {
    for (const QChar ch : text) {
      if (ch.unicode() < 0x80) {
        QTest::keyClick(combo->lineEdit(), static_cast<char>(ch.unicode()));
      } else {
        // QTest's own typing knows Latin-1 only; a key press carrying the text is what a
        // keyboard layout with the letter sends.
        QTest::sendKeyEvent(QTest::Click, combo->lineEdit(), Qt::Key_unknown, QString(ch),
                            Qt::NoModifier);
      }
    }
  }
  // Typing over the whole text of a box.
  static void Retype(QComboBox* combo, const QString& text) {
    combo->lineEdit()->selectAll();
    if (text.isEmpty()) {
      QTest::keyClick(combo->lineEdit(), Qt::Key_Delete);
    } else {
      Type(combo, text);
    }
  }
  static QString Text(const QComboBox* combo) { return combo->lineEdit()->text(); }

  // Commands compute on a worker thread and their results arrive through the event loop: this
  // lets the one running end and be applied. The limit only keeps a broken test from hanging.
  void WaitForCommand() const {
    const bool ended = QTest::qWaitFor([this] { return !form->CommandRunning(); }, 120'000);
    ASSERT_TRUE(ended) << "the command did not end";
  }

  QTemporaryDir dir;
  // Where the window keeps sessions; none unless a test sets it.
  std::filesystem::path sessionFolder;
  // The longest operand; a test of the limit sets a small one.
  std::size_t longestWord = kMaxWordLength;
  FakePlatform platform;
  std::unique_ptr<TForm1> form;
  TForm2* about = nullptr;  // the window's About window, after OpenWithAbout
};

}  // namespace trel
