// The Python module: the engine, the evaluator and the user functions' library as Python calls.
// A thin binding: every result is what trelc and the window compute, through the same calls.
#include <pybind11/numpy.h>
#include <pybind11/operators.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/binary.h"
#include "engine/measures.h"
#include "engine/operations.h"
#include "engine/thread_budget.h"
#include "engine/unary.h"
#include "engine/word.h"
#include "engine/word_shape.h"
#include "functions/compiled_definition.h"
#include "functions/cp1250.h"
#include "functions/definition_check.h"
#include "functions/evaluator.h"
#include "functions/library.h"
#include "functions/word_enumeration.h"
#include "python/batch_calls.h"
#include "python/errors.h"
#include "python/python_job.h"
#include "python/words.h"

namespace trel::python {
namespace {

// The settings a computation reads: the alphabet, compact notation and automatic shortening.
// Immutable, so that one value may be shared by threads and used as a dict key.
class Settings {
 public:
  // Keeps EvalSettings' own defaults; EvalOf shares one such value for every call given None.
  Settings() = default;
  Settings(py::handle alfa, py::handle omega, bool aa, bool skrati) {
    // Each bound passes through Bound before it is stored, so a Settings never holds an alfa or
    // omega longer than one letter.
    eval_.word.alfa = Bound(alfa, "alfa");
    eval_.word.omega = Bound(omega, "omega");
    eval_.word.aa = aa;
    eval_.skrati = skrati;
  }

  const EvalSettings& Eval() const { return eval_; }
  py::object Alfa() const { return FromWord(eval_.word.alfa, WordType::Str); }
  py::object Omega() const { return FromWord(eval_.word.omega, WordType::Str); }
  bool Aa() const { return eval_.word.aa; }
  bool Skrati() const { return eval_.skrati; }

  // All four fields are compared; __hash__ hashes the same four, so settings that compare equal
  // also hash equally.
  bool operator==(const Settings& o) const {
    return eval_.word.alfa == o.eval_.word.alfa && eval_.word.omega == o.eval_.word.omega &&
           eval_.word.aa == o.eval_.word.aa && eval_.skrati == o.eval_.skrati;
  }

 private:
  // Like trelc: one letter, or the empty text, with which every read of that letter fails.
  static std::string Bound(py::handle text, const char* name) {
    // The text is read by its own type, so str and bytes are both accepted; for example 'ab' has
    // size 2 and is refused, while a single character passes.
    Word bound = ToWord(text, TypeOf(text, name));
    if (bound.size() > 1) {
      throw py::value_error(std::string(name) + " takes one character or the empty text");
    }
    return bound;
  }

  EvalSettings eval_;
};

// The settings argument of every call, None for the defaults. Taken as a plain handle: pybind11's
// own conversion of None to a null pointer first looks for the type in other modules, which
// costs more than the rest of a short call.
const EvalSettings& EvalOf(py::handle settings) {
  // Built on first use and then shared by every call that passes None.
  static const Settings defaults;
  if (settings.is_none()) return defaults.Eval();
  // The explicit check turns a wrong type into a plain TypeError with this message, rather than
  // pybind11's cast error.
  if (!py::isinstance<Settings>(settings)) {
    throw py::type_error("settings must be a trel.Settings or None");
  }
  // The reference points into the Settings held by the Python object, which the caller keeps alive
  // for the length of the call.
  return settings.cast<const Settings&>().Eval();
}

py::object ApplyUnaryCode(UnaryOp code, py::handle word, py::handle settings, py::object progress) {
  // The word's own type is the result's type: a str gives a str and bytes give bytes.
  const WordType type = TypeOf(word, "word");
  // Trimmed as a definition's call trims its argument, so that e(w) and evaluate("e(1)", w) agree.
  const Word w(TrimmedArgument(ToWord(word, type)));
  const EvalSettings& s = EvalOf(settings);
  // The steps run in this order: trim, expand from compact notation as `s` says, apply the
  // operation, then FinishResult; the last three run inside job.Run, which gives the result or
  // passes on the exception.
  PythonJob job(std::move(progress));
  const Word r =
      job.Run([&] { return FinishResult(ApplyUnary(InFullNotation(w, s), code, s.word), s); });
  return FromWord(r, type);
}

py::object ApplyBinaryCode(BinaryOp code, py::handle a, py::handle b, py::handle settings,
                           py::object progress) {
  // Both operands must share one type, which the result takes as well.
  const WordType type = CommonType({a, b}, "a and b");
  const Word wa(TrimmedArgument(ToWord(a, type)));
  const Word wb(TrimmedArgument(ToWord(b, type)));
  const EvalSettings& s = EvalOf(settings);
  PythonJob job(std::move(progress));
  const Word r = job.Run([&] {
    return FinishResult(ApplyBinary(InFullNotation(wa, s), InFullNotation(wb, s), code, s.word), s);
  });
  return FromWord(r, type);
}

py::object Unary(const std::string& name, py::handle word, py::handle settings,
                 py::object progress) {
  // A null result means no operation has that key; the UnknownName thrown here becomes
  // trel.UnknownNameError through the translator.
  const UnaryOperation* op = FindUnaryByName(OperationKey(name));
  if (op == nullptr) throw UnknownName("no unary operation named \"" + name + "\"");
  return ApplyUnaryCode(op->code, word, settings, std::move(progress));
}

py::object Binary(const std::string& name, py::handle a, py::handle b, py::handle settings,
                  py::object progress) {
  const BinaryOperation* op = FindBinaryByName(OperationKey(name));
  if (op == nullptr) throw UnknownName("no binary operation named \"" + name + "\"");
  return ApplyBinaryCode(op->code, a, b, settings, std::move(progress));
}

// Refuses a definition with a mistake, before anything is computed, with where and what.
void CheckBeforeRunning(std::string_view definition, std::size_t arguments) {
  // Throwing the DefinitionError itself lets the translator attach its kind, position and name.
  if (auto mistake = FindDefinitionError(definition, arguments)) throw std::move(*mistake);
}

py::object Evaluate(py::handle definition, const py::args& args, py::handle settings,
                    py::object log, py::object progress, bool strict) {
  Arguments arguments;
  // Arguments has a fixed size that caps the count, so for example a seventh argument raises
  // TypeError before anything is converted.
  if (args.size() > arguments.size()) {
    throw py::type_error("a definition takes at most six arguments, not " +
                         std::to_string(args.size()));
  }
  const WordType type = TypeOf(definition, "definition");
  // Every argument must have the definition's type; for example, evaluate('e(1)', b'ab') raises
  // TypeError.
  for (py::handle a : args) {
    if (TypeOf(a, "the arguments") != type) {
      throw py::type_error("the definition and its arguments must be all str or all bytes");
    }
  }
  const Word text = ToWord(definition, type);
  for (std::size_t n = 0; n < args.size(); ++n) arguments[n] = ToWord(args[n], type);
  // The check runs after conversion and before anything is computed, so a faulty definition fails
  // without doing any work.
  if (strict) CheckBeforeRunning(text, args.size());
  const EvalSettings& s = EvalOf(settings);
  // Without a log or progress, which follow the text evaluator's steps, a definition called
  // again and again is read once.
  const bool often = log.is_none() && progress.is_none();
  PythonJob job(std::move(progress));
  const LogSink sink = job.LogTo(log, type);
  // The sink is consulted only on the EvaluateDefinition path; EvaluateOften takes neither a log
  // nor progress.
  const Word r = job.Run([&] {
    return often ? EvaluateOften(text, arguments, s)
                 : EvaluateDefinition(text, arguments, s, sink).result;
  });
  return FromWord(r, type);
}

// An instance of a named tuple type without a call of its Python __new__, which would cost more
// than the measures of a short word.
py::object MakeTuple(py::handle type, const py::tuple& values) {
  // Calling tuple's tp_new with the named tuple class as the subtype amounts to tuple.__new__(cls,
  // values): the instance holds the values in order, and the generated __new__ with its argument
  // parsing is skipped.
  PyObject* made = PyTuple_Type.tp_new(reinterpret_cast<PyTypeObject*>(type.ptr()),
                                       py::make_tuple(values).ptr(), nullptr);
  if (made == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(made);
}

// The named tuple types live as long as the process: a reference that a static object dropped
// at exit would reach Python after it has finished.
py::handle MeasuresType() {
  static const py::handle type = [] {
    py::object t = py::module_::import("collections")
                       .attr("namedtuple")("Measures",
                                           std::vector<std::string>{
                                               "half_minus", "half_plus", "alternating_sum",
                                               "end_span", "end_class", "expanded_length", "v"},
                                           py::arg("module") = "trel");
    t.attr("__doc__") =
        "The six measures of a word, in the order of the measure panel and trelc, and its V "
        "value.\n\n"
        "The integers are exact. end_class is one of '--', 'AA', 'AC', 'CA', 'CC', 'BB'; v is "
        "the V value\n'first, half_minus, half_plus, last' of the word in full notation, or "
        "None for the empty word.\nBoth texts have the type of the word.";
    // release() gives up ownership, so the static handle keeps a reference that is never returned
    // and the class outlives interpreter shutdown.
    return t.release();
  }();
  return type;
}

py::object Measures(py::handle word, py::handle settings) {
  const WordType type = TypeOf(word, "word");
  const Word w = ToWord(word, type);
  const WordSettings& s = EvalOf(settings).word;
  MeasureValues m;
  {
    // The GIL is released only around the computation: the word is already a C++ Word, and
    // building the Python results needs the GIL again.
    py::gil_scoped_release release;
    m = ComputeMeasures(w, s);
  }
  // The values must follow the field order of MeasuresType; v becomes None when the measures hold
  // no V value, otherwise it takes the word's type like end_class.
  return MakeTuple(MeasuresType(),
                   py::make_tuple(m.halfMinus, m.halfPlus, m.alternatingSum, m.endSpan,
                                  FromWord(m.endClass, type), m.expandedLength,
                                  m.v ? FromWord(*m.v, type) : py::none()));
}

py::handle ShapeType() {
  static const py::handle type = [] {
    py::object t =
        py::module_::import("collections")
            .attr("namedtuple")(
                "Shape", std::vector<std::string>{"letters", "values", "windows", "pairs", "sums"},
                py::arg("module") = "trel");
    t.attr("__doc__") =
        "What the word picture draws, for the word in full notation (numpy arrays).\n\n"
        "letters: the word in full notation (the type of the word).\n"
        "values:  int16, the value of every letter (its byte read as signed).\n"
        "windows: int64, the index of the first letter of every removable window, from the "
        "left.\n"
        "pairs:   int64 of shape (n, 2), the pairs (i, j) of equal letters that the reversals "
        "compare\n         first, ascending in i; the first row is the one reversed first.\n"
        "sums:    int64, the alternating sum of letters 0..k for every k.\n"
        "Indices count from 0, as numpy does; the program counts positions from 1.";
    return t.release();
  }();
  return type;
}

py::object Shape(py::handle word, py::handle settings) {
  const WordType type = TypeOf(word, "word");
  const Word w = ToWord(word, type);
  const WordSettings& s = EvalOf(settings).word;
  // numpy is needed here only, so that the rest of the module does without it.
  py::module_::import("numpy");
  Word full;
  std::vector<std::size_t> windows;
  std::vector<EqualPair> pairs;
  std::vector<Measure> sums;
  {
    py::gil_scoped_release release;
    // With aa on, the word is expanded first, so every array describes the full notation that
    // `letters` returns.
    full = s.aa ? ExpandNotation(w) : w;
    windows = RemovableWindows(full, s);
    pairs = FirstEqualPairs(full);
    sums = RunningAlternatingSum(full);
  }
  py::array_t<std::int16_t> values(static_cast<py::ssize_t>(full.size()));
  std::int16_t* v = values.mutable_data();
  for (std::size_t k = 0; k < full.size(); ++k) {
    // One int16 per letter of the expanded word, so `values` and `letters` have the same length.
    v[k] = static_cast<std::int16_t>(LetterValue(full[k]));
  }
  py::array_t<std::int64_t> windowArray(static_cast<py::ssize_t>(windows.size()));
  std::int64_t* wa = windowArray.mutable_data();
  for (std::size_t k = 0; k < windows.size(); ++k) {
    // The engine counts positions from 1; subtracting 1 gives numpy's indices, so a window at
    // position 3 becomes 2.
    wa[k] = static_cast<std::int64_t>(windows[k]) - 1;
  }
  py::array_t<std::int64_t> pairArray(
      std::vector<py::ssize_t>{static_cast<py::ssize_t>(pairs.size()), 2});
  std::int64_t* pa = pairArray.mutable_data();
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    pa[2 * k] = static_cast<std::int64_t>(pairs[k].i) - 1;
    pa[2 * k + 1] = static_cast<std::int64_t>(pairs[k].j) - 1;
  }
  // Given a pointer and no base object, pybind11 copies the data into a new array, so the array
  // does not depend on `sums` afterwards.
  py::array_t<std::int64_t> sumArray(static_cast<py::ssize_t>(sums.size()), sums.data());
  // The arguments follow ShapeType's field order: letters, values, windows, pairs, sums.
  return ShapeType()(FromWord(full, type), values, windowArray, pairArray, sumArray);
}

// The user functions of a folder, read only, with trelc's checks: a library whose two files do
// not pair up is refused rather than guessed at.
struct LoadedLibrary {
  FunctionLibrary functions;
  std::vector<std::string> notes;  // one per line that holds a byte 0
};

LoadedLibrary LoadLibrary(const std::filesystem::path& dir) {
  const auto shown = [&dir](std::string_view file) { return (dir / file).string(); };
  // The error_code form makes a failed status check count as "not a folder" instead of throwing
  // filesystem_error.
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    throw LibraryProblem("cannot read the folder " + dir.string());
  }
  LoadedLibrary library;
  const LoadReport report = library.functions.Load(dir);
  // Only both files missing counts as "no user functions"; a single missing file is reported by
  // the loop below together with its partner.
  if (report.namesState == FileState::kMissing && report.funcsState == FileState::kMissing) {
    throw LibraryProblem("no user functions: neither names.txt nor funcs.txt is in " +
                         dir.string());
  }
  // Each row pairs a file with the other one, so one loop can report either side, for example
  // "funcs.txt is missing, so names.txt has nothing to pair with".
  const std::array<std::array<std::pair<FileState, std::string_view>, 2>, 2> files{{
      {{{report.namesState, kNamesFile}, {report.funcsState, kFuncsFile}}},
      {{{report.funcsState, kFuncsFile}, {report.namesState, kNamesFile}}},
  }};
  for (const auto& [file, other] : files) {
    // An unreadable file is reported before a missing one, and the names file's row comes first.
    if (file.first == FileState::kUnreadable)
      throw LibraryProblem("cannot read " + shown(file.second));
    if (file.first == FileState::kMissing) {
      throw LibraryProblem(shown(file.second) + " is missing, so " + shown(other.second) +
                           " has nothing to pair with");
    }
  }
  // The two files pair line by line, so their line counts must match; for example 5 names against
  // 4 definitions is refused.
  if (report.nameLines != report.definitionLines) {
    throw LibraryProblem(shown(kNamesFile) + " has " + std::to_string(report.nameLines) +
                         " lines and " + shown(kFuncsFile) + " has " +
                         std::to_string(report.definitionLines) + ": the two files do not pair up");
  }
  // A byte 0 does not refuse the library: each one only adds a note.
  for (const ZeroByte& z : report.zeroBytes) {
    library.notes.push_back(shown(z.file) + " line " + std::to_string(z.line) +
                            " holds a byte 0; the text of that line ends there");
  }
  return library;
}

void BindLibrary(py::module_& m) {
  py::class_<LoadedLibrary>(m, "_Functions",
                            "The two lists of a folder's user functions, as read (internal).")
      .def_static(
          "load", [](const std::filesystem::path& dir) { return LoadLibrary(dir); },
          py::arg("path"))
      // The functions as entries (bytes, bytes), for a copy that needs no folder.
      .def_static(
          "from_entries",
          [](const py::iterable& entries) {
            LoadedLibrary library;
            for (py::handle entry : entries) {
              // Each entry must become a tuple of exactly two items; the name and the definition
              // are each read by their own type.
              const auto pair = py::cast<py::tuple>(entry);
              if (pair.size() != 2) throw py::value_error("an entry is a pair (name, definition)");
              library.functions.Add(ToWord(pair[0], TypeOf(pair[0], "a name")),
                                    ToWord(pair[1], TypeOf(pair[1], "a definition")));
            }
            return library;
          },
          py::arg("entries"))
      .def_property_readonly(
          "notes",
          [](const LoadedLibrary& l) {
            py::list notes;
            // They name files: in the file system's encoding.
            for (const std::string& n : l.notes) {
              // The notes hold file paths, so they are decoded as Python decodes file names rather
              // than as the words are.
              notes.append(py::reinterpret_steal<py::object>(
                  PyUnicode_DecodeFSDefaultAndSize(n.data(), static_cast<Py_ssize_t>(n.size()))));
            }
            return notes;
          })
      .def("__len__", [](const LoadedLibrary& l) { return l.functions.Size(); })
      .def(
          "name",
          [](const LoadedLibrary& l, int i, bool asBytes) {
            // as_bytes picks the type of the returned text; the stored word is the same either
            // way.
            return FromWord(l.functions.Name(i), asBytes ? WordType::Bytes : WordType::Str);
          },
          py::arg("index"), py::arg("as_bytes") = false)
      .def(
          "definition",
          [](const LoadedLibrary& l, int i, bool asBytes) {
            return FromWord(l.functions.Definition(i), asBytes ? WordType::Bytes : WordType::Str);
          },
          py::arg("index"), py::arg("as_bytes") = false)
      // The first function whose name equals `name`, both trimmed: the window's rule.
      .def(
          "find",
          [](const LoadedLibrary& l, py::handle name) {
            // The name may be str or bytes; it is read by its own type before the lookup.
            return l.functions.Find(ToWord(name, TypeOf(name, "name")));
          },
          py::arg("name"));
}

const char* const kUnaryDoc =
    "({word}, settings=None, *, progress=None)\n\n"
    "The unary operation {label} (menu item \"{caption}\") on `word`, as the window's command "
    "and\na definition's call {name}(...) compute it: trimmed of blanks and control "
    "characters at its ends,\nexpanded from compact notation, computed, shortened and "
    "compacted as `settings` say.\nThe result has the type of `word`.";

// Replaces every occurrence of `key`; the search resumes after the inserted value, so a value that
// contains the key is not scanned again. For example, Fill("{word}({word})", "{word}", "word")
// gives "word(word)".
std::string Fill(std::string text, std::string_view key, std::string_view value) {
  for (std::size_t at = text.find(key); at != std::string::npos;
       at = text.find(key, at + value.size())) {
    text.replace(at, key.size(), value);
  }
  return text;
}

bool IsIdentifier(std::string_view name) {
  // Python's own rule decides; a name that fails it, such as '.' or 's->', still gets a table
  // entry but no module function.
  return py::str(std::string(name)).attr("isidentifier")().cast<bool>();
}

// The operation behind each of the module's functions, for the batch calls that are given
// one (trel.batch(trel.skr, words)). The module keeps the functions alive as long as itself.
std::unordered_map<PyObject*, BatchWork>& OperationFunctions() {
  // Allocated with new and never freed, so no destructor runs at exit; the keys are the addresses
  // of the module's function objects.
  static auto* functions = new std::unordered_map<PyObject*, BatchWork>;
  return *functions;
}

void BindOperations(py::module_& m) {
  py::object operation =
      py::module_::import("collections")
          .attr("namedtuple")("Operation",
                              std::vector<std::string>{"name", "arity", "code", "history_label",
                                                       "menu_item", "caption", "shortcut"},
                              py::arg("module") = "trel");
  operation.attr("__doc__") =
      "One operation of the table: its definition name, arity (1 or 2), code, history label, "
      "menu item,\nmenu caption and shortcut ('' for none).";
  m.attr("Operation") = operation;
  py::list table;
  const auto text = [](std::string_view t) { return FromWord(t, WordType::Str); };
  for (const UnaryOperation& op : UnaryOperations()) {
    // The code is stored as unsigned; WorkOf compares an entry's code with the operations in that
    // same form.
    table.append(operation(text(op.definitionName), 1, static_cast<unsigned>(op.code),
                           text(op.historyLabel), text(op.menuItem), text(op.caption),
                           text(op.shortcut)));
    if (!IsIdentifier(op.definitionName)) continue;
    std::string doc = std::string(op.definitionName) + kUnaryDoc;
    // Each placeholder is filled in turn; for an operation named skr the docstring begins
    // "skr(word, settings=None, *, progress=None)".
    doc = Fill(Fill(Fill(Fill(doc, "{word}", "word"), "{label}", op.historyLabel), "{caption}",
                    op.caption),
               "{name}", op.definitionName);
    const UnaryOp code = op.code;
    // The names are the definitions' names; "is" is one too, reachable with getattr only.
    m.def(
        std::string(op.definitionName).c_str(),
        [code](py::handle word, py::handle s, py::object progress) {
          return ApplyUnaryCode(code, word, s, std::move(progress));
        },
        py::arg("word"), py::arg("settings") = py::none(), py::kw_only(),
        py::arg("progress") = py::none(), doc.c_str());
    BatchWork work;
    work.kind = BatchWork::Kind::Unary;
    work.unary = code;
    // The function just defined is fetched back from the module by name, and its address becomes
    // the key that WorkOf finds for trel.batch(trel.skr, ...).
    OperationFunctions()[m.attr(std::string(op.definitionName).c_str()).ptr()] = work;
  }
  for (const BinaryOperation& op : BinaryOperations()) {
    table.append(operation(text(op.definitionName), 2, static_cast<unsigned>(op.code),
                           text(op.historyLabel), text(op.menuItem), text(op.caption),
                           text(op.shortcut)));
    if (!IsIdentifier(op.definitionName)) continue;
    const std::string doc =
        std::string(op.definitionName) +
        "(a, b, settings=None, *, progress=None)\n\nThe binary operation " +
        std::string(op.historyLabel) + " (menu item \"" + std::string(op.caption) +
        "\") on `a` and `b`, as the window's command and a\ndefinition's call " +
        std::string(op.definitionName) +
        "(a,b) compute it, each trimmed of blanks and control characters at its ends. `a` and `b` "
        "are both str or both bytes; so is the result.";
    const BinaryOp code = op.code;
    m.def(
        std::string(op.definitionName).c_str(),
        [code](py::handle a, py::handle b, py::handle s, py::object progress) {
          return ApplyBinaryCode(code, a, b, s, std::move(progress));
        },
        py::arg("a"), py::arg("b"), py::arg("settings") = py::none(), py::kw_only(),
        py::arg("progress") = py::none(), doc.c_str());
    BatchWork work;
    work.kind = BatchWork::Kind::Binary;
    work.binary = code;
    OperationFunctions()[m.attr(std::string(op.definitionName).c_str()).ptr()] = work;
  }
  // Stored as a tuple, so the table cannot be changed from Python.
  m.attr("operations") = py::tuple(table);
}

// What a batch call computes: one of the module's operation functions, an entry of
// trel.operations, or the text of a definition.
BatchWork WorkOf(py::handle what, py::handle module) {
  BatchWork work;
  // A str or bytes is always a definition; the kind stays Definition, its default.
  if (PyUnicode_Check(what.ptr()) || PyBytes_Check(what.ptr())) {
    work.definition = py::reinterpret_borrow<py::object>(what);
    return work;
  }
  const auto known = OperationFunctions().find(what.ptr());
  // The module's own functions are looked up first, by identity; only then is an Operation entry
  // resolved by its fields.
  if (known != OperationFunctions().end()) return known->second;
  // An entry is matched by arity and code against the tables; for example an entry with arity 1
  // and skr's code gives Unary work with that code, while arity 3 or an unknown code raises
  // UnknownName.
  if (py::isinstance(what, module.attr("Operation"))) {
    const auto arity = what.attr("arity").cast<int>();
    const auto code = what.attr("code").cast<unsigned>();
    if (arity == 1) {
      for (const UnaryOperation& op : UnaryOperations()) {
        if (static_cast<unsigned>(op.code) == code) {
          work.kind = BatchWork::Kind::Unary;
          work.unary = op.code;
          return work;
        }
      }
    }
    if (arity == 2) {
      for (const BinaryOperation& op : BinaryOperations()) {
        if (static_cast<unsigned>(op.code) == code) {
          work.kind = BatchWork::Kind::Binary;
          work.binary = op.code;
          return work;
        }
      }
    }
    throw UnknownName("no operation has arity " + std::to_string(arity) + " and code " +
                      std::to_string(code));
  }
  throw py::type_error(
      "what to compute must be an operation of trel (trel.skr, an entry of trel.operations) or "
      "a definition (str or bytes), not " +
      std::string(py::str(py::type::handle_of(what).attr("__name__"))));
}

BatchOptionsFromPython BatchOptionsOf(py::handle workers, const std::string& errors) {
  BatchOptionsFromPython options;
  // None leaves workers at 0, which means the thread budget; any other value must be an integer
  // from 1 to 4096.
  if (!workers.is_none()) {
    const auto n = workers.cast<long long>();
    if (n < 1 || n > 4096) throw py::value_error("workers must be from 1 to 4096, or None");
    options.workers = static_cast<unsigned>(n);
  }
  // Only the exact texts "raise" and "return" are accepted.
  if (errors == "return") {
    options.returnErrors = true;
  } else if (errors != "raise") {
    throw py::value_error("errors must be \"raise\" or \"return\", not \"" + errors + "\"");
  }
  return options;
}

void BindBatchCalls(py::module_& m) {
  m.def(
      "batch",
      [m](py::handle what, const py::args& columns, py::handle settings, py::handle workers,
          const std::string& errors, bool strict) {
        const BatchWork work = WorkOf(what, m);
        // Only a definition is checked, with the number of word sequences as its argument count;
        // for example 'e(2)' given one sequence raises DefinitionError before any word is read.
        if (strict && work.kind == BatchWork::Kind::Definition) {
          CheckBeforeRunning(ToWord(work.definition, TypeOf(work.definition, "definition")),
                             columns.size());
        }
        return BatchCall(work, columns, EvalOf(settings), BatchOptionsOf(workers, errors));
      },
      py::arg("what"), py::kw_only(), py::arg("settings") = py::none(),
      py::arg("workers") = py::none(), py::arg("errors") = "raise", py::arg("strict") = true,
      "batch(what, *words, settings=None, workers=None, errors='raise', strict=True)\n\n"
      "Computes `what` for every item of the sequences `words`, in one call on C++ threads "
      "without the GIL,\nand gives the results in input order: a list, or a numpy array when "
      "the words came in one\n(str_ and bytes_ arrays give arrays of their kind, object arrays "
      "object arrays).\n\n"
      "`what` is an operation (trel.skr, an entry of trel.operations; one sequence for a "
      "unary one,\ntwo for a binary one) or a definition, str or bytes, whose arguments 1..6 "
      "are the sequences\nin order. A single str or bytes instead of a sequence is given to "
      "every item. The sequences\nare lists, tuples, any iterable, or numpy arrays of one "
      "dimension of objects, bytes_ or str_.\n\n"
      "`workers` threads compute (None: trel.threads(), the whole budget); the results do not "
      "depend on\nhow many. Beside them the calling thread, holding the GIL, turns each run of "
      "results into\nPython objects while the workers compute the next ones. An operation trims "
      "each word as its\nsingle call does. With errors='raise' the error of the first failing item "
      "is raised, "
      "with its place\nin `err.index`; with errors='return' every item is computed and a "
      "failing one's slot holds its\nerror (with `index`), so the result is a list or an "
      "object array. Ctrl+C stops every worker. A definition is checked before anything "
      "runs, as\nevaluate checks it (strict=False skips that).");
  m.def(
      "batch_measures",
      [](py::handle words, py::handle settings, py::handle workers, const std::string& errors) {
        // Only the word part of the settings reaches the measures.
        return BatchMeasures(words, EvalOf(settings).word, BatchOptionsOf(workers, errors));
      },
      py::arg("words"), py::arg("settings") = py::none(), py::kw_only(),
      py::arg("workers") = py::none(), py::arg("errors") = "raise",
      "batch_measures(words, settings=None, *, workers=None, errors='raise') -> dict\n\n"
      "The measures of every word, as numpy columns named as trel.Measures' fields, ready for\n"
      "pandas.DataFrame: int64 columns for the numbers, object columns for end_class and v. "
      "With\nerrors='return' a column 'error' holds None or a failing word's error; its other "
      "columns hold\nzeros and None.");
  m.def(
      "set_threads",
      [](py::handle n) {
        // None maps to 0, the same value as an explicit 0: both return to the default budget.
        if (n.is_none()) {
          SetThreadBudget(0);
          return;
        }
        const auto threads = n.cast<long long>();
        // Unlike batch's workers, 0 is accepted here and means the default.
        if (threads < 0 || threads > 4096) {
          throw py::value_error("threads must be from 1 to 4096, or 0 or None for the default");
        }
        SetThreadBudget(static_cast<unsigned>(threads));
      },
      py::arg("n"),
      "set_threads(n)\n\n"
      "Sets how many threads the process keeps busy: the batch calls' default workers, shared "
      "by\neverything that splits work. 0 or None returns to the default: the environment "
      "variable\nTREL_THREADS, else every core the process may use.");
  m.def(
      "threads", [] { return ThreadBudget(); },
      "threads() -> int\n\nThe threads the process keeps busy (see set_threads).");
}

// Every word of one length over the alphabet alfa..omega by rank (trel.Words is built on these).
WordEnumeration EnumerationOf(py::handle settings, std::size_t length) {
  const WordSettings& s = EvalOf(settings).word;
  // An empty bound leaves no letters, so no enumeration can be built; the range is taken from the
  // first byte of each bound.
  if (s.alfa.empty() || s.omega.empty()) {
    throw py::value_error("the alphabet has no letters while alfa or omega is empty");
  }
  return WordEnumeration(static_cast<unsigned char>(s.alfa[0]),
                         static_cast<unsigned char>(s.omega[0]), length);
}

void BindWordEnumeration(py::module_& m) {
  m.def(
      "_letters", [](py::handle settings) { return EnumerationOf(settings, 0).Letters(); },
      py::arg("settings"));
  m.def(
      "_word_at",
      [](py::handle settings, std::size_t length, std::uint64_t rank, bool asBytes) {
        return FromWord(EnumerationOf(settings, length).At(rank),
                        asBytes ? WordType::Bytes : WordType::Str);
      },
      py::arg("settings"), py::arg("length"), py::arg("rank"), py::arg("as_bytes"));
  m.def(
      "_word_rank",
      [](py::handle settings, py::handle word) -> py::object {
        const Word w = ToWord(word, TypeOf(word, "word"));
        const auto rank = EnumerationOf(settings, w.size()).RankOf(w);
        // A word that has no rank over this alphabet gives None.
        if (!rank) return py::none();
        return py::int_(*rank);
      },
      py::arg("settings"), py::arg("word"));
  m.def(
      "_word_range",
      [](py::handle settings, std::size_t length, std::uint64_t begin, std::uint64_t end,
         bool asBytes) {
        const WordEnumeration words = EnumerationOf(settings, length);
        py::module_ numpy = py::module_::import("numpy");
        // end equal to begin is allowed and gives an empty result.
        if (end < begin) throw py::value_error("the range ends before it begins");
        const std::uint64_t count = end - begin;
        // The cap of 2^40 words keeps the buffer of count × length bytes within reach before it is
        // allocated.
        if (count > (std::uint64_t{1} << 40)) throw py::value_error("the range is too large");
        // A byte 0 at a word's end is lost in numpy's fixed-width arrays: such an alphabet
        // gives an array of objects.
        const bool zeroLetter = words.Letters() > 0 && EvalOf(settings).word.alfa[0] == '\0';
        // All words share one buffer: word i occupies bytes i·length to (i+1)·length.
        std::string letters(static_cast<std::size_t>(count) * length, '\0');
        {
          // Filling needs no Python objects, so it runs with the GIL released.
          py::gil_scoped_release release;
          words.Fill(begin, end, letters.data());
        }
        const auto n = static_cast<py::ssize_t>(count);
        // Both a zero letter and length 0 produce an object array of words.
        if (zeroLetter || length == 0) {
          py::list items(static_cast<std::size_t>(count));
          for (std::size_t i = 0; i < count; ++i) {
            // PyList_SET_ITEM takes over the reference that release() hands it, filling each slot
            // of the new list exactly once.
            PyList_SET_ITEM(items.ptr(), static_cast<Py_ssize_t>(i),
                            FromWord(std::string_view(letters).substr(i * length, length),
                                     asBytes ? WordType::Bytes : WordType::Str)
                                .release()
                                .ptr());
          }
          py::object array = numpy.attr("empty")(count, py::arg("dtype") = "O");
          // Assigning the list to the whole slice keeps the dtype O; building the array from the
          // list would let numpy choose a string dtype.
          array[py::slice(0, n, 1)] = items;
          return array;
        }
        // For example, length 3 gives 'S3' for bytes and 'U3' for str.
        const std::string dtype = (asBytes ? "S" : "U") + std::to_string(length);
        py::array out = numpy.attr("empty")(count, dtype);
        if (asBytes) {
          // The buffer already has the layout of an S<length> array, so a single copy fills it.
          std::memcpy(out.mutable_data(), letters.data(), letters.size());
        } else {
          // A U array stores one 4-byte code point per character; each byte is mapped through
          // Cp1250Character, for count × length characters in all.
          auto* chars = static_cast<std::uint32_t*>(out.mutable_data());
          for (std::size_t k = 0; k < letters.size(); ++k) {
            chars[k] = Cp1250Character(static_cast<unsigned char>(letters[k]));
          }
        }
        return py::object(std::move(out));
      },
      py::arg("settings"), py::arg("length"), py::arg("begin"), py::arg("end"),
      py::arg("as_bytes"));
}
}  // namespace
}  // namespace trel::python

PYBIND11_MODULE(_trel, m) {
  using namespace trel::python;
  // Every docstring begins with its Python signature; pybind11's would name C++ types.
  py::options options;
  options.disable_function_signatures();
  m.doc() = "The calculator's engine, evaluator and function library (the compiled part of trel).";
  m.attr("__version__") = TREL_VERSION;
  // The exception classes are created first, so `types` is filled before any function of the
  // module can run.
  BindErrors(m);

  py::class_<Settings>(m, "Settings",
                       "Settings(alfa='a', omega='z', aa=True, skrati=True)\n\n"
                       "What a computation reads besides its words, with the program's "
                       "defaults: the alphabet's\nfirst and last letter (one character each, "
                       "or '' with which every read of that letter fails),\ncompact notation "
                       "(aa) and automatic shortening (skrati). Immutable and hashable; "
                       "replace()\ngives a changed copy.")
      .def(py::init<py::handle, py::handle, bool, bool>(), py::arg("alfa") = "a",
           py::arg("omega") = "z", py::arg("aa") = true, py::arg("skrati") = true)
      .def_property_readonly("alfa", &Settings::Alfa, "The alphabet's first letter (str).")
      .def_property_readonly("omega", &Settings::Omega, "The alphabet's last letter (str).")
      .def_property_readonly("aa", &Settings::Aa,
                             "Compact notation: words are given and "
                             "returned with 'A'..'Z' for 'aa'..'zz'.")
      .def_property_readonly("skrati", &Settings::Skrati,
                             "Automatic shortening of every operation's result.")
      .def(
          "replace",
          [](const Settings& s, py::object alfa, py::object omega, py::object aa,
             py::object skrati) {
            // Each argument left as None keeps its current value, and the copy passes through the
            // same constructor checks.
            return Settings(alfa.is_none() ? s.Alfa() : alfa, omega.is_none() ? s.Omega() : omega,
                            aa.is_none() ? s.Aa() : aa.cast<bool>(),
                            skrati.is_none() ? s.Skrati() : skrati.cast<bool>());
          },
          py::kw_only(), py::arg("alfa") = py::none(), py::arg("omega") = py::none(),
          py::arg("aa") = py::none(), py::arg("skrati") = py::none(),
          "A copy with the given settings changed.")
      .def(py::self == py::self)  // NOLINT(misc-redundant-expression)
      .def("__hash__",
           [](const Settings& s) {
             // The same four fields that == compares, in their Python forms.
             return py::hash(py::make_tuple(s.Alfa(), s.Omega(), s.Aa(), s.Skrati()));
           })
      .def("__repr__",
           [](const Settings& s) {
             return "trel.Settings(alfa=" + std::string(py::repr(s.Alfa())) +
                    ", omega=" + std::string(py::repr(s.Omega())) +
                    ", aa=" + (s.Aa() ? "True" : "False") +
                    ", skrati=" + (s.Skrati() ? "True" : "False") + ")";
           })
      .def(py::pickle(
          [](const Settings& s) { return py::make_tuple(s.Alfa(), s.Omega(), s.Aa(), s.Skrati()); },
          [](const py::tuple& t) {
            return Settings(t[0], t[1], t[2].cast<bool>(), t[3].cast<bool>());
          }));

  m.def("unary", &Unary, py::arg("name"), py::arg("word"), py::arg("settings") = py::none(),
        py::kw_only(), py::arg("progress") = py::none(),
        "unary(name, word, settings=None, *, progress=None)\n\n"
        "The unary operation of that definition name ('skr', 'e', 'io', ...; trimmed, any case, "
        "as in a\ndefinition) on `word`. An unknown name raises UnknownNameError.");
  m.def("binary", &Binary, py::arg("name"), py::arg("a"), py::arg("b"),
        py::arg("settings") = py::none(), py::kw_only(), py::arg("progress") = py::none(),
        "binary(name, a, b, settings=None, *, progress=None)\n\n"
        "The binary operation of that definition name ('.', 's', '*s', 's->', '<sk>', ...) on "
        "`a` and `b`.\nAn unknown name raises UnknownNameError.");
  m.def("evaluate", &Evaluate, py::arg("definition"), py::arg("settings") = py::none(),
        py::arg("log") = py::none(), py::arg("progress") = py::none(), py::arg("strict") = true,
        "evaluate(definition, *args, settings=None, log=None, progress=None, strict=True)\n\n"
        "Evaluates a definition on up to six argument words, exactly as the window and trelc "
        "do: the\ndigits 1..6 stand for the arguments, the innermost call is reduced first. "
        "`log` receives the\nworking text after every call. The result has the type of the "
        "definition and its arguments.\n\n"
        "A definition is checked first: an unknown name, an unbalanced parenthesis, an "
        "operation given the\nwrong number of arguments or a digit beyond the arguments given "
        "raises DefinitionError, whose\n`position` (from 1), `kind` and `name` say where and "
        "what. strict=False skips the check and\nkeeps the evaluator's lenient reading, as "
        "trelc does without --strict.");
  m.def("measures", &Measures, py::arg("word"), py::arg("settings") = py::none(),
        "measures(word, settings=None) -> Measures\n\n"
        "The six measures of `word` (given as an operand is held: in compact notation while aa "
        "is on)\nand its V value. Raises RangeError for a non-empty word while alfa or omega is "
        "empty.");
  m.def("shape", &Shape, py::arg("word"), py::arg("settings") = py::none(),
        "shape(word, settings=None) -> Shape\n\n"
        "What the word picture draws of `word` (expanded while aa is on), as numpy arrays.");
  // The named tuple classes are also exposed as module attributes, the same objects that
  // measures() and shape() return instances of.
  m.attr("Measures") = MeasuresType();
  m.attr("Shape") = ShapeType();
  // BindOperations fills the map that batch's WorkOf reads, and this happens at import, before any
  // batch call can run.
  BindOperations(m);
  BindLibrary(m);
  BindBatchCalls(m);
  BindWordEnumeration(m);
}
