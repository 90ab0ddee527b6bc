#include "python/batch_calls.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/operations.h"
#include "engine/thread_budget.h"
#include "functions/batch.h"
#include "functions/compiled_definition.h"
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

// What the workers' views of the words point into, kept for as long as the call runs: the
// sequences and arrays the words came in, and the words that had to be converted. Another
// Python thread may change a list while the GIL is released, so a list's words are held by a
// copy of it, which nobody else sees.
struct WordStore {
  std::vector<py::object> holders;
  std::deque<Word> converted;  // a deque: its words stay where they are as it grows
  // Letters the workers write before anyone reads them, so never cleared first.
  std::vector<std::unique_ptr<char[]>> letters;
};

// An item of a bytes_ array without the zero bytes that pad it, as numpy reads it; found eight
// bytes at a time.
std::string_view FixedWidthItem(const char* item, std::size_t width) {
  std::size_t length = width;
  for (; length >= 8; length -= 8) {
    std::uint64_t last8;
    std::memcpy(&last8, item + length - 8, 8);
    if (last8 != 0) {
      // The byte at the highest address is the most significant one.
      const std::size_t zeros = static_cast<std::size_t>(std::countl_zero(last8)) / 8;
      return {item, length - (std::endian::native == std::endian::little
                                  ? zeros
                                  : static_cast<std::size_t>(std::countr_zero(last8)) / 8)};
    }
  }
  while (length > 0 && item[length - 1] == '\0') --length;
  return {item, length};
}

// The words of one operand: views of the bytes of Python's own objects where those hold the
// word as it is (bytes, ASCII str, a bytes_ array), else of a converted copy.
struct Column {
  std::vector<std::string_view> words;  // one word when broadcast
  bool broadcast = false;
  char numpyKind = 0;  // 0 for no numpy array, else its dtype's kind: 'O', 'S' or 'U'
  // A bytes_ array's words are found by the workers themselves, item by item, in its data; so
  // are a str_ array's, once narrowed into such data.
  const char* fixed = nullptr;
  std::size_t width = 0;
  // The letters an item of a bytes_ or str_ array holds at most.
  std::size_t letters = 0;
  std::size_t count = 0;
  // So are the words of a sequence of plain ASCII str, or of plain bytes, in the objects, which
  // nobody can change and the call holds: their letters lie in them as the engine reads them.
  PyObject* const* objects = nullptr;
  WordType objectType = WordType::Str;

  std::size_t Count() const {
    return fixed != nullptr || objects != nullptr ? count : words.size();
  }
  std::string_view At(std::size_t i) const {
    if (objects != nullptr) {
      PyObject* const o = objects[i];
      if (objectType == WordType::Str) {
        return {static_cast<const char*>(PyUnicode_DATA(o)),
                static_cast<std::size_t>(PyUnicode_GET_LENGTH(o))};
      }
      return {PyBytes_AS_STRING(o), static_cast<std::size_t>(PyBytes_GET_SIZE(o))};
    }
    if (fixed != nullptr) return FixedWidthItem(fixed + i * width, width);
    return broadcast ? words.front() : words[i];
  }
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
  bool Fits(WordType type) const { return !type_ || *type_ == type; }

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

// The room of the buffer each run computes its words in. Handing a buffer with room of its own
// to an operation and back moves no letters, where a short word held in the string itself would
// be copied at every step.
constexpr std::size_t kBufferRoom = 64;

// How many objects ahead of the one read their memory is asked for.
constexpr std::size_t kLookAhead = 16;

// RunBatch's look at Ctrl+C, from the calling thread with the GIL released: Python's handler
// raises KeyboardInterrupt here, which stops the workers.
bool NoCtrlC() {
  const py::gil_scoped_acquire gil;
  // Python runs its signal handlers on the main thread only; elsewhere this does nothing, and
  // the caller's thread stops its batch by other means.
  if (PyErr_CheckSignals() != 0) throw py::error_already_set();
  return true;
}

// The bytes of one word of the given type, viewed where they are or converted into `store`.
std::string_view WordBytes(PyObject* item, WordType type, WordStore& store) {
  if (type == WordType::Bytes) {
    return {PyBytes_AS_STRING(item), static_cast<std::size_t>(PyBytes_GET_SIZE(item))};
  }
  if (PyUnicode_IS_ASCII(item)) {
    return {static_cast<const char*>(PyUnicode_DATA(item)),
            static_cast<std::size_t>(PyUnicode_GET_LENGTH(item))};
  }
  return store.converted.emplace_back(ToWord(item, WordType::Str));
}

// The bytes of one word of a sequence; a word that cannot be read becomes a slot error and an
// empty view.
std::string_view ReadWord(PyObject* item, std::size_t index, TypeRule& rule, WordStore& store,
                          std::vector<SlotError>& errors) {
  try {
    return WordBytes(item, rule.Check(item), store);
  } catch (py::builtin_exception& e) {
    e.set_error();
    errors.push_back({index, ErrorHere(index)});
  } catch (py::error_already_set& e) {
    e.restore();
    errors.push_back({index, ErrorHere(index)});
  }
  return {};
}

// The letters of an item of a str_ array, without the zeros that pad it.
std::size_t ItemLength(const std::uint32_t* item, std::size_t chars) {
  while (chars > 0 && item[chars - 1] == 0) --chars;
  return chars;
}

// Writes an item of a str_ array at `to` in code page 1250, padding included, as a bytes_ array
// holds it; returns whether the code page has every character. ASCII needs no table: the whole
// item is narrowed at once, and only an item with a letter beyond it is read again letter by
// letter.
bool NarrowItem(const std::uint32_t* item, std::size_t chars, char* to) {
  std::uint32_t letters = 0;
  for (std::size_t k = 0; k < chars; ++k) {
    letters |= item[k];
    to[k] = static_cast<char>(item[k]);
  }
  if (letters < 0x80) return true;
  for (std::size_t k = 0; k < chars; ++k) {
    if (item[k] < 0x80) continue;
    const std::optional<unsigned char> byte = Cp1250Byte(item[k]);
    if (!byte) return false;
    to[k] = static_cast<char>(*byte);
  }
  return true;
}

void ReadFixedWidth(const py::array& array, char kind, TypeRule& rule, Column& column,
                    WordStore& store, std::vector<SlotError>& errors, unsigned workers) {
  const py::array flat = py::module_::import("numpy").attr("ascontiguousarray")(array);
  store.holders.push_back(flat);
  const auto count = static_cast<std::size_t>(flat.size());
  const auto width = static_cast<std::size_t>(flat.itemsize());
  const char* data = static_cast<const char*>(flat.data());
  column.letters = kind == 'S' ? width : width / 4;
  if (kind == 'S') {
    const py::bytes sample("");
    rule.Check(sample);
    column.fixed = data;
    column.width = width;
    column.count = count;
    return;
  }
  rule.Check(py::str(""));
  const std::size_t chars = width / 4;
  const auto item = [&](std::size_t i) {
    return reinterpret_cast<const std::uint32_t*>(data + i * width);
  };
  // The words in code page 1250, narrowed by the workers into a buffer laid out as a bytes_
  // array of the same width, which the workers then read as such. A word with a character the
  // code page lacks is left to this thread, which makes its error as for any other word.
  char* const converted =
      store.letters.emplace_back(std::make_unique_for_overwrite<char[]>(count * chars)).get();
  const std::size_t run = BatchRunLength(count, workers);
  std::vector<std::vector<std::size_t>> unconverted((count + run - 1) / run);
  {
    BatchOptions convert;
    convert.workers = workers;
    const py::gil_scoped_release release;
    RunBatch(
        unconverted.size(), convert,
        [&](std::size_t r) {
          for (std::size_t i = r * run; i < std::min(count, (r + 1) * run); ++i) {
            if (!NarrowItem(item(i), chars, converted + i * chars)) unconverted[r].push_back(i);
          }
        },
        NoCtrlC);
  }
  for (const std::vector<std::size_t>& indices : unconverted) {
    for (const std::size_t i : indices) {
      const auto text = py::reinterpret_steal<py::object>(PyUnicode_FromKindAndData(
          PyUnicode_4BYTE_KIND, item(i), static_cast<Py_ssize_t>(ItemLength(item(i), chars))));
      if (!text) throw py::error_already_set();
      // By the same table, so it fails as the narrowing did; the item is not computed.
      ReadWord(text.ptr(), i, rule, store, errors);
    }
  }
  column.fixed = converted;
  column.width = chars;
  column.count = count;
}

Column ReadColumn(py::handle given, TypeRule& rule, WordStore& store,
                  std::vector<SlotError>& errors, unsigned workers) {
  Column column;
  if (PyUnicode_Check(given.ptr()) || PyBytes_Check(given.ptr())) {
    column.broadcast = true;
    store.holders.push_back(py::reinterpret_borrow<py::object>(given));
    column.words.push_back(WordBytes(given.ptr(), rule.Check(given), store));
    return column;
  }
  py::object items = py::reinterpret_borrow<py::object>(given);
  bool ours = false;  // a list nobody else holds
  if (IsNumpyArray(given)) {
    const auto array = py::reinterpret_borrow<py::array>(given);
    if (array.ndim() != 1) {
      throw py::value_error("a numpy array of words must have one dimension, not " +
                            std::to_string(array.ndim()));
    }
    column.numpyKind = array.dtype().kind();
    if (column.numpyKind == 'S' || column.numpyKind == 'U') {
      ReadFixedWidth(array, column.numpyKind, rule, column, store, errors, workers);
      return column;
    }
    if (column.numpyKind != 'O') {
      throw py::type_error("a numpy array of words must hold objects, bytes_ or str_, not " +
                           std::string(py::str(array.dtype())));
    }
    items = array.attr("tolist")();
    ours = true;
  }
  // Most sequences hold ASCII str only, or bytes only: then one look at each says so, and the
  // workers read the words, rather than this thread one by one.
  bool allAscii = true, allBytes = true;
  const auto look = [&](PyObject* const* item, std::size_t i, std::size_t count) {
    // The objects lie wherever Python put them: their headers are asked for well before use.
    if (i + kLookAhead < count) __builtin_prefetch(item[i + kLookAhead]);
    allAscii = allAscii && PyUnicode_CheckExact(item[i]) && PyUnicode_IS_ASCII(item[i]);
    allBytes = allBytes && PyBytes_CheckExact(item[i]);
  };
  PyObject* held = nullptr;
  if (PyList_Check(items.ptr()) && !ours) {
    // The copy is taken in the same pass as the look, so that each object is fetched once.
    const Py_ssize_t n = PyList_GET_SIZE(items.ptr());
    held = PyTuple_New(n);
    if (held == nullptr) throw py::error_already_set();
    PyObject* const* from = PySequence_Fast_ITEMS(items.ptr());
    for (Py_ssize_t i = 0; i < n; ++i) {
      look(from, static_cast<std::size_t>(i), static_cast<std::size_t>(n));
      Py_INCREF(from[i]);
      PyTuple_SET_ITEM(held, i, from[i]);
    }
  } else {
    held = PySequence_Fast(items.ptr(), "the words must be iterable");
    if (held == nullptr) throw py::error_already_set();
    const auto n = static_cast<std::size_t>(PySequence_Fast_GET_SIZE(held));
    for (std::size_t i = 0; i < n && (allAscii || allBytes); ++i) {
      look(PySequence_Fast_ITEMS(held), i, n);
    }
  }
  store.holders.push_back(py::reinterpret_steal<py::object>(held));
  const auto count = static_cast<std::size_t>(PySequence_Fast_GET_SIZE(held));
  PyObject** item = PySequence_Fast_ITEMS(held);
  const WordType plain = allAscii ? WordType::Str : WordType::Bytes;
  if (count > 0 && (allAscii || allBytes) && rule.Fits(plain)) {
    rule.Check(item[0]);
    column.objects = item;
    column.objectType = plain;
    column.count = count;
    return column;
  }
  column.words.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    column.words[i] = ReadWord(item[i], i, rule, store, errors);
  }
  return column;
}

// The columns, checked to be of one length; returns that length.
std::size_t ReadColumns(const py::tuple& given, TypeRule& rule, WordStore& store,
                        std::vector<Column>& columns, std::vector<SlotError>& errors,
                        unsigned workers) {
  std::optional<std::size_t> count;
  for (py::handle g : given) {
    columns.push_back(ReadColumn(g, rule, store, errors, workers));
    const Column& c = columns.back();
    if (c.broadcast) continue;
    if (count && *count != c.Count()) {
      throw py::value_error("the sequences of words have different lengths: " +
                            std::to_string(*count) + " and " + std::to_string(c.Count()));
    }
    count = c.Count();
  }
  if (!count) throw py::type_error("give the words as a sequence (one str or bytes is one word)");
  std::sort(errors.begin(), errors.end(),
            [](const SlotError& a, const SlotError& b) { return a.index < b.index; });
  return *count;
}

// The workers fixed once, so that the runs the results are kept in are those RunBatch hands out,
// even if the thread budget changes meanwhile.
BatchOptionsFromPython Resolved(BatchOptionsFromPython options) {
  if (options.workers == 0) options.workers = ThreadBudget();
  return options;
}

char OutputKind(const std::vector<Column>& columns) {
  for (const Column& c : columns) {
    if (!c.broadcast) return c.numpyKind;
  }
  return 0;
}

std::size_t WidestItem(const std::vector<Column>& columns) {
  std::size_t widest = 0;
  for (const Column& c : columns) widest = std::max(widest, c.letters);
  return widest;
}

// What the workers of one run of items leave for the calling thread: slot k holds item
// begin + k. A failed item's slot holds T(), and so do missing slots at the end.
template <typename T>
class RunSlots {
 public:
  RunSlots(std::size_t count, const BatchOptionsFromPython& options)
      : length_(BatchRunLength(count, options.workers)), runs_((count + length_ - 1) / length_) {}

  // On the worker that computes item i, which is the only one to touch its run until the run
  // is delivered.
  void Put(std::size_t i, T value) {
    std::vector<T>& run = runs_[i / length_].slots;
    if (run.empty()) run.reserve(length_);
    run.resize(i % length_, T());
    run.push_back(std::move(value));
  }
  const T& At(std::size_t i) const {
    const std::vector<T>& run = runs_[i / length_].slots;
    return i % length_ < run.size() ? run[i % length_] : empty_;
  }
  std::size_t RunLength() const { return length_; }
  std::size_t Runs() const { return runs_.size(); }
  const std::vector<T>& Run(std::size_t r) const { return runs_[r].slots; }
  // Frees the run of item i once the calling thread has taken it over.
  void Release(std::size_t i) { std::vector<T>().swap(runs_[i / length_].slots); }

 private:
  // A cache line each: the workers fill neighbouring runs at once, and a vector's ends change
  // with every slot.
  struct alignas(64) Slots {
    std::vector<T> slots;
  };
  std::size_t length_;
  std::vector<Slots> runs_;
  T empty_{};
};

// The result words of the runs, each run's side by side in one buffer of its own, so that a
// million short words make no allocation each: slot k of run r holds item r * RunLength() + k,
// and a failed item's slot, like the missing slots at the end, holds the empty word.
class WordRuns {
 public:
  WordRuns(std::size_t count, const BatchOptionsFromPython& options)
      : length_(BatchRunLength(count, options.workers)),
        shift_(std::countr_zero(length_)),
        runs_((count + length_ - 1) / length_) {}

  // On the worker that computes item i, which is the only one to touch its run until the run
  // is delivered.
  void Put(std::size_t i, std::string_view word) {
    Run& run = runs_[i >> shift_];
    if (run.ends.empty()) {
      run.ends.reserve(length_);
      run.letters.reserve(length_ * kLettersPerWord);
    }
    // Failed items before this one in the run hold the empty word.
    const std::size_t k = i & (length_ - 1);
    if (run.ends.size() != k) run.ends.resize(k, run.letters.size());
    run.letters.append(word);
    run.ends.push_back(run.letters.size());
  }
  std::string_view At(std::size_t i) const {
    const Run& run = runs_[i >> shift_];
    const std::size_t k = i & (length_ - 1);
    if (k >= run.ends.size()) return {};
    const std::size_t begin = k == 0 ? 0 : run.ends[k - 1];
    return std::string_view(run.letters).substr(begin, run.ends[k] - begin);
  }
  // The run's buffer for computing item i in, on its worker as Put.
  Word& Buffer(std::size_t i) {
    Word& buffer = runs_[i >> shift_].buffer;
    if (buffer.capacity() < kBufferRoom) buffer.reserve(kBufferRoom);
    return buffer;
  }
  std::size_t RunLength() const { return length_; }
  std::size_t Runs() const { return runs_.size(); }
  std::size_t RunOf(std::size_t i) const { return i >> shift_; }
  // Calls fn(word) for the slots of run r that were filled, in order.
  template <typename Fn>
  void ForEachIn(std::size_t r, Fn fn) const {
    const Run& run = runs_[r];
    std::size_t begin = 0;
    for (const std::size_t end : run.ends) {
      fn(std::string_view(run.letters).substr(begin, end - begin));
      begin = end;
    }
  }
  // Frees the run of item i once the calling thread has taken it over.
  void Release(std::size_t i) { runs_[i >> shift_] = Run(); }

 private:
  // A cache line each, as RunSlots.
  struct alignas(64) Run {
    std::string letters;
    std::vector<std::size_t> ends;
    Word buffer;
  };
  // Room for a run of short words at the start, so that their letters are not moved as it grows.
  static constexpr std::size_t kLettersPerWord = 16;
  std::size_t length_;
  int shift_;  // length_ is 1 << shift_
  std::vector<Run> runs_;
};

// The errors of a call's slots, from reading and from computing, as Python objects.
class SlotErrors {
 public:
  explicit SlotErrors(std::vector<SlotError> unread) : unread_(std::move(unread)) {}
  const std::vector<SlotError>& Unread() const { return unread_; }
  // The error object of slot i, or nothing; `computed` holds the computing errors of i's
  // items or more, in index order.
  py::object At(std::size_t i, std::span<const BatchError> computed) const {
    const auto u = std::lower_bound(unread_.begin(), unread_.end(), i,
                                    [](const SlotError& e, std::size_t k) { return e.index < k; });
    if (u != unread_.end() && u->index == i) return u->error;
    const auto c = std::lower_bound(computed.begin(), computed.end(), i,
                                    [](const BatchError& e, std::size_t k) { return e.index < k; });
    if (c != computed.end() && c->index == i) return ErrorObject(c->error, i);
    return {};
  }
  bool Any(std::span<const BatchError> computed) const {
    return !unread_.empty() || !computed.empty();
  }

 private:
  std::vector<SlotError> unread_;
};

// Runs `compute` for every slot not already failed, with the GIL released and Ctrl+C watched
// on this thread, and hands each run of computed slots to `deliver` (unless nullptr) with the
// GIL held, in input order, while the workers go on. With errors raised, the first one is raised
// here; else returns every computing error, in index order.
template <typename Compute, typename Deliver>
std::vector<BatchError> Run(std::size_t count, const std::vector<SlotError>& unread,
                            const BatchOptionsFromPython& options, Compute compute,
                            Deliver deliver) {
  if (!options.returnErrors && !unread.empty()) {
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(unread.front().error.ptr())),
                    unread.front().error.ptr());
    throw py::error_already_set();
  }
  std::vector<bool> skip(unread.empty() ? 0 : count, false);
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
          if (skip.empty() || !skip[i]) compute(i);
        },
        NoCtrlC,
        [&]() -> BatchDeliver {
          if constexpr (std::is_null_pointer_v<Deliver>) {
            return {};
          } else {
            return [&](std::size_t begin, std::size_t end, std::span<const BatchError> errors) {
              const py::gil_scoped_acquire gil;
              deliver(begin, end, errors);
            };
          }
        }());
  }
  if (!options.returnErrors && !failed.empty()) RaiseAt(failed.front().error, failed.front().index);
  return failed;
}

// The results of a call over bytes_ or str_ arrays, written by the workers straight into a
// numpy array as wide as the widest word given, while each result is at hand: a result wider
// than that waits aside until the end, when the array is made as wide as the widest result.
// A million short words are then written once, and not kept a second time meanwhile.
class FixedWidthResults {
 public:
  // With the GIL held.
  FixedWidthResults(std::size_t count, std::size_t width, WordType type,
                    const BatchOptionsFromPython& options)
      : count_(count),
        width_(std::max<std::size_t>(1, width)),
        type_(type),
        options_(options),
        length_(BatchRunLength(count, options.workers)),
        shift_(std::countr_zero(length_)),
        runs_((count + length_ - 1) / length_),
        array_(Zeros(count, width_)),
        data_(static_cast<char*>(array_.mutable_data())),
        itemsize_(static_cast<std::size_t>(array_.itemsize())) {}

  // On the worker that computes item i, which is the only one to touch its run until the call
  // ends.
  Word& Buffer(std::size_t i) {
    Word& buffer = runs_[i >> shift_].buffer;
    if (buffer.capacity() < kBufferRoom) buffer.reserve(kBufferRoom);
    return buffer;
  }
  void Put(std::size_t i, std::string_view word) {
    Run& run = runs_[i >> shift_];
    run.widest = std::max(run.widest, word.size());
    if (word.size() <= width_) {
      Write(data_ + i * itemsize_, word);
    } else {
      run.wider.emplace_back(i, Word(word));
    }
  }

  // The array, with the GIL held once the workers have ended.
  py::object Array() {
    std::size_t widest = 1;
    bool wider = false;
    for (const Run& run : runs_) {
      widest = std::max(widest, run.widest);
      wider = wider || !run.wider.empty();
    }
    if (widest == width_) return array_;
    if (!wider) return array_.attr("astype")(DType(widest));
    py::array out = Zeros(count_, widest);
    char* data = static_cast<char*>(out.mutable_data());
    const auto itemsize = static_cast<std::size_t>(out.itemsize());
    BatchOptions copy;
    copy.workers = options_.workers;
    const py::gil_scoped_release release;
    RunBatch(runs_.size(), copy, [&](std::size_t r) {
      const std::size_t begin = r * length_;
      const std::size_t end = std::min(count_, begin + length_);
      for (std::size_t i = begin; i < end; ++i) {
        std::memcpy(data + i * itemsize, data_ + i * itemsize_, itemsize_);
      }
      for (const auto& [i, word] : runs_[r].wider) Write(data + i * itemsize, word);
    });
    return out;
  }

  // The result of item i as a Python object, with the GIL held once the workers have ended. As
  // numpy reads an item, its trailing zero letters are not part of it.
  py::object At(std::size_t i) const {
    for (const auto& [k, word] : runs_[i >> shift_].wider) {
      if (k == i) return FromWord(word, type_);
    }
    const char* item = data_ + i * itemsize_;
    if (type_ == WordType::Bytes) return FromWord(FixedWidthItem(item, width_), type_);
    const auto* letters = reinterpret_cast<const std::uint32_t*>(item);
    const std::size_t n = ItemLength(letters, width_);
    PyObject* text =
        PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, letters, static_cast<Py_ssize_t>(n));
    if (text == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(text);
  }

 private:
  struct alignas(64) Run {
    std::size_t widest = 0;
    std::vector<std::pair<std::size_t, Word>> wider;  // in index order: one worker, in turn
    Word buffer;
  };

  std::string DType(std::size_t width) const {
    return (type_ == WordType::Bytes ? "S" : "U") + std::to_string(width);
  }
  py::array Zeros(std::size_t count, std::size_t width) const {
    return py::module_::import("numpy").attr("zeros")(count, DType(width));
  }
  // Into an item of the array, which is zero beyond the word.
  void Write(char* item, std::string_view w) const {
    if (type_ == WordType::Bytes) {
      std::memcpy(item, w.data(), w.size());
      return;
    }
    auto* letters = reinterpret_cast<std::uint32_t*>(item);
    for (std::size_t k = 0; k < w.size(); ++k) {
      const auto byte = static_cast<unsigned char>(w[k]);
      letters[k] = byte < 0x80 ? byte : Cp1250Character(byte);  // ASCII needs no table
    }
  }

  std::size_t count_;
  std::size_t width_;
  WordType type_;
  BatchOptionsFromPython options_;
  std::size_t length_;
  int shift_;  // length_ is 1 << shift_
  std::vector<Run> runs_;
  py::array array_;
  char* data_;
  std::size_t itemsize_;
};

py::object ObjectArray(const py::list& items) {
  const auto n = static_cast<py::ssize_t>(items.size());
  py::object array = py::module_::import("numpy").attr("empty")(n, py::arg("dtype") = "O");
  array[py::slice(0, n, 1)] = items;
  return array;
}

// Computes `result(i, buffer)` for every item and gives the results in the form the words came
// in: `width` is the widest item of the arrays given, if any. `buffer` is the run's own, kept
// from item to item, which result may fill and return.
template <typename Result>
py::object ComputeWords(std::size_t count, std::vector<SlotError> unread, WordType type, char kind,
                        std::size_t width, const BatchOptionsFromPython& options, Result result) {
  if (kind == 'S' || kind == 'U') {
    FixedWidthResults results(count, width, type, options);
    const std::vector<BatchError> failed = Run(
        count, unread, options,
        [&](std::size_t i) { results.Put(i, result(i, results.Buffer(i))); }, nullptr);
    const SlotErrors errors(std::move(unread));
    if (!errors.Any(failed)) return results.Array();
    // An error cannot stand in a fixed-width array: with errors kept, the array holds objects.
    py::list out(count);
    for (std::size_t i = 0; i < count; ++i) {
      py::object error = errors.At(i, failed);
      PyList_SET_ITEM(out.ptr(), static_cast<Py_ssize_t>(i),
                      (error ? error : results.At(i)).release().ptr());
    }
    return ObjectArray(out);
  }
  WordRuns results(count, options);
  const auto compute = [&](std::size_t i) { results.Put(i, result(i, results.Buffer(i))); };
  // Python objects are made on this thread from each run as it comes, while the workers compute
  // later runs.
  py::list out(count);
  const SlotErrors errors(std::move(unread));
  Run(count, errors.Unread(), options, compute,
      [&](std::size_t begin, std::size_t end, std::span<const BatchError> failed) {
        if (!errors.Any(failed)) {
          std::size_t i = begin;
          results.ForEachIn(results.RunOf(begin), [&](std::string_view word) {
            PyList_SET_ITEM(out.ptr(), static_cast<Py_ssize_t>(i++),
                            FromWord(word, type).release().ptr());
          });
          for (; i < end; ++i) {
            PyList_SET_ITEM(out.ptr(), static_cast<Py_ssize_t>(i),
                            FromWord({}, type).release().ptr());
          }
        } else {
          for (std::size_t i = begin; i < end; ++i) {
            py::object error = errors.At(i, failed);
            PyList_SET_ITEM(out.ptr(), static_cast<Py_ssize_t>(i),
                            (error ? error : FromWord(results.At(i), type)).release().ptr());
          }
        }
        results.Release(begin);
      });
  if (kind == 'O') return ObjectArray(out);
  return out;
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
                     const BatchOptionsFromPython& asked) {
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
  const BatchOptionsFromPython options = Resolved(asked);
  std::optional<WordType> fixed;
  Word definition;
  if (work.kind == BatchWork::Kind::Definition) {
    fixed = TypeOf(work.definition, "definition");
    definition = ToWord(work.definition, *fixed);
  }
  TypeRule rule(fixed);
  WordStore store;
  std::vector<Column> columns;
  std::vector<SlotError> unread;
  const std::size_t count = ReadColumns(given, rule, store, columns, unread, options.workers);
  const auto finish = [&](auto result) {
    return ComputeWords(count, std::move(unread), rule.Type(), OutputKind(columns),
                        WidestItem(columns), options, result);
  };
  // An operation's words are trimmed as a definition's call trims its arguments, and as the
  // single calls trim them, so that trel.e(w) and trel.batch(trel.e, [w]) agree.
  switch (work.kind) {
    case BatchWork::Kind::Unary:
      return finish([&](std::size_t i, Word& w) -> const Word& {
        InFullNotation(TrimmedArgument(columns[0].At(i)), s, w);
        ApplyUnaryInPlace(w, work.unary, s.word);
        FinishResultInPlace(w, s);
        return w;
      });
    case BatchWork::Kind::Binary:
      return finish([&](std::size_t i, Word& w) -> const Word& {
        w = ApplyBinary(InFullNotation(TrimmedArgument(columns[0].At(i)), s),
                        InFullNotation(TrimmedArgument(columns[1].At(i)), s), work.binary, s.word);
        FinishResultInPlace(w, s);
        return w;
      });
    case BatchWork::Kind::Definition: break;
  }
  const std::optional<CompiledDefinition> compiled = CompiledDefinition::Compile(definition);
  return finish([&](std::size_t i, Word&) {
    // One set of arguments per worker: their buffers serve every item it computes.
    thread_local Arguments arguments;
    for (std::size_t c = 0; c < arguments.size(); ++c) {
      if (c < columns.size()) {
        arguments[c].assign(columns[c].At(i));
      } else {
        arguments[c].clear();
      }
    }
    if (compiled) {
      if (std::optional<Word> r = compiled->Evaluate(arguments, s)) return std::move(*r);
    }
    return EvaluateDefinition(definition, arguments, s).result;
  });
}

py::dict BatchMeasures(py::handle words, const WordSettings& s,
                       const BatchOptionsFromPython& asked) {
  const BatchOptionsFromPython options = Resolved(asked);
  py::module_ numpy = py::module_::import("numpy");
  TypeRule rule(std::nullopt);
  WordStore store;
  std::vector<Column> columns;
  std::vector<SlotError> unread;
  const py::tuple given = py::make_tuple(words);
  const std::size_t count = ReadColumns(given, rule, store, columns, unread, options.workers);
  const WordType type = rule.Type();
  const auto n = static_cast<py::ssize_t>(count);
  std::array<py::array_t<std::int64_t>, 5> numbers{
      py::array_t<std::int64_t>(n), py::array_t<std::int64_t>(n), py::array_t<std::int64_t>(n),
      py::array_t<std::int64_t>(n), py::array_t<std::int64_t>(n)};
  std::array<std::int64_t*, 5> out{};
  for (std::size_t k = 0; k < numbers.size(); ++k) out[k] = numbers[k].mutable_data();
  py::list endClass(count), v(count), errorColumn(options.returnErrors ? count : 0);
  const SlotErrors errors(std::move(unread));
  RunSlots<MeasureValues> values(count, options);
  // An end class is one of a few short words: each is made once and shared by its rows.
  std::vector<std::pair<Word, py::object>> endClasses;
  const auto endClassOf = [&](const Word& w) {
    for (const auto& [text, object] : endClasses) {
      if (text == w) return object;
    }
    py::object object = FromWord(w, type);
    if (endClasses.size() < 16) endClasses.emplace_back(w, object);
    return object;
  };
  Run(
      count, errors.Unread(), options,
      [&](std::size_t i) { values.Put(i, ComputeMeasures(columns[0].At(i), s)); },
      [&](std::size_t begin, std::size_t end, std::span<const BatchError> failed) {
        for (std::size_t i = begin; i < end; ++i) {
          const MeasureValues& m = values.At(i);
          out[0][i] = m.halfMinus;
          out[1][i] = m.halfPlus;
          out[2][i] = m.alternatingSum;
          out[3][i] = m.endSpan;
          out[4][i] = m.expandedLength;
          // A failed word's slots hold None and zeros; its error is in the column "error".
          const bool ok = !m.endClass.empty();
          PyList_SET_ITEM(endClass.ptr(), static_cast<Py_ssize_t>(i),
                          (ok ? endClassOf(m.endClass) : py::none()).release().ptr());
          PyList_SET_ITEM(v.ptr(), static_cast<Py_ssize_t>(i),
                          (m.v ? FromWord(*m.v, type) : py::none()).release().ptr());
          if (options.returnErrors) {
            py::object error = errors.At(i, failed);
            PyList_SET_ITEM(errorColumn.ptr(), static_cast<Py_ssize_t>(i),
                            (error ? error : py::none()).release().ptr());
          }
        }
        values.Release(begin);
      });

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
  if (options.returnErrors) table["error"] = objects(errorColumn);
  return table;
}

}  // namespace trel::python
