// A platform that records what the window asked of it and never blocks: no modal box, no sound,
// no desktop, no real drag.
#pragma once

#include <QMimeData>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <memory>
#include <vector>

#include "window/platform.h"

namespace trel {

class FakePlatform final : public Platform {
 public:
  struct Question {
    QString text;
    QString caption;
    Buttons buttons;
  };
  struct Drag {
    QWidget* source;
    QStringList formats;
  };

  // The error display's texts, full stop included.
  std::vector<QString> errors;
  std::vector<Question> questions;
  // The answers to give, in order; once they run out, the first button of the box.
  std::deque<Button> answers;
  int beeps = 0;
  bool ctrl = false;
  bool shift = false;
  QString clipboard;
  std::vector<QString> documents;
  std::vector<QString> webAddresses;
  std::vector<QString> wordDocuments;
  std::vector<Drag> drags;
  struct SaveDialog {
    QString caption;
    QString suggested;
    QStringList filters;
  };
  std::vector<SaveDialog> saveDialogs;
  // The file names to answer save dialogs with, in order; once they run out, the user gives up.
  std::deque<QString> saveNames;

  Button MessageBox(const QString& text, const QString& caption, Buttons buttons) override {
    questions.push_back({text, caption, buttons});
    if (!answers.empty()) {
      const Button answer = answers.front();
      answers.pop_front();
      return answer;
    }
    return buttons == Buttons::YesNo ? Button::Yes : Button::Ok;
  }
  void InformationBeep() override { ++beeps; }
  bool CtrlHeld() override { return ctrl; }
  bool ShiftHeld() override { return shift; }
  void SetClipboardText(const QString& text) override { clipboard = text; }
  QString ClipboardText() override { return clipboard; }
  // Whether the desktop opens documents.
  bool desktopOpens = true;
  bool OpenDocument(const QString& path) override {
    documents.push_back(path);
    return desktopOpens;
  }
  void OpenWebAddress(const QString& address) override { webAddresses.push_back(address); }
  void StartWordProcessor(const QString& document) override { wordDocuments.push_back(document); }
  void RunDrag(QWidget* source, std::unique_ptr<QMimeData> data) override {
    drags.push_back({source, data->formats()});
  }
  QString SaveFileName(const QString& caption, const QString& suggested,
                       const QStringList& filters) override {
    saveDialogs.push_back({caption, suggested, filters});
    if (saveNames.empty()) return {};
    QString name = saveNames.front();
    saveNames.pop_front();
    return name;
  }

 protected:
  void DisplayError(const QString& text) override { errors.push_back(text); }
};

}  // namespace trel
