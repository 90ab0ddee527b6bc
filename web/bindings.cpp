// The engine and the shared rules as the page sees them (web/src/engine.d.ts declares the same).
// Words cross as Uint8Array of code page 1250 bytes, copied once each way; texts a person reads
// or types cross as JS strings. Every call that computes returns {ok: true, ...} or
// {ok: false, error: {kind, message}}, so that no C++ exception reaches the page.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/job.h"
#include "engine/measures.h"
#include "engine/operations.h"
#include "engine/pass_kernel.h"
#include "engine/word.h"
#include "functions/alphabet.h"
#include "functions/commands.h"
#include "functions/cp1250.h"
#include "functions/definition_check.h"
#include "functions/evaluator.h"
#include "functions/history.h"
#include "functions/library.h"
#include "functions/measure_list.h"

using emscripten::val;

namespace trel {
namespace {

// ---------------------------------------------------------------------------------------------
// Crossing the edge

// A Uint8Array (or any array-like of bytes) into a word.
std::string Bytes(const val& array) {
  if (array.isUndefined() || array.isNull()) return {};
  const auto n = array["length"].as<std::size_t>();
  std::string bytes(n, '\0');
  if (n > 0) {
    val(emscripten::typed_memory_view(n, reinterpret_cast<unsigned char*>(bytes.data())))
        .call<void>("set", array);
  }
  return bytes;
}

// A word out as a Uint8Array of its own (a copy: the module's memory may move when it grows).
val ByteArray(std::string_view bytes) {
  const val view(emscripten::typed_memory_view(
      bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
  return view.call<val>("slice");
}

// Program texts are UTF-8 inside; embind decodes std::string as UTF-8.
val Text(std::string_view utf8) {
  return val(std::string(utf8));
}

// A text of code page 1250 bytes as a JS string.
val TextOfBytes(std::string_view bytes) {
  return Text(Cp1250ToUtf8(bytes));
}

// {alfa, omega, aa, skrati}: alfa and omega as the page holds them (one character each).
EvalSettings Settings(const val& s) {
  EvalSettings out;
  if (s.isUndefined() || s.isNull()) return out;
  const auto bound = [&](const char* key, std::string& into) {
    const val v = s[key];
    if (v.isString()) into = Utf8ToCp1250(v.as<std::string>());
  };
  bound("alfa", out.word.alfa);
  bound("omega", out.word.omega);
  if (s["aa"].isTrue() || s["aa"].isFalse()) out.word.aa = s["aa"].as<bool>();
  if (s["skrati"].isTrue() || s["skrati"].isFalse()) out.skrati = s["skrati"].as<bool>();
  return out;
}

// ---------------------------------------------------------------------------------------------
// Results, progress and stop

val Ok() {
  val r = val::object();
  r.set("ok", true);
  return r;
}

val Failed(const char* kind, std::string_view message) {
  val error = val::object();
  error.set("kind", val(kind));
  error.set("message", Text(message));
  val r = val::object();
  r.set("ok", false);
  r.set("error", error);
  return r;
}

// The page's progress callback: called from Checkpoint with (stage, done, total); a true
// answer stops the computation at once, changing nothing.
val progressCallback = val::undefined();

const char* StageName(Stage stage) {
  switch (stage) {
    case Stage::Shortening: return "shortening";
    case Stage::Multiplication: return "multiplication";
    case Stage::Evaluation: return "evaluation";
  }
  return "shortening";
}

// Runs `work` as one job: progress goes to the page's callback, errors become results.
template <typename Work>
val Guarded(Work work) {
  StopSource stop;
  ProgressFn progress;
  if (!progressCallback.isUndefined() && !progressCallback.isNull()) {
    progress = [&stop](Stage stage, std::size_t done, std::size_t total) {
      const val answer = progressCallback(val(StageName(stage)), val(static_cast<double>(done)),
                                          val(static_cast<double>(total)));
      if (answer.isTrue()) stop.request_stop();
    };
  }
  JobScope scope(stop.get_token(), std::move(progress));
  try {
    return work();
  } catch (const StoppedError& e) {
    return Failed("stopped", e.what());
  } catch (const RangeError& e) {
    return Failed("range", e.what());
  } catch (const LengthLimitError& e) {
    return Failed("length", e.what());
  } catch (const DefinitionError& e) {
    return Failed("definition", e.what());
  } catch (const EncodingError& e) {
    return Failed("encoding", e.what());
  } catch (const std::bad_alloc&) {
    return Failed("memory", "Out of memory");
  } catch (const std::exception& e) {
    return Failed("other", e.what());
  }
}

// ---------------------------------------------------------------------------------------------
// The operation table

template <typename Entry>
val OperationList(std::span<const Entry> table) {
  val list = val::array();
  for (const Entry& op : table) {
    val o = val::object();
    o.set("code", val(static_cast<unsigned>(op.code)));
    o.set("name", Text(op.definitionName));
    o.set("historyLabel", TextOfBytes(op.historyLabel));
    o.set("menuItem", Text(op.menuItem));
    o.set("caption", TextOfBytes(op.caption));
    o.set("shortcut", Text(op.shortcut));
    o.set("separatorBefore", val(op.separatorBefore));
    list.call<void>("push", o);
  }
  return list;
}

val Operations() {
  val r = val::object();
  r.set("unary", OperationList(UnaryOperations()));
  r.set("binary", OperationList(BinaryOperations()));
  return r;
}

// ---------------------------------------------------------------------------------------------
// Commands, as the window runs them

val CommandValue(const CommandResult& c) {
  val r = Ok();
  r.set("text", ByteArray(c.text));
  r.set("historyLine", ByteArray(c.historyLine));
  return r;
}

val RunUnary(const val& operand, unsigned code, const val& settings) {
  return Guarded([&] {
    return CommandValue(UnaryCommand(Bytes(operand), static_cast<UnaryOp>(code), Settings(settings)));
  });
}

val RunBinary(const val& left, const val& right, unsigned code, const val& settings) {
  return Guarded([&] {
    return CommandValue(BinaryCommand(Bytes(left), Bytes(right), static_cast<BinaryOp>(code),
                                      Settings(settings)));
  });
}

val VLine(const val& operand, const val& settings) {
  return Guarded([&] {
    val r = Ok();
    const std::optional<std::string> line = VHistoryLine(Bytes(operand), Settings(settings).word);
    r.set("historyLine", line ? ByteArray(*line) : val::null());
    return r;
  });
}

// The six measures in the order they are computed; one that fails ends the list with its error
// beside the ones before it, as the window shows them.
val MeasureValues(const val& operand, const val& settings) {
  const std::string w = Bytes(operand);
  const WordSettings s = Settings(settings).word;
  val list = val::array();
  val r = Guarded([&] {
    for (const MeasureInfo& m : Measures()) {
      val o = val::object();
      o.set("name", Text(m.name));
      o.set("panelPlace", val(m.panelPlace));
      o.set("value", Text(m.text(w, s)));
      list.call<void>("push", o);
    }
    return Ok();
  });
  r.set("measures", list);
  return r;
}

val MeasuresText(const val& operand, const val& settings) {
  return Guarded([&] {
    val r = Ok();
    r.set("line", Text(MeasuresLine(Bytes(operand), Settings(settings).word)));
    return r;
  });
}

val Filter(const val& text, const val& settings) {
  const std::string t = Bytes(text);
  const Word kept = FilterToAlphabet(t, Settings(settings).word);
  val r = val::object();
  r.set("text", ByteArray(kept));
  r.set("dropped", val(static_cast<double>(t.size() - kept.size())));
  return r;
}

val Notation(const val& text, bool compact) {
  return Guarded([&] {
    val r = Ok();
    const std::string t = Bytes(text);
    r.set("text", ByteArray(compact ? CompactNotation(t) : ExpandNotation(t)));
    return r;
  });
}

val PickedHistory(const val& line, const val& settings) {
  const std::string l = Bytes(line);
  return ByteArray(FilterToAlphabet(HistoryResult(l), Settings(settings).word));
}

val Choice(const BoundChoice& c) {
  val r = val::object();
  r.set("accepted", val(c.accepted));
  r.set("otherBound", c.otherBound ? Text(*c.otherBound) : val::null());
  return r;
}

val AlfaChoice(const std::string& chosen, const std::string& alfa, const std::string& omega) {
  return Choice(ChooseAlfa(chosen, alfa, omega));
}

val OmegaChoice(const std::string& chosen, const std::string& alfa, const std::string& omega) {
  return Choice(ChooseOmega(chosen, alfa, omega));
}

// ---------------------------------------------------------------------------------------------
// User functions

val Evaluate(const val& name, const val& definition, const val& arguments, const val& settings) {
  val log = val::array();
  val r = Guarded([&] {
    Arguments args;
    for (std::size_t k = 0; k < args.size(); ++k) {
      if (!arguments.isUndefined() && k < arguments["length"].as<std::size_t>()) {
        args[k] = Bytes(arguments[k]);
      }
    }
    const std::string n = Bytes(name);
    const Evaluation ev = EvaluateDefinition(Bytes(definition), args, Settings(settings),
                                             [&log](const LogLine& line) {
                                               log.call<void>("push", ByteArray(line.Whole()));
                                             });
    val ok = Ok();
    ok.set("result", ByteArray(ev.result));
    ok.set("argumentList", ByteArray(ev.argumentList));
    ok.set("historyLine", ByteArray(FunctionHistoryLine(n, ev.argumentList, ev.result)));
    return ok;
  });
  r.set("log", log);
  return r;
}

val DefinitionCheck(const val& definition) {
  const std::optional<DefinitionWarning> w = CheckDefinition(Bytes(definition));
  if (!w) return val::null();
  val r = val::object();
  const char* kind = "unknownName";
  if (w->kind == DefinitionWarning::Kind::kUnclosedParenthesis) kind = "unclosedParenthesis";
  if (w->kind == DefinitionWarning::Kind::kUnopenedParenthesis) kind = "unopenedParenthesis";
  r.set("kind", val(kind));
  r.set("position", val(static_cast<double>(w->position)));
  r.set("name", ByteArray(w->name));
  return r;
}

// ---------------------------------------------------------------------------------------------
// Code page 1250

val ToText(const val& bytes) {
  return TextOfBytes(Bytes(bytes));
}

// Strict: the first character without a byte is reported, nothing is replaced.
val FromText(const std::string& utf8) {
  try {
    val r = Ok();
    r.set("bytes", ByteArray(Utf8ToCp1250(utf8)));
    return r;
  } catch (const EncodingError& e) {
    val r = Failed("encoding", e.what());
    r["error"].set("character", val(static_cast<double>(e.character())));
    return r;
  }
}

// ---------------------------------------------------------------------------------------------
// Kernel paths, for tests and benchmarks

std::string PathName() {
  return PassPathName(ActivePassPath());
}

std::string ChoosePath(const std::string& name) {
  SimdPath wanted = SimdPath::Scalar;
  for (SimdPath p : {SimdPath::Scalar, SimdPath::Avx2, SimdPath::Avx512}) {
    if (name == PassPathName(p)) wanted = p;
  }
  return PassPathName(SetPassPath(wanted));
}

void SetProgress(const val& callback) {
  progressCallback = callback;
}

}  // namespace
}  // namespace trel

EMSCRIPTEN_BINDINGS(trel_engine) {
  using namespace emscripten;
  using namespace trel;
  constant("maxWordLength", static_cast<double>(kMaxWordLength));
  function("operations", &Operations);
  function("unaryCommand", &RunUnary);
  function("binaryCommand", &RunBinary);
  function("vHistoryLine", &VLine);
  function("measures", &MeasureValues);
  function("measuresLine", &MeasuresText);
  function("filterToAlphabet", &Filter);
  function("notation", &Notation);
  function("pickHistoryLine", &PickedHistory);
  function("chooseAlfa", &AlfaChoice);
  function("chooseOmega", &OmegaChoice);
  function("evaluateFunction", &Evaluate);
  function("checkDefinition", &DefinitionCheck);
  function("cp1250ToText", &ToText);
  function("textToCp1250", &FromText);
  function("passPath", &PathName);
  function("setPassPath", &ChoosePath);
  function("setProgressCallback", &SetProgress);
}
