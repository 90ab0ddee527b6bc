// Long work from Python: the engine computes with the GIL released, so that other Python threads
// run meanwhile, and between its steps it looks back at Python now and then: for a signal
// (Ctrl+C becomes KeyboardInterrupt) and to report progress to a callable.
#pragma once

#include <pybind11/pybind11.h>

#include <chrono>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>

#include "engine/job.h"
#include "functions/evaluator.h"
#include "python/words.h"

namespace trel::python {

namespace py = pybind11;

class PythonJob {
 public:
  // Created and destroyed with the GIL held. `progress` is None or a callable that receives
  // (stage, done, total) about twenty times a second while the work runs.
  explicit PythonJob(py::object progress);
  ~PythonJob();
  PythonJob(const PythonJob&) = delete;
  PythonJob& operator=(const PythonJob&) = delete;

  // Runs `compute`, which must not touch Python objects, without the GIL. A Python exception
  // that stops it (KeyboardInterrupt, or one raised by the progress or log callable) is raised
  // again here; the engine has then changed nothing, since it takes its words by value.
  template <typename Compute>
  std::invoke_result_t<Compute&> Run(Compute&& compute) {
    std::optional<std::invoke_result_t<Compute&>> result;
    bool stopped = false;
    {
      py::gil_scoped_release release;
      const JobScope scope(stop_.get_token(),
                           [this](Stage stage, std::size_t done, std::size_t total) {
                             OnCheckpoint(stage, done, total);
                           });
      nextLook_ = std::chrono::steady_clock::now() + kLookEvery;
      try {
        result.emplace(compute());
      } catch (const StoppedError&) {
        if (!pending_.type) throw;
        stopped = true;
      }
    }
    if (stopped) RaisePending();
    return std::move(*result);
  }

  // A sink that passes every log line to `log` (None: no sink) as `type`. `log` must outlive
  // the job's Run.
  LogSink LogTo(py::handle log, WordType type);

 private:
  static constexpr std::chrono::milliseconds kLookEvery{50};

  void OnCheckpoint(Stage stage, std::size_t done, std::size_t total);
  // With the GIL held and a Python error set: keeps the error and stops the engine through its
  // stop hook, which throws StoppedError here and now.
  [[noreturn]] void Stop();
  [[noreturn]] void RaisePending();

  struct PendingError {
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
  };

  py::object progress_;
  std::stop_source stop_;
  std::chrono::steady_clock::time_point nextLook_;
  PendingError pending_;
};

}  // namespace trel::python
