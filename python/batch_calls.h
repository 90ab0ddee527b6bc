// Calls over many words at once: the words are read from Python first, then computed by
// RunBatch on C++ threads with the GIL released, then given back in their order, as a list or
// as a numpy array of the kind that came in.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "engine/binary.h"
#include "engine/measures.h"
#include "engine/unary.h"
#include "functions/evaluator.h"

namespace trel::python {

namespace py = pybind11;

struct BatchWork {
  enum class Kind { Unary, Binary, Definition };
  Kind kind = Kind::Definition;
  UnaryOp unary{};
  BinaryOp binary{};
  py::object definition;  // str or bytes, for Kind::Definition
};

struct BatchOptionsFromPython {
  unsigned workers = 0;       // 0: the thread budget
  bool returnErrors = false;  // keep each error in its slot instead of raising the first
};

// `columns` hold the operands (one for a unary operation, two for a binary one, up to six
// arguments for a definition): each a sequence of words, or one str or bytes given to every
// item.
py::object BatchCall(const BatchWork& work, const py::args& columns, const EvalSettings& s,
                     const BatchOptionsFromPython& options);

// The measures of one word, as trel.measures gives them.
struct MeasureValues {
  Measure halfMinus = 0, halfPlus = 0, alternatingSum = 0, endSpan = 0;
  std::string endClass;
  Measure expandedLength = 0;
  std::optional<std::string> v;
};
MeasureValues ComputeMeasures(std::string_view w, const WordSettings& s);

// A dict of numpy columns named as the fields of trel.Measures.
py::dict BatchMeasures(py::handle words, const WordSettings& s,
                       const BatchOptionsFromPython& options);

}  // namespace trel::python
