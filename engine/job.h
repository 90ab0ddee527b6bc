// Stopping and watching a long computation, without any toolkit.
//
// Whoever runs a computation that may take long (a window's worker thread, a benchmark) opens a
// JobScope on the thread that runs it. The engine's long loops call Checkpoint every so often:
// it throws StoppedError once a stop has been requested and passes on how far the current stage
// is. Without a scope, Checkpoint costs one thread-local read and does nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>

#include "engine/stop_token.h"

namespace trel {

// Thrown by Checkpoint after a stop request. The engine takes its words by value, so a stopped
// operation has changed none of its inputs.
class StoppedError : public std::runtime_error {
 public:
  StoppedError();
};

// The stages a computation reports progress for.
enum class Stage { Shortening, Multiplication, Evaluation };

// Called from the computing thread with `done` of `total` steps of the stage; it must be cheap
// and thread-safe with respect to whoever reads what it records.
using ProgressFn = std::function<void(Stage stage, std::size_t done, std::size_t total)>;

// Makes `stop` and `progress` the current job of this thread until the scope ends; scopes nest,
// the inner one applying while it lives.
class JobScope {
 public:
  explicit JobScope(StopToken stop, ProgressFn progress = {});
  ~JobScope();
  JobScope(const JobScope&) = delete;
  JobScope& operator=(const JobScope&) = delete;

 private:
  StopToken stop_;
  ProgressFn progress_;
  JobScope* outer_;
  friend void Checkpoint(Stage, std::size_t, std::size_t);
  friend void CheckStop();
};

// Throws StoppedError when this thread's job has been asked to stop.
void CheckStop();

// CheckStop, then reports `done` of `total` for `stage` to this thread's job, if any.
void Checkpoint(Stage stage, std::size_t done, std::size_t total);

}  // namespace trel
