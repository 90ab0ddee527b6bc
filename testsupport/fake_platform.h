// A platform that records what the window asked of it and never blocks: no modal box, no sound,
// no desktop, no real drag.
#pragma once

#include <QMimeData>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <functional>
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
  // The failed-save boxes shown, and the answers to give; once they run out, "Zatvori bez
  // spremanja", so that no test loops on a retry.
  std::vector<Question> failedSaves;
  std::deque<SaveChoice> saveChoices;
  // Runs when a failed-save box is shown, before it is answered: what the user does meanwhile.
  std::function<void()> whileAsked;
  // The folder dialogs opened (their captions), and the folders to pick; none once they run out.
  std::vector<QString> folderDialogs;
  std::deque<QString> folders;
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
  SaveChoice AskFailedSave(const QString& text, const QString& caption) override {
    failedSaves.push_back({text, caption, Buttons::Ok});
    if (whileAsked) whileAsked();
    if (saveChoices.empty()) return SaveChoice::CloseWithoutSaving;
    const SaveChoice choice = saveChoices.front();
    saveChoices.pop_front();
    return choice;
  }
  QString ChooseFolder(const QString& caption, const QString&) override {
    folderDialogs.push_back(caption);
    if (folders.empty()) return {};
    QString folder = folders.front();
    folders.pop_front();
    return folder;
  }
  void InformationBeep() override { ++beeps; }
  bool CtrlHeld() override { return ctrl; }
  bool ShiftHeld() override { return shift; }
  void SetClipboardText(const QString& text) override { clipboard = text; }
  QString ClipboardText() override { return clipboard; }
  // Whether the desktop opens documents.
  bool desktopOpens = true;
  // What runs when the desktop's opener reports its failure, for the last document or word
  // processor handed over: the test decides when the opener fails.
  OpenFailed openFailed;
  bool OpenDocument(const QString& path, OpenFailed failed) override {
    documents.push_back(path);
    if (desktopOpens) openFailed = std::move(failed);
    return desktopOpens;
  }
  void OpenWebAddress(const QString& address) override { webAddresses.push_back(address); }
  void StartWordProcessor(const QString& document, OpenFailed failed) override {
    wordDocuments.push_back(document);
    openFailed = std::move(failed);
  }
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
