// Runs one command at a time on a thread of its own, so that the window keeps answering while
// the engine works, and lets the user stop it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "engine/job.h"

namespace trel {

// What a finished command leaves for the window to do; it runs on the window's thread, and only
// when the command was not stopped.
using ApplyResult = std::function<void()>;
// The computation. It runs on the worker thread and must read nothing of the window: whatever it
// needs is copied into it when the command starts.
using CommandWork = std::function<ApplyResult()>;

class CommandRunner final : public QObject {
  Q_OBJECT

 public:
  // How far the running command is, as the engine last told.
  struct Progress {
    bool reported = false;  // the engine has told nothing yet
    Stage stage = Stage::Evaluation;
    std::size_t done = 0;
    std::size_t total = 0;
  };

  enum class Outcome { Completed, Failed, Stopped };
  // The end of a command, on the window's thread: the result to apply for Completed, the error
  // for Failed, neither for Stopped.
  struct End {
    Outcome outcome;
    QString name;
    ApplyResult apply;
    std::exception_ptr error;
  };
  using EndHandler = std::function<void(End)>;

  explicit CommandRunner(EndHandler onEnd, QObject* parent = nullptr);
  // Shuts down as Shutdown does, with the default grace.
  ~CommandRunner() override;

  // Starts `work` unless a command is running already; returns whether it started.
  bool Start(QString name, CommandWork work);
  // Asks the running command to stop. It ends at the engine's next checkpoint, changing nothing.
  void RequestStop();

  bool Busy() const { return job_ != nullptr; }
  bool Stopping() const;
  QString Name() const { return name_; }
  qint64 ElapsedMs() const { return Busy() ? clock_.elapsed() : 0; }
  Progress CurrentProgress() const;

  // For the end of the program: stops the running command and waits up to `grace` for it. A
  // command still inside the engine after that is left behind: its result can reach nothing, and
  // AbandonedWorkers counts it so that the program need not wait for it either.
  void Shutdown(std::chrono::milliseconds grace);
  static int AbandonedWorkers();

  static constexpr std::chrono::milliseconds kDefaultGrace{1500};

 private:
  struct Job;
  void Deliver();

  EndHandler onEnd_;
  std::shared_ptr<Job> job_;
  std::jthread thread_;
  QString name_;
  QElapsedTimer clock_;
};

}  // namespace trel
