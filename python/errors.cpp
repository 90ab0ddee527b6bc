/*
 * Turns the engine's C++ errors into instances of the module's own exception classes, either set
 * as the pending Python exception or returned as objects that carry an `index`. BindErrors creates
 * the classes once and stores them in the file-level `types`, which Describe and OwnError read, so
 * it must run before any error is translated. OwnError builds an instance of one of the
 * calculator's classes from an exception_ptr and adds `kind`, `position` and `name` for a
 * DefinitionError. ErrorObject falls back to the standard mapping of DescribeStandard, or to the
 * Python error an exception already carries, and RaiseAt raises whatever ErrorObject gives.
 */
#include "python/errors.h"

#include <new>
#include <string>
#include <tuple>
#include <utility>

#include "engine/job.h"
#include "engine/word.h"
#include "functions/definition_check.h"
#include "functions/evaluator.h"
#include "python/words.h"

namespace trel::python {
namespace {

// Each stays null until BindErrors fills it; Describe hands these pointers out, and OwnError
// treats a null type as "not one of ours".
struct ErrorTypes {
  PyObject* error = nullptr;
  PyObject* range = nullptr;
  PyObject* lengthLimit = nullptr;
  PyObject* definition = nullptr;
  PyObject* unknownName = nullptr;
  PyObject* library = nullptr;
};

// The classes live as long as the process, as the module that holds them does.
ErrorTypes types;

// The type and message of a C++ error, or nothing when it is already a Python exception.
std::pair<PyObject*, std::string> Describe(std::exception_ptr p) {
  // Rethrowing is how the dynamic type behind an exception_ptr is tested; any exception not listed
  // gives a null type, and StoppedError maps to the base class trel.Error.
  try {
    std::rethrow_exception(p);
  } catch (const RangeError& e) {
    return {types.range, e.what()};
  } catch (const LengthLimitError& e) {
    return {types.lengthLimit, e.what()};
  } catch (const DefinitionError& e) {
    return {types.definition, e.what()};
  } catch (const UnknownName& e) {
    return {types.unknownName, e.what()};
  } catch (const LibraryProblem& e) {
    return {types.library, e.what()};
  } catch (const StoppedError& e) {
    return {types.error, e.what()};
  } catch (...) {
    return {nullptr, {}};
  }
}

// What pybind11 makes of the standard errors, for a slot that keeps one.
std::pair<PyObject*, std::string> DescribeStandard(std::exception_ptr p) {
  // The standard exceptions map to the Python types pybind11 itself would raise, so a kept error
  // has the type a raised one would have; pybind11's own exception types give a null type because
  // ErrorObject lets them set themselves.
  try {
    std::rethrow_exception(p);
  } catch (const std::bad_alloc&) {
    return {PyExc_MemoryError, "out of memory"};
  } catch (const std::out_of_range& e) {
    return {PyExc_IndexError, e.what()};
  } catch (const std::invalid_argument& e) {
    return {PyExc_ValueError, e.what()};
  } catch (const std::overflow_error& e) {
    return {PyExc_OverflowError, e.what()};
  } catch (const py::builtin_exception&) {
    return {nullptr, {}};
  } catch (const py::error_already_set&) {
    return {nullptr, {}};
  } catch (const std::exception& e) {
    return {PyExc_RuntimeError, e.what()};
  } catch (...) {
    return {PyExc_RuntimeError, "unknown error"};
  }
}

const char* KindName(DefinitionError::Kind kind) {
  switch (kind) {
    case DefinitionError::Kind::kUnclosedParenthesis: return "unclosed_parenthesis";
    case DefinitionError::Kind::kUnopenedParenthesis: return "unopened_parenthesis";
    case DefinitionError::Kind::kUnknownName: return "unknown_name";
    case DefinitionError::Kind::kWrongArgumentCount: return "wrong_argument_count";
    case DefinitionError::Kind::kArgumentBeyondGiven: return "argument_beyond_given";
    case DefinitionError::Kind::kTooManyCalls: return "too_many_calls";
  }
  // Reached only for a value outside the listed enumerators.
  return "";
}

// The exception object of one of the calculator's own errors, or nothing for any other.
py::object OwnError(std::exception_ptr p) {
  const auto [type, message] = Describe(p);
  if (type == nullptr) return {};
  // Calling the class with the message builds the instance as Python code would; if the call
  // fails, a Python error is set and error_already_set carries it up.
  auto error = py::reinterpret_steal<py::object>(PyObject_CallFunction(type, "s", message.c_str()));
  if (!error) throw py::error_already_set();
  // A second rethrow picks out DefinitionError to attach its details; the empty catch lets every
  // other kind through unchanged.
  try {
    std::rethrow_exception(p);
  } catch (const DefinitionError& e) {
    // Where and what, for a program that points at the place; the message says both in words.
    error.attr("kind") = KindName(e.kind);
    // A position of 0 becomes None, since positions count from 1.
    error.attr("position") = e.position > 0 ? py::object(py::int_(e.position)) : py::none();
    error.attr("name") = FromWord(e.name, WordType::Str);
  } catch (...) {
  }
  return error;
}

}  // namespace

void BindErrors(py::module_& m) {
  // Each class is created under the qualified name trel.<name> and added to `m`, whose reference
  // keeps it alive; the raw type is returned so it can serve as a base of the next ones.
  const auto make = [&m](const char* name, py::handle bases, const char* doc) {
    const std::string qualified = std::string("trel.") + name;
    PyObject* type = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, bases.ptr(), nullptr);
    if (type == nullptr) throw py::error_already_set();
    m.add_object(name, py::handle(type));
    return type;
  };
  types.error =
      make("Error", PyExc_Exception, "An error of the calculator, with the program's message.");
  types.range = make("RangeError", types.error,
                     "A letter was read that is not there: \"Range check error\".");
  types.lengthLimit =
      make("LengthLimitError", types.error,
           "A word would be longer than the limit of 100,000,000 letters; nothing was built.");
  types.definition =
      make("DefinitionError", types.error,
           "A definition cannot be reduced to its end, such as a ')' without a '('; or, checked "
           "before it\nruns, holds a mistake (then `position`, from 1, and `kind` say where and "
           "what).");
  // UnknownNameError has two bases, so `except LookupError` catches it as well as `except
  // trel.Error`.
  types.unknownName = make("UnknownNameError",
                           py::make_tuple(py::handle(types.error), py::handle(PyExc_LookupError)),
                           "No operation or user function has the name.");
  types.library =
      make("LibraryError", types.error, "A folder's user functions cannot be used as they are.");

  py::register_exception_translator([](std::exception_ptr p) {
    if (!p) return;
    const py::object error = OwnError(p);
    // Rethrowing passes the exception on to the next translator in pybind11's chain.
    if (!error) std::rethrow_exception(p);  // pybind11's own translation
    // The class is read off the instance itself, so a subclass such as RangeError is raised as
    // that subclass.
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
  });
}

py::handle DefinitionErrorType() {
  return types.definition;
}

py::object ErrorObject(std::exception_ptr error, std::size_t index) {
  if (py::object own = OwnError(error)) {
    own.attr("index") = index;
    return own;
  }
  const auto [type, message] = DescribeStandard(error);
  // Every other error is first set as the pending Python error, either from the standard mapping
  // or by the pybind11 exception setting itself, so that one path below can turn it into an
  // instance.
  if (type != nullptr) {
    PyErr_SetString(type, message.c_str());
  } else {
    try {
      std::rethrow_exception(error);
    } catch (py::builtin_exception& e) {
      e.set_error();
    } catch (py::error_already_set& e) {
      e.restore();
    }
  }
  PyObject *t = nullptr, *value = nullptr, *traceback = nullptr;
  // Normalizing turns the pending error into a real exception instance; only that value is kept,
  // and the references to the type and traceback are dropped.
  PyErr_Fetch(&t, &value, &traceback);
  PyErr_NormalizeException(&t, &value, &traceback);
  Py_XDECREF(t);
  Py_XDECREF(traceback);
  auto object = py::reinterpret_steal<py::object>(value);
  object.attr("index") = index;
  return object;
}

void RaiseAt(std::exception_ptr error, std::size_t index) {
  const py::object object = ErrorObject(error, index);
  // The index shows in the traceback; the message stays the program's own.
  if (py::hasattr(object, "add_note")) {
    object.attr("add_note")("at index " + std::to_string(index) + " of the words");
  }
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(object.ptr())), object.ptr());
  // With the exception already set, error_already_set makes pybind11 hand it to Python unchanged.
  throw py::error_already_set();
}

}  // namespace trel::python
