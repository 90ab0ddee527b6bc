#include "cli/trelc.h"

#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string_view>
#include <tuple>

#include "engine/measures.h"
#include "engine/operations.h"
#include "functions/cp1250.h"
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
    "\"! \" and the error message.\n"
    "\n"
    "Exit status: 0 done, 1 an error (message on standard error), 2 bad usage.\n";

struct Options {
  EvalSettings settings;
  std::optional<Encoding> chosenEncoding;  // --encoding
  Encoding encoding = Encoding::kCp1250;   // what the words are written in, once decided
  // Where the texts that become words stand on the command line, to name them in a message.
  std::size_t alfaAt = 0, omegaAt = 0;
  std::vector<std::size_t> positionalAt;
  bool help = false;
  bool version = false;
  bool log = false;
  bool batch = false;
  bool measures = false;
  bool list = false;
  bool function = false;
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
    if (optionsEnded || a.size() < 2 || a.compare(0, 2, "--") != 0) {
      o.positional.push_back(a);
      o.positionalAt.push_back(i + 1);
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
                                              : nullptr;
    if (flag != nullptr) {
      if (inlineValue) throw UsageError(name + " takes no value");
      *flag = true;
      // Whatever else is on the line, asking for help gets it.
      if (o.help || o.version) return o;
      continue;
    }
    if (name != "--alfa" && name != "--omega" && name != "--aa" && name != "--skrati" &&
        name != "--library" && name != "--encoding") {
      throw UsageError("unknown option " + name);
    }
    if (!inlineValue && i + 1 >= args.size()) throw UsageError(name + " needs a value");
    const std::string& v = inlineValue ? *inlineValue : args[++i];
    if (name == "--alfa" || name == "--omega") {
      // Checked for its length once it is a word, in whichever encoding it came.
      (name == "--alfa" ? o.settings.word.alfa : o.settings.word.omega) = v;
      (name == "--alfa" ? o.alfaAt : o.omegaAt) = i + 1;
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
    if (o.batch || o.measures || o.function || o.log || !o.positional.empty()) {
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

// `where` is "argument 3" or "line 7".
std::string EncodingProblem(const std::string& where, const EncodingError& e, const char* what) {
  if (e.kind() == EncodingError::Kind::kInvalidUtf8) {
    return where + " is not UTF-8 (byte " + std::to_string(e.offset() + 1) +
           "); give --encoding cp1250 for code page 1250 " + what;
  }
  return where + ": " + e.what();
}

// The engine's words are code page 1250 bytes; a UTF-8 terminal's text becomes them here, and
// only here, on its way in.
std::string WordFrom(const std::string& text, const Options& o) {
  return o.encoding == Encoding::kUtf8 ? Utf8ToCp1250(text) : text;
}

// ... and a word (or a line made of words and ASCII) on its way out. The engine's messages are
// UTF-8 already and do not come through here.
std::string Shown(const std::string& word, const Options& o) {
  return o.encoding == Encoding::kUtf8 ? Cp1250ToUtf8(word) : word;
}

// Turns the command line's texts into words. The folder of --library is a file name and stays
// as it was given.
void TakeWords(Options& o) {
  const auto take = [&o](std::string& text, std::size_t at) {
    try {
      text = WordFrom(text, o);
    } catch (const EncodingError& e) {
      throw InputError(EncodingProblem("argument " + std::to_string(at), e, "text"));
    }
  };
  for (std::size_t n = 0; n < o.positional.size(); ++n) take(o.positional[n], o.positionalAt[n]);
  for (const auto& [name, letter, at] :
       {std::tuple{"--alfa", &o.settings.word.alfa, o.alfaAt},
        std::tuple{"--omega", &o.settings.word.omega, o.omegaAt}}) {
    if (at == 0) continue;
    take(*letter, at);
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

Arguments ArgumentsFrom(const std::vector<std::string>& fields, std::size_t first) {
  Arguments args;
  for (std::size_t n = 0; n < args.size() && first + n < fields.size(); ++n) {
    args[n] = fields[first + n];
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

std::string BatchLine(const std::string& line, const Options& o) {
  if (o.measures) return MeasuresAndV(line, o.settings.word);
  const std::vector<std::string> fields = SplitTabs(line);
  if (fields.size() > 7) throw std::runtime_error("more than six arguments");
  const std::string definition = DefinitionOf(fields[0], o);
  Word result = EvaluateDefinition(definition, ArgumentsFrom(fields, 1), o.settings).result;
  // One output line per input line is what a script counts on; a result holding a line break
  // (a dual can map a byte onto it) cannot be written as one.
  if (result.find('\n') != Word::npos) throw std::runtime_error("the result holds a line break");
  return result;
}

int WriteFailed(std::ostream& err) {
  err << "trelc: cannot write to standard output\n";
  return 1;
}

int RunBatch(const Options& o, std::istream& in, std::ostream& out, std::ostream& err) {
  std::string line;
  for (std::size_t number = 1; std::getline(in, line); ++number) {
    // A file written on Windows ends its lines with CR LF; that CR belongs to no field. A CR
    // anywhere else (or at the very end of the input, where no LF follows) is a byte of the line.
    if (!in.eof() && !line.empty() && line.back() == '\r') line.pop_back();
    // Editors on Windows may begin a UTF-8 file with a byte order mark; it is no character of
    // the first definition.
    if (number == 1 && o.encoding == Encoding::kUtf8 && line.starts_with("\xEF\xBB\xBF")) {
      line.erase(0, 3);
    }
    try {
      std::string words;
      try {
        words = WordFrom(line, o);
      } catch (const EncodingError& e) {
        throw InputError(EncodingProblem("line " + std::to_string(number), e, "input"));
      }
      out << Shown(BatchLine(words, o), o) << '\n';
    } catch (const std::exception& e) {
      out << "! " << e.what() << '\n';
    }
  }
  if (in.bad()) {
    err << "trelc: cannot read standard input\n";
    return 1;
  }
  out.flush();
  return out ? 0 : WriteFailed(err);
}

int RunSingle(const Options& o, std::ostream& out, std::ostream& err) {
  try {
    if (o.measures) {
      out << Shown(MeasuresAndV(o.positional[0], o.settings.word), o) << '\n';
    } else {
      const std::string definition = DefinitionOf(o.positional[0], o);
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
        std::ostream& err, Encoding terminal) {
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
  return o.batch ? RunBatch(o, in, out, err) : RunSingle(o, out, err);
}

}  // namespace trel::cli
