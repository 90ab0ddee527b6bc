#include "cli/trelc.h"

#include <istream>
#include <optional>
#include <ostream>
#include <string_view>

#include "engine/measures.h"
#include "functions/evaluator.h"

namespace trel::cli {
namespace {

constexpr std::string_view kUsage =
    "usage: trelc [OPTIONS] DEFINITION [ARG1 ... ARG6]\n"
    "       trelc [OPTIONS] --measures WORD\n"
    "       trelc [OPTIONS] --batch              definitions from standard input\n"
    "       trelc [OPTIONS] --batch --measures   words from standard input\n"
    "\n"
    "OPTIONS:\n"
    "  --alfa C        first letter of the alphabet (default a); the empty text is allowed\n"
    "  --omega C       last letter of the alphabet (default z); the empty text is allowed\n"
    "  --aa 0|1        compact notation (default 1)\n"
    "  --skrati 0|1    automatic shortening (default 1)\n"
    "  --log           with a single DEFINITION: each log line on standard error, in order\n"
    "  --              ends the options (for a DEFINITION that begins with --)\n"
    "\n"
    "In batch mode every input line is a definition followed by up to six arguments,\n"
    "separated by TAB characters (with --measures: one word); every line gives one output\n"
    "line: the result, or \"! \" and the error message.\n";

struct Options {
  EvalSettings settings;
  bool log = false;
  bool batch = false;
  bool measures = false;
  std::vector<std::string> positional;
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
    if (optionsEnded || a.size() < 2 || a.compare(0, 2, "--") != 0) {
      o.positional.push_back(a);
      optionsEnded = true;
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    if (a == "--log") {
      o.log = true;
    } else if (a == "--batch") {
      o.batch = true;
    } else if (a == "--measures") {
      o.measures = true;
    } else if (a == "--alfa" || a == "--omega" || a == "--aa" || a == "--skrati") {
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      const std::string& v = args[++i];
      if (a == "--alfa" || a == "--omega") {
        if (v.size() > 1) throw UsageError(a + " takes one character or the empty text");
        (a == "--alfa" ? o.settings.word.alfa : o.settings.word.omega) = v;
      } else if (a == "--aa") {
        o.settings.word.aa = ParseFlag(a, v);
      } else {
        o.settings.skrati = ParseFlag(a, v);
      }
    } else {
      throw UsageError("unknown option " + a);
    }
  }
  if (o.log && (o.batch || o.measures)) throw UsageError("--log goes with a single DEFINITION");
  if (o.batch && !o.positional.empty()) throw UsageError("--batch reads standard input only");
  if (!o.batch && o.measures && o.positional.size() != 1) {
    throw UsageError("--measures takes one WORD");
  }
  if (!o.batch && !o.measures && (o.positional.empty() || o.positional.size() > 7)) {
    throw UsageError("give a DEFINITION and at most six arguments");
  }
  return o;
}

std::string MeasuresLine(const std::string& word, const WordSettings& s) {
  std::string line = "HalfMinus=" + std::to_string(HalfMinus(word, s)) +
                     " HalfPlus=" + std::to_string(HalfPlus(word, s)) +
                     " AlternatingSum=" + std::to_string(AlternatingSum(word, s)) +
                     " EndSpan=" + std::to_string(EndSpan(word, s)) +
                     " EndClass=" + EndClass(word, s) +
                     " ExpandedLength=" + std::to_string(ExpandedLength(word));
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

std::string BatchLine(const std::string& line, const Options& o) {
  if (o.measures) return MeasuresLine(line, o.settings.word);
  const std::vector<std::string> fields = SplitTabs(line);
  if (fields.size() > 7) throw std::runtime_error("more than six arguments");
  Word result = EvaluateDefinition(fields[0], ArgumentsFrom(fields, 1), o.settings).result;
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
  while (std::getline(in, line)) {
    try {
      out << BatchLine(line, o) << '\n';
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
      out << MeasuresLine(o.positional[0], o.settings.word) << '\n';
    } else {
      LogSink sink;
      if (o.log) sink = [&err](const LogLine& line) { err << line << '\n'; };
      out << EvaluateDefinition(o.positional[0], ArgumentsFrom(o.positional, 1), o.settings, sink)
                 .result
          << '\n';
    }
    out.flush();
    return out ? 0 : WriteFailed(err);
  } catch (const std::exception& e) {
    err << e.what() << '\n';
    return 1;
  }
}

}  // namespace

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err) {
  Options o;
  try {
    o = Parse(args);
  } catch (const UsageError& e) {
    err << "trelc: " << e.message() << "\n\n" << kUsage;
    return 2;
  }
  return o.batch ? RunBatch(o, in, out, err) : RunSingle(o, out, err);
}

}  // namespace trel::cli
