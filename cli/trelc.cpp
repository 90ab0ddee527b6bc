#include "cli/trelc.h"

#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "cli/line_pipeline.h"
#include "engine/job.h"
#include "engine/measures.h"
#include "engine/operations.h"
#include "engine/thread_budget.h"
#include "functions/compiled_definition.h"
#include "functions/cp1250.h"
#include "functions/definition_check.h"
#include "functions/evaluator.h"
#include "functions/library.h"
#include "functions/measure_list.h"

namespace trel::cli {
namespace {

constexpr std::string_view kUsage =
    "usage: trelc [OPTIONS] DEFINITION [ARG1 ... ARG6]\n"
    "       trelc [OPTIONS] --function NAME [ARG1 ... ARG6]\n"
    "       trelc [OPTIONS] --measures WORD\n"
    "       trelc [OPTIONS] --batch              definitions from standard input\n"
    "       trelc [OPTIONS] --batch --function   function names from standard input\n"
    "       trelc [OPTIONS] --batch --measures   words from standard input\n"
    "       trelc [--library DIR] --list         operations and user functions\n"
    "       trelc --help | -h | --version\n"
    "\n"
    "OPTIONS:\n"
    "  --alfa C        first letter of the alphabet (default a); the empty text is allowed\n"
    "  --omega C       last letter of the alphabet (default z); the empty text is allowed\n"
    "  --aa 0|1        compact notation (default 1)\n"
    "  --skrati 0|1    automatic shortening (default 1)\n"
    "  --log           with a single DEFINITION or NAME: each log line on standard error\n"
    "  --strict        a mistake in a definition (an unknown name, a parenthesis without its\n"
    "                  pair, a wrong number of arguments, an argument not given) is an error,\n"
    "                  not a warning on standard error\n"
    "  --jobs N, -j N  with --batch: N worker threads; 0 for every usable core (default: the\n"
    "                  process's thread budget, TREL_THREADS or every usable core)\n"
    "  --progress      with --batch: lines done, rate, share and time left on standard error\n"
    "  --no-progress   (default: shown when standard error is a terminal)\n"
    "  --library DIR   the folder of names.txt and funcs.txt for --function and --list\n"
    "                  (default: the working directory); read only, never written\n"
    "  --encoding E    utf-8 or cp1250: how arguments, input and output are written\n"
    "                  (default: utf-8 under a UTF-8 locale, else cp1250, the bytes as they are)\n"
    "  --              ends the options (for a DEFINITION that begins with --)\n"
    "An option that takes a value may also be given as --name=value.\n"
    "\n"
    "In batch mode every input line is a definition (with --function: a function name)\n"
    "followed by up to six arguments, separated by TAB characters (with --measures: one\n"
    "word); lines end at LF or CR LF. Every line gives one output line: the result, or\n"
    "\"! \" and the error message. Results come in input order, whatever the number of jobs.\n"
    "\n"
    "Exit status: 0 done, 1 an error (message on standard error), 2 bad usage,\n"
    "130 stopped by Ctrl+C, 141 standard output closed early (as by head).\n";

struct Options {
  EvalSettings settings;
  std::optional<Encoding> chosenEncoding;  // --encoding
  Encoding encoding = Encoding::kCp1250;   // what the words are written in, once decided
  bool alfaGiven = false, omegaGiven = false;
  bool help = false;
  bool version = false;
  bool log = false;
  bool batch = false;
  bool measures = false;
  bool list = false;
  bool function = false;
  bool strict = false;
  std::optional<unsigned> jobs;  // --jobs, once parsed; 0 for every usable core
  std::optional<bool> progress;  // --progress or --no-progress
  std::optional<std::string> library;
  std::vector<std::string> positional;
  // The user functions, once read (for --function and --list).
  const FunctionLibrary* functions = nullptr;
};

class UsageError {
 public:
  explicit UsageError(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

unsigned ParseJobs(const std::string& value) {
  // More threads than any machine this runs on has cores only cost memory.
  constexpr unsigned kMostJobs = 4096;
  unsigned n = 0;
  bool valid = !value.empty() && value.size() <= 4;
  for (char c : value) {
    if (c < '0' || c > '9') valid = false;
    if (valid) n = n * 10 + static_cast<unsigned>(c - '0');
  }
  if (!valid || n > kMostJobs) {
    throw UsageError("--jobs takes a whole number from 0 to " + std::to_string(kMostJobs) +
                     ", not \"" + value + "\"");
  }
  return n;
}

bool ParseFlag(const std::string& option, const std::string& value) {
  if (value == "0") return false;
  if (value == "1") return true;
  throw UsageError(option + " takes 0 or 1, not \"" + value + "\"");
}

Options Parse(const std::vector<std::string>& args) {
  Options o;
  // Options come first: from the first word that is not one (or after "--") every argument is
  // a definition or a word, whatever it looks like.
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!optionsEnded && a == "-h") {
      o.help = true;
      return o;
    }
    if (!optionsEnded && a.starts_with("-j")) {
      if (a.size() == 2 && i + 1 >= args.size()) throw UsageError("-j needs a value");
      o.jobs = ParseJobs(a.size() > 2 ? a.substr(2) : args[++i]);
      continue;
    }
    if (optionsEnded || a.size() < 2 || a.compare(0, 2, "--") != 0) {
      o.positional.push_back(a);
      optionsEnded = true;
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    const std::size_t equals = a.find('=');
    const std::string name = a.substr(0, equals);
    const std::optional<std::string> inlineValue =
        equals == std::string::npos ? std::nullopt : std::optional(a.substr(equals + 1));

    bool* const flag = name == "--help"       ? &o.help
                       : name == "--version"  ? &o.version
                       : name == "--log"      ? &o.log
                       : name == "--batch"    ? &o.batch
                       : name == "--measures" ? &o.measures
                       : name == "--list"     ? &o.list
                       : name == "--function" ? &o.function
                       : name == "--strict"   ? &o.strict
                                              : nullptr;
    if (name == "--progress" || name == "--no-progress") {
      if (inlineValue) throw UsageError(name + " takes no value");
      o.progress = name == "--progress";
      continue;
    }
    if (flag != nullptr) {
      if (inlineValue) throw UsageError(name + " takes no value");
      *flag = true;
      // Whatever else is on the line, asking for help gets it.
      if (o.help || o.version) return o;
      continue;
    }
    if (name != "--alfa" && name != "--omega" && name != "--aa" && name != "--skrati" &&
        name != "--library" && name != "--encoding" && name != "--jobs") {
      throw UsageError("unknown option " + name);
    }
    if (!inlineValue && i + 1 >= args.size()) throw UsageError(name + " needs a value");
    const std::string& v = inlineValue ? *inlineValue : args[++i];
    if (name == "--alfa" || name == "--omega") {
      // Checked for its length once it is a word, in whichever encoding it came.
      (name == "--alfa" ? o.settings.word.alfa : o.settings.word.omega) = v;
      (name == "--alfa" ? o.alfaGiven : o.omegaGiven) = true;
    } else if (name == "--jobs") {
      o.jobs = ParseJobs(v);
    } else if (name == "--encoding") {
      if (v == "utf-8") {
        o.chosenEncoding = Encoding::kUtf8;
      } else if (v == "cp1250") {
        o.chosenEncoding = Encoding::kCp1250;
      } else {
        throw UsageError("--encoding takes utf-8 or cp1250, not \"" + v + "\"");
      }
    } else if (name == "--aa") {
      o.settings.word.aa = ParseFlag(name, v);
    } else if (name == "--skrati") {
      o.settings.skrati = ParseFlag(name, v);
    } else {
      if (v.empty()) throw UsageError("--library needs a folder");
      o.library = v;
    }
  }
  if (o.list) {
    if (o.batch || o.measures || o.function || o.log || o.strict || o.jobs || o.progress ||
        !o.positional.empty()) {
      throw UsageError("--list goes with --library only");
    }
    return o;
  }
  if (o.library && !o.function) throw UsageError("--library goes with --function or --list");
  if (o.function && o.measures) throw UsageError("--function and --measures exclude each other");
  if (o.log && (o.batch || o.measures)) {
    throw UsageError("--log goes with a single DEFINITION or NAME");
  }
  if (o.batch && !o.positional.empty()) throw UsageError("--batch reads standard input only");
  if (!o.batch && (o.jobs || o.progress)) {
    throw UsageError(std::string(o.jobs ? "--jobs" : "--progress") + " goes with --batch");
  }
  if (o.strict && o.measures) throw UsageError("--strict goes with definitions, not --measures");
  if (!o.batch && o.measures && o.positional.size() != 1) {
    throw UsageError("--measures takes one WORD");
  }
  if (!o.batch && !o.measures && (o.positional.empty() || o.positional.size() > 7)) {
    throw UsageError(o.function ? "give a NAME and at most six arguments"
                                : "give a DEFINITION and at most six arguments");
  }
  return o;
}

// A problem with how a text of the user's is written; never a matter of usage.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `where` is "word 2", "--alfa" or "line 7".
std::string EncodingProblem(const std::string& where, const EncodingError& e, const char* what) {
  if (e.kind() == EncodingError::Kind::kInvalidUtf8) {
    return where + " is not UTF-8 (byte " + std::to_string(e.offset() + 1) +
           "); give --encoding cp1250 for code page 1250 " + what;
  }
  return where + ": " + e.what();
}

// The engine's words are code page 1250 bytes; a UTF-8 terminal's text becomes them here, and
// only here, on its way in.
// Texts are taken by value: a batch line may be 10^8 letters, and one copy fewer is 100 MB.
std::string WordFrom(std::string text, const Options& o) {
  if (o.encoding == Encoding::kUtf8 && !IsAscii(text)) return Utf8ToCp1250(text);
  return text;
}

// ... and a word (or a line made of words and ASCII) on its way out. The engine's messages are
// UTF-8 already and do not come through here.
std::string Shown(std::string word, const Options& o) {
  if (o.encoding == Encoding::kUtf8 && !IsAscii(word)) return Cp1250ToUtf8(word);
  return word;
}

// Turns the command line's texts into words. The folder of --library is a file name and stays
// as it was given.
// A text is named as the user thinks of it, not by its place among the options before it: the
// definition, the function's name, the word of --measures, "word 2" for the word that the digit 2
// stands for, or the option it belongs to.
void TakeWords(Options& o) {
  const auto take = [&o](std::string& text, const std::string& where) {
    try {
      text = WordFrom(text, o);
    } catch (const EncodingError& e) {
      throw InputError(EncodingProblem(where, e, "text"));
    }
  };
  for (std::size_t n = 0; n < o.positional.size(); ++n) {
    const std::string where = n > 0        ? "word " + std::to_string(n)
                              : o.measures ? "the word"
                              : o.function ? "the function name"
                                           : "the definition";
    take(o.positional[n], where);
  }
  for (const auto& [name, letter, given] :
       {std::tuple{"--alfa", &o.settings.word.alfa, o.alfaGiven},
        std::tuple{"--omega", &o.settings.word.omega, o.omegaGiven}}) {
    if (!given) continue;
    take(*letter, name);
    if (letter->size() > 1) {
      throw UsageError(std::string(name) + " takes one character or the empty text");
    }
  }
}

std::string MeasuresAndV(const std::string& word, const WordSettings& s) {
  std::string line = MeasuresLine(word, s);
  const Word expanded = ExpandNotation(word);
  if (!expanded.empty()) line += " V=" + VValue(expanded, s);
  return line;
}

Arguments ArgumentsFrom(std::vector<std::string> fields, std::size_t first) {
  Arguments args;
  for (std::size_t n = 0; n < args.size() && first + n < fields.size(); ++n) {
    args[n] = std::move(fields[first + n]);
  }
  return args;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return fields;
}

// The definition a first field stands for: itself, or with --function the definition of the
// user function of that name.
std::string DefinitionOf(const std::string& field, const Options& o) {
  if (!o.function) return field;
  const int index = o.functions->Find(field);
  if (index < 0) {
    throw std::runtime_error("no user function named \"" + Shown(field, o) + "\"");
  }
  return o.functions->Definition(index);
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A batch line's mistake in its definition, for a count of fields. A batch holds few definitions
// over many lines, so each worker keeps what it found by the definition's text.
const std::optional<DefinitionError>& MistakeIn(const std::string& definition,
                                                std::size_t arguments) {
  constexpr std::size_t kMostKept = 256;
  thread_local std::unordered_map<std::string, std::optional<DefinitionError>> kept;
  thread_local std::string key;
  key.assign(definition);
  key += '\0';
  key += static_cast<char>(arguments);
  if (const auto it = kept.find(key); it != kept.end()) return it->second;
  // A batch of ever new definitions runs in flat memory.
  if (kept.size() >= kMostKept) kept.clear();
  return kept.emplace(key, FindDefinitionError(definition, arguments)).first->second;
}

std::string InTheDefinitionOf(const std::string& field, const Options& o) {
  return o.function ? "in the definition of \"" + Shown(field, o) + "\": " : "";
}

// A batch line's result, or its "! " line. Its mistakes in the definition are warned of once
// per definition: a long input usually runs one definition over many words.
LineResult BatchLine(std::string& line, std::size_t number, const Options& o) {
  LineResult r;
  // Editors on Windows may begin a UTF-8 file with a byte order mark; it is no character of
  // the first definition. Read as code page 1250 it would be three letters, so it is worth a
  // word when the user asked for that reading.
  if (number == 1 && line.starts_with(kByteOrderMark)) {
    if (o.encoding == Encoding::kUtf8) {
      line.erase(0, kByteOrderMark.size());
    } else {
      r.note =
          "trelc: warning: the input begins with a UTF-8 byte order mark but is read as code "
          "page 1250; give --encoding utf-8 if it is UTF-8\n";
    }
  }
  try {
    std::string words;
    try {
      words = WordFrom(std::move(line), o);
    } catch (const EncodingError& e) {
      throw InputError(EncodingProblem("line " + std::to_string(number), e, "input"));
    }
    if (o.measures) {
      r.text = Shown(MeasuresAndV(words, o.settings.word), o);
      return r;
    }
    std::vector<std::string> fields = SplitTabs(words);
    std::string().swap(words);
    if (fields.size() > 7) throw std::runtime_error("more than six arguments");
    const std::string definition = DefinitionOf(fields[0], o);
    if (const std::optional<DefinitionError>& mistake = MistakeIn(definition, fields.size() - 1)) {
      if (o.strict) throw *mistake;
      r.note += "trelc: line " + std::to_string(number) +
                ": warning: " + InTheDefinitionOf(fields[0], o) + mistake->message + '\n';
      // The same definition warns again only for another mistake (another count of arguments).
      const std::size_t h = std::hash<std::string>()(definition);
      r.noteKey = (h * 0x9E3779B97F4A7C15ull ^ std::hash<std::string>()(mistake->message)) | 1;
    }
    Word result = EvaluateOften(definition, ArgumentsFrom(std::move(fields), 1), o.settings);
    // One output line per input line is what a script counts on; a result holding a line break
    // (a dual can map a byte onto it) cannot be written as one.
    if (result.find('\n') != Word::npos) throw std::runtime_error("the result holds a line break");
    r.text = Shown(std::move(result), o);
  } catch (const StoppedError&) {
    throw;
  } catch (const std::exception& e) {
    r.text = "! " + std::string(e.what());
  }
  return r;
}

// Standard output closed by its reader (as `head` does) is the reader's choice, not an error to
// report; the status is the one a program killed by SIGPIPE leaves.
constexpr int kOutputClosed = 128 + SIGPIPE;
constexpr int kStopped = 128 + SIGINT;

int WriteFailed(std::ostream& err) {
  if (errno == EPIPE) return kOutputClosed;
  err << "trelc: cannot write to standard output\n";
  return 1;
}

int RunBatch(const Options& o, std::istream& in, std::ostream& out, std::ostream& err,
             const Session& session) {
  PipelineOptions p;
  p.workers = !o.jobs ? ThreadBudget() : *o.jobs == 0 ? UsableCores() : *o.jobs;
  p.stop = session.stop;
  p.progress = o.progress.value_or(session.stderrIsTerminal);
  p.progressOnTerminal = session.stderrIsTerminal;
  p.inputBytes = session.inputBytes;
  p.inputMayWaitForever = session.inputMayWaitForever;
  switch (RunLines(in, out, err, p, [&o](std::string& line, std::size_t number) {
    return BatchLine(line, number, o);
  })) {
    case PipelineEnd::kDone: return 0;
    case PipelineEnd::kStopped: return kStopped;
    case PipelineEnd::kReadFailed: err << "trelc: cannot read standard input\n"; return 1;
    case PipelineEnd::kBrokenPipe: return kOutputClosed;
    case PipelineEnd::kWriteFailed: break;
  }
  err << "trelc: cannot write to standard output\n";
  return 1;
}

int RunSingle(const Options& o, std::ostream& out, std::ostream& err, const Session& session) {
  JobScope job(session.stop);
  try {
    if (o.measures) {
      out << Shown(MeasuresAndV(o.positional[0], o.settings.word), o) << '\n';
    } else {
      const std::string definition = DefinitionOf(o.positional[0], o);
      if (const std::optional<DefinitionError> mistake =
              FindDefinitionError(definition, o.positional.size() - 1)) {
        if (o.strict) throw *mistake;
        err << "trelc: warning: " << InTheDefinitionOf(o.positional[0], o) << mistake->message
            << '\n';
      }
      LogSink sink;
      if (o.log) {
        sink = [&err, &o](const LogLine& line) {
          // A log line can be long; only a conversion needs it in one piece.
          if (o.encoding == Encoding::kUtf8) {
            err << Cp1250ToUtf8(line.Whole()) << '\n';
          } else {
            err << line << '\n';
          }
        };
      }
      out << Shown(EvaluateDefinition(definition, ArgumentsFrom(o.positional, 1), o.settings, sink)
                       .result,
                   o)
          << '\n';
    }
    out.flush();
    return out ? 0 : WriteFailed(err);
  } catch (const StoppedError&) {
    return kStopped;
  } catch (const std::exception& e) {
    err << e.what() << '\n';
    return 1;
  }
}

class LibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the user functions the way the window does, but only to use them: nothing here writes
// either file. Empty when neither file is there.
std::optional<FunctionLibrary> ReadLibrary(const Options& o, std::ostream& err) {
  const std::filesystem::path dir = o.library.value_or("");
  const auto shown = [&dir](std::string_view file) { return (dir / file).string(); };
  if (o.library) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
      throw LibraryError("cannot read the folder " + dir.string());
    }
  }
  FunctionLibrary library;
  const LoadReport report = library.Load(dir);
  if (report.namesState == FileState::kMissing && report.funcsState == FileState::kMissing) {
    return std::nullopt;
  }
  for (const auto& [state, file, other] : {std::tuple{report.namesState, kNamesFile, kFuncsFile},
                                           std::tuple{report.funcsState, kFuncsFile, kNamesFile}}) {
    if (state == FileState::kUnreadable) throw LibraryError("cannot read " + shown(file));
    if (state == FileState::kMissing) {
      throw LibraryError(shown(file) + " is missing, so " + shown(other) +
                         " has nothing to pair with");
    }
  }
  if (report.nameLines != report.definitionLines) {
    throw LibraryError(shown(kNamesFile) + " has " + std::to_string(report.nameLines) +
                       " lines and " + shown(kFuncsFile) + " has " +
                       std::to_string(report.definitionLines) + ": the two files do not pair up");
  }
  for (const ZeroByte& z : report.zeroBytes) {
    err << "trelc: " << shown(z.file) << " line " << z.line
        << " holds a byte 0; the text of that line ends there\n";
  }
  return library;
}

void PrintOperations(std::ostream& out) {
  out << "Operations (definition name, arity, history label, menu caption, shortcut or -):\n";
  const auto print = [&out](auto table, int arity) {
    for (const auto& op : table) {
      out << op.definitionName << '\t' << arity << '\t' << op.historyLabel << '\t' << op.caption
          << '\t' << (op.shortcut.empty() ? "-" : op.shortcut) << '\n';
    }
  };
  print(UnaryOperations(), 1);
  print(BinaryOperations(), 2);
}

void PrintFunctions(const FunctionLibrary& library, const Options& o, std::ostream& out) {
  out << "\nUser functions in " << (o.library ? *o.library : std::string("the working directory"))
      << " (name, definition):\n";
  for (int i = 0; i < library.Size(); ++i) {
    out << Shown(library.Name(i), o) << '\t' << Shown(library.Definition(i), o) << '\n';
  }
}

}  // namespace

Encoding EncodingOfLocale() {
  const auto isUtf8 = [](std::string name) {
    name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name == "utf8";
  };
  // Only asked, then put back: nothing else in trelc is to depend on the locale's idea of bytes.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = current != nullptr ? current : "C";
  Encoding found = Encoding::kCp1250;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    if (isUtf8(nl_langinfo(CODESET))) found = Encoding::kUtf8;
  } else {
    // A locale named but not installed (common in containers) still tells what the terminal
    // writes: the name's code set, after the dot and before any "@".
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(variable);
      if (value == nullptr || *value == '\0') continue;
      const std::string name = value;
      const std::size_t dot = name.find('.');
      if (dot != std::string::npos && isUtf8(name.substr(dot + 1, name.find('@') - dot - 1))) {
        found = Encoding::kUtf8;
      }
      break;
    }
  }
  std::setlocale(LC_CTYPE, previous.c_str());
  return found;
}

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, Encoding terminal, const Session& session) {
  Options o;
  try {
    o = Parse(args);
    o.encoding = o.chosenEncoding.value_or(terminal);
    if (!o.help && !o.version) TakeWords(o);
  } catch (const UsageError& e) {
    err << "trelc: " << e.message() << "\n\n" << kUsage;
    return 2;
  } catch (const InputError& e) {
    err << "trelc: " << e.what() << '\n';
    return 1;
  }
  if (o.help || o.version) {
    if (o.help) {
      out << kUsage;
    } else {
      out << "trelc (Trel kalkulator) " TREL_VERSION "\n";
    }
    out.flush();
    return out ? 0 : WriteFailed(err);
  }

  // The operations do not depend on the library, so a library that cannot be used does not
  // keep them from a script (or a shell's completion) that asks.
  if (o.list) PrintOperations(out);
  std::optional<FunctionLibrary> library;
  if (o.list || o.function) {
    try {
      library = ReadLibrary(o, err);
    } catch (const LibraryError& e) {
      err << "trelc: " << e.what() << '\n';
      return 1;
    }
    if (o.function && !library) {
      err << "trelc: no user functions: neither names.txt nor funcs.txt is in "
          << (o.library ? *o.library : std::string("the working directory")) << '\n';
      return 1;
    }
    if (library) o.functions = &*library;
  }
  if (o.list) {
    if (library) PrintFunctions(*library, o, out);
    out.flush();
    return out ? 0 : WriteFailed(err);
  }
  return o.batch ? RunBatch(o, in, out, err, session) : RunSingle(o, out, err, session);
}

}  // namespace trel::cli
