// The module's exception classes (trel.Error and its kinds) and how the engine's C++ errors
// become them, raised at once or kept as objects in the slots of a batch's results.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <exception>
#include <stdexcept>

namespace trel::python {

namespace py = pybind11;

// Raised for a name that is neither an operation nor a user function.
class UnknownName : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A folder of user functions that cannot be used as it is.
class LibraryProblem : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Adds the exception classes to `m` and translates the C++ errors to them.
void BindErrors(py::module_& m);

// The Python exception object of `error` (an error of the engine, or one already set up as a
// Python exception), with the attribute `index`: the place of the word it came from.
py::object ErrorObject(std::exception_ptr error, std::size_t index);

// Raises ErrorObject(error, index) as a Python exception.
[[noreturn]] void RaiseAt(std::exception_ptr error, std::size_t index);

// trel.DefinitionError, for the checks made before a definition runs.
py::handle DefinitionErrorType();

}  // namespace trel::python
