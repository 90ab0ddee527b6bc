#include "python/batch_calls.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/operations.h"
#include "functions/batch.h"
#include "functions/cp1250.h"
#include "python/errors.h"
#include "python/words.h"

namespace trel::python {
namespace {

// A word that could not be read, kept for its slot or raised.
struct SlotError {
  std::size_t index;
  py::object error;
};

struct Column {
  std::vector<Word> words;  // one word when broadcast
  bool broadcast = false;
  char numpyKind = 0;  // 0 for no numpy array, else its dtype's kind: 'O', 'S' or 'U'
  const Word& At(std::size_t i) const { return broadcast ? words.front() : words[i]; }
};

// The one type of every word of a call: the first word read fixes it, unless the definition
// did.
class TypeRule {
 public:
  explicit TypeRule(std::optional<WordType> fixed) : type_(fixed) {}
  WordType Check(py::handle word) {
    const WordType type = TypeOf(word, "every word");
    if (!type_) type_ = type;
    if (type != *type_) throw py::type_error("the words must be all str or all bytes, not a mix");
    return type;
  }
  WordType Type() const { return type_.value_or(WordType::Str); }

 private:
  std::optional<WordType> type_;
};

bool IsNumpyArray(py::handle o) {
  // Without numpy imported nobody can have made an array; the module does not import it then.
  if (PyDict_GetItemString(PyImport_GetModuleDict(), "numpy") == nullptr) return false;
  return py::isinstance<py::array>(o);
}

py::object ErrorHere(std::size_t index) {
  PyObject *t = nullptr, *value = nullptr, *traceback = nullptr;
  PyErr_Fetch(&t, &value, &traceback);
  PyErr_NormalizeException(&t, &value, &traceback);
  Py_XDECREF(t);
  Py_XDECREF(traceback);
  auto error = py::reinterpret_steal<py::object>(value);
  error.attr("index") = index;
  return error;
}

// Reads one word into `out`; a word that cannot be read becomes a slot error.
void ReadWord(py::handle item, std::size_t index, TypeRule& rule, Word& out,
              std::vector<SlotError>& errors) {
  try {
    out = ToWord(item, rule.Check(item));
  } catch (py::builtin_exception& e) {
    e.set_error();
    errors.push_back({index, ErrorHere(index)});
  } catch (py::error_already_set& e) {
    e.restore();
    errors.push_back({index, ErrorHere(index)});
  }
}

void ReadFixedWidth(const py::array& array, char kind, TypeRule& rule, Column& column,
                    std::vector<SlotError>& errors) {
  const py::array flat = py::module_::import("numpy").attr("ascontiguousarray")(array);
  const auto count = static_cast<std::size_t>(flat.size());
  const auto width = static_cast<std::size_t>(flat.itemsize());
  const char* data = static_cast<const char*>(flat.data());
  column.words.resize(count);
  if (kind == 'S') {
    const py::bytes sample("");
    rule.Check(sample);
    for (std::size_t i = 0; i < count; ++i) {
      const char* item = data + i * width;
      std::size_t length = width;
      // numpy pads with zero bytes and drops them on reading; so do we.
      while (length > 0 && item[length - 1] == '\0') --length;
      column.words[i].assign(item, length);
    }
    return;
  }
  rule.Check(py::str(""));
  const std::size_t chars = width / 4;
  for (std::size_t i = 0; i < count; ++i) {
    const auto* item = reinterpret_cast<const std::uint32_t*>(data + i * width);
    std::size_t length = chars;
    while (length > 0 && item[length - 1] == 0) --length;
    bool ascii = true;
    for (std::size_t k = 0; k < length; ++k) ascii = ascii && item[k] < 0x80;
    if (ascii) {
      Word& w = column.words[i];
      w.resize(length);
      for (std::size_t k = 0; k < length; ++k) w[k] = static_cast<char>(item[k]);
      continue;
    }
    const auto text = py::reinterpret_steal<py::object>(
        PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, item, static_cast<Py_ssize_t>(length)));
    if (!text) throw py::error_already_set();
    ReadWord(text, i, rule, column.words[i], errors);
  }
}

Column ReadColumn(py::handle given, TypeRule& rule, std::vector<SlotError>& errors) {
  Column column;
  if (PyUnicode_Check(given.ptr()) || PyBytes_Check(given.ptr())) {
    column.broadcast = true;
    column.words.resize(1);
    column.words[0] = ToWord(given, rule.Check(given));
    return column;
  }
  py::object items = py::reinterpret_borrow<py::object>(given);
  if (IsNumpyArray(given)) {
    const auto array = py::reinterpret_borrow<py::array>(given);
    if (array.ndim() != 1) {
      throw py::value_error("a numpy array of words must have one dimension, not " +
                            std::to_string(array.ndim()));
    }
    column.numpyKind = array.dtype().kind();
    if (column.numpyKind == 'S' || column.numpyKind == 'U') {
      ReadFixedWidth(array, column.numpyKind, rule, column, errors);
      return column;
    }
    if (column.numpyKind != 'O') {
      throw py::type_error("a numpy array of words must hold objects, bytes_ or str_, not " +
                           std::string(py::str(array.dtype())));
    }
    items = array.attr("tolist")();
  }
  const auto sequence =
      py::reinterpret_steal<py::object>(PySequence_Fast(items.ptr(), "the words must be iterable"));
  if (!sequence) throw py::error_already_set();
  const auto count = static_cast<std::size_t>(PySequence_Fast_GET_SIZE(sequence.ptr()));
  PyObject** item = PySequence_Fast_ITEMS(sequence.ptr());
  column.words.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    ReadWord(item[i], i, rule, column.words[i], errors);
  }
  return column;
}

// The columns, checked to be of one length; returns that length.
std::size_t ReadColumns(const py::tuple& given, TypeRule& rule, std::vector<Column>& columns,
                        std::vector<SlotError>& errors) {
  std::optional<std::size_t> count;
  for (py::handle g : given) {
    columns.push_back(ReadColumn(g, rule, errors));
    const Column& c = columns.back();
    if (c.broadcast) continue;
    if (count && *count != c.words.size()) {
      throw py::value_error("the sequences of words have different lengths: " +
                            std::to_string(*count) + " and " + std::to_string(c.words.size()));
    }
    count = c.words.size();
  }
  if (!count) throw py::type_error("give the words as a sequence (one str or bytes is one word)");
  std::sort(errors.begin(), errors.end(),
            [](const SlotError& a, const SlotError& b) { return a.index < b.index; });
  return *count;
}

char OutputKind(const std::vector<Column>& columns) {
  for (const Column& c : columns) {
    if (!c.broadcast) return c.numpyKind;
  }
  return 0;
}

// Runs `compute` for every slot not already failed, with the GIL released and Ctrl+C watched
// on this thread; returns every error of the batch (in index order), the unread words' first.
template <typename Compute>
std::vector<SlotError> Run(std::size_t count, std::vector<SlotError> unread,
                           const BatchOptionsFromPython& options, Compute compute) {
  if (!options.returnErrors && !unread.empty()) {
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(unread.front().error.ptr())),
                    unread.front().error.ptr());
    throw py::error_already_set();
  }
  std::vector<bool> skip(count, false);
  for (const SlotError& e : unread) skip[e.index] = true;
  BatchOptions batch;
  batch.workers = options.workers;
  batch.firstErrorOnly = !options.returnErrors;
  std::vector<BatchError> failed;
  {
    py::gil_scoped_release release;
    failed = RunBatch(
        count, batch,
        [&](std::size_t i) {
          if (!skip[i]) compute(i);
        },
        [] {
          const py::gil_scoped_acquire gil;
          // Python runs its signal handlers on the main thread only; elsewhere this does
          // nothing, and the caller's thread stops its batch by other means.
          if (PyErr_CheckSignals() != 0) throw py::error_already_set();
          return true;
        });
  }
  if (!options.returnErrors && !failed.empty()) RaiseAt(failed.front().error, failed.front().index);
  for (const BatchError& f : failed) unread.push_back({f.index, ErrorObject(f.error, f.index)});
  std::sort(unread.begin(), unread.end(),
            [](const SlotError& a, const SlotError& b) { return a.index < b.index; });
  return unread;
}

py::object FixedWidthArray(const std::vector<Word>& results, WordType type) {
  std::size_t width = 1;
  for (const Word& w : results) width = std::max(width, w.size());
  const std::string dtype = (type == WordType::Bytes ? "S" : "U") + std::to_string(width);
  py::array out = py::module_::import("numpy").attr("zeros")(results.size(), dtype);
  char* data = static_cast<char*>(out.mutable_data());
  const auto itemsize = static_cast<std::size_t>(out.itemsize());
  for (std::size_t i = 0; i < results.size(); ++i) {
    const Word& w = results[i];
    if (type == WordType::Bytes) {
      std::memcpy(data + i * itemsize, w.data(), w.size());
      continue;
    }
    auto* item = reinterpret_cast<std::uint32_t*>(data + i * itemsize);
    for (std::size_t k = 0; k < w.size(); ++k) {
      const auto byte = static_cast<unsigned char>(w[k]);
      item[k] = byte < 0x80 ? byte : Cp1250Character(byte);  // ASCII needs no table
    }
  }
  return out;
}

py::object Output(const std::vector<Word>& results, const std::vector<SlotError>& errors,
                  WordType type, char kind) {
  // An error cannot stand in a fixed-width array: with errors kept, the array holds objects.
  if ((kind == 'S' || kind == 'U') && errors.empty()) return FixedWidthArray(results, type);
  py::list out(results.size());
  auto error = errors.begin();
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (error != errors.end() && error->index == i) {
      PyList_SET_ITEM(out.ptr(), static_cast<Py_ssize_t>(i), error->error.inc_ref().ptr());
      ++error;
      continue;
    }
    PyList_SET_ITEM(out.ptr(), static_cast<Py_ssize_t>(i),
                    FromWord(results[i], type).release().ptr());
  }
  if (kind == 0) return out;
  py::object array =
      py::module_::import("numpy").attr("empty")(results.size(), py::arg("dtype") = "O");
  array[py::slice(0, static_cast<py::ssize_t>(results.size()), 1)] = out;
  return array;
}

}  // namespace

MeasureValues ComputeMeasures(std::string_view w, const WordSettings& s) {
  MeasureValues m;
  m.halfMinus = HalfMinus(w, s);
  m.halfPlus = HalfPlus(w, s);
  m.alternatingSum = AlternatingSum(w, s);
  m.endSpan = EndSpan(w, s);
  m.endClass = EndClass(w, s);
  m.expandedLength = ExpandedLength(w);
  const Word full = ExpandNotation(w);
  if (!full.empty()) m.v = VValue(full, s);
  return m;
}

py::object BatchCall(const BatchWork& work, const py::args& given, const EvalSettings& s,
                     const BatchOptionsFromPython& options) {
  const std::size_t arity = work.kind == BatchWork::Kind::Unary    ? 1
                            : work.kind == BatchWork::Kind::Binary ? 2
                                                                   : 0;
  if (arity != 0 && given.size() != arity) {
    throw py::type_error("the operation takes " + std::to_string(arity) +
                         (arity == 1 ? " word" : " words") + " per item, given " +
                         std::to_string(given.size()) + " sequences");
  }
  Arguments noArguments;
  if (arity == 0 && given.size() > noArguments.size()) {
    throw py::type_error("a definition takes at most six arguments, not " +
                         std::to_string(given.size()));
  }
  std::optional<WordType> fixed;
  Word definition;
  if (work.kind == BatchWork::Kind::Definition) {
    fixed = TypeOf(work.definition, "definition");
    definition = ToWord(work.definition, *fixed);
  }
  TypeRule rule(fixed);
  std::vector<Column> columns;
  std::vector<SlotError> unread;
  const std::size_t count = ReadColumns(given, rule, columns, unread);
  std::vector<Word> results(count);

  std::vector<SlotError> errors;
  switch (work.kind) {
    case BatchWork::Kind::Unary:
      errors = Run(count, std::move(unread), options, [&](std::size_t i) {
        results[i] =
            FinishResult(ApplyUnary(InFullNotation(columns[0].At(i), s), work.unary, s.word), s);
      });
      break;
    case BatchWork::Kind::Binary:
      errors = Run(count, std::move(unread), options, [&](std::size_t i) {
        results[i] =
            FinishResult(ApplyBinary(InFullNotation(columns[0].At(i), s),
                                     InFullNotation(columns[1].At(i), s), work.binary, s.word),
                         s);
      });
      break;
    case BatchWork::Kind::Definition:
      errors = Run(count, std::move(unread), options, [&](std::size_t i) {
        Arguments arguments;
        for (std::size_t c = 0; c < columns.size(); ++c) arguments[c] = columns[c].At(i);
        results[i] = EvaluateDefinition(definition, arguments, s).result;
      });
      break;
  }
  return Output(results, errors, rule.Type(), OutputKind(columns));
}

py::dict BatchMeasures(py::handle words, const WordSettings& s,
                       const BatchOptionsFromPython& options) {
  py::module_ numpy = py::module_::import("numpy");
  TypeRule rule(std::nullopt);
  std::vector<Column> columns;
  std::vector<SlotError> unread;
  const py::tuple given = py::make_tuple(words);
  const std::size_t count = ReadColumns(given, rule, columns, unread);
  std::vector<MeasureValues> values(count);
  const std::vector<SlotError> errors = Run(count, std::move(unread), options, [&](std::size_t i) {
    values[i] = ComputeMeasures(columns[0].At(i), s);
  });

  const WordType type = rule.Type();
  const auto n = static_cast<py::ssize_t>(count);
  std::array<py::array_t<std::int64_t>, 5> numbers{
      py::array_t<std::int64_t>(n), py::array_t<std::int64_t>(n), py::array_t<std::int64_t>(n),
      py::array_t<std::int64_t>(n), py::array_t<std::int64_t>(n)};
  std::array<std::int64_t*, 5> out{};
  for (std::size_t k = 0; k < numbers.size(); ++k) out[k] = numbers[k].mutable_data();
  py::list endClass(count), v(count);
  for (std::size_t i = 0; i < count; ++i) {
    const MeasureValues& m = values[i];
    out[0][i] = m.halfMinus;
    out[1][i] = m.halfPlus;
    out[2][i] = m.alternatingSum;
    out[3][i] = m.endSpan;
    out[4][i] = m.expandedLength;
    // A failed word's slots hold None and zeros; its error is in the column "error".
    const bool failed = m.endClass.empty();
    PyList_SET_ITEM(endClass.ptr(), static_cast<Py_ssize_t>(i),
                    (failed ? py::none() : FromWord(m.endClass, type)).release().ptr());
    PyList_SET_ITEM(v.ptr(), static_cast<Py_ssize_t>(i),
                    (m.v ? FromWord(*m.v, type) : py::none()).release().ptr());
  }
  const auto objects = [&](const py::list& list) {
    py::object array = numpy.attr("empty")(count, py::arg("dtype") = "O");
    array[py::slice(0, n, 1)] = list;
    return array;
  };
  py::dict table;
  table["half_minus"] = numbers[0];
  table["half_plus"] = numbers[1];
  table["alternating_sum"] = numbers[2];
  table["end_span"] = numbers[3];
  table["end_class"] = objects(endClass);
  table["expanded_length"] = numbers[4];
  table["v"] = objects(v);
  if (options.returnErrors) {
    py::list errorColumn(count);
    for (std::size_t i = 0; i < count; ++i) {
      PyList_SET_ITEM(errorColumn.ptr(), static_cast<Py_ssize_t>(i), py::none().release().ptr());
    }
    for (const SlotError& e : errors) errorColumn[e.index] = e.error;
    table["error"] = objects(errorColumn);
  }
  return table;
}

}  // namespace trel::python
