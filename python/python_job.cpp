#include "python/python_job.h"

namespace trel::python {
namespace {

const char* StageName(Stage stage) {
  switch (stage) {
    case Stage::Shortening: return "shortening";
    case Stage::Multiplication: return "multiplication";
    case Stage::Evaluation: return "evaluation";
  }
  return "";
}

}  // namespace

PythonJob::PythonJob(py::object progress) : progress_(std::move(progress)) {
  if (!progress_.is_none() && !PyCallable_Check(progress_.ptr())) {
    throw py::type_error("progress must be a callable or None");
  }
}

PythonJob::~PythonJob() {
  Py_XDECREF(pending_.type);
  Py_XDECREF(pending_.value);
  Py_XDECREF(pending_.traceback);
}

void PythonJob::OnCheckpoint(Stage stage, std::size_t done, std::size_t total) {
  const auto now = std::chrono::steady_clock::now();
  if (now < nextLook_) return;
  nextLook_ = now + kLookEvery;
  py::gil_scoped_acquire gil;
  // Runs the Python handlers of the signals that came meanwhile; on any thread but the main one
  // it does nothing, as Python delivers signals to the main thread only.
  if (PyErr_CheckSignals() != 0) Stop();
  if (progress_.is_none()) return;
  try {
    progress_(StageName(stage), done, total);
  } catch (py::error_already_set& e) {
    e.restore();
    Stop();
  }
}

void PythonJob::Stop() {
  PyErr_Fetch(&pending_.type, &pending_.value, &pending_.traceback);
  stop_.request_stop();
  CheckStop();
  throw StoppedError();  // not reached: CheckStop throws once a stop is requested
}

void PythonJob::RaisePending() {
  PyErr_Restore(pending_.type, pending_.value, pending_.traceback);
  pending_ = {};
  throw py::error_already_set();
}

LogSink PythonJob::LogTo(py::handle log, WordType type) {
  if (log.is_none()) return {};
  if (!PyCallable_Check(log.ptr())) throw py::type_error("log must be a callable or None");
  // The sink runs without the GIL; it holds the callable without a reference of its own, since
  // copying a Python reference needs the GIL.
  PyObject* const callable = log.ptr();
  return [this, callable, type](const LogLine& line) {
    py::gil_scoped_acquire gil;
    try {
      py::handle{callable}(FromWord(line.Whole(), type));
    } catch (py::error_already_set& e) {
      e.restore();
      Stop();
    }
  };
}

}  // namespace trel::python
