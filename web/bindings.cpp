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
#include <type_traits>
#include <variant>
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
#include "functions/function_text.h"
#include "functions/history.h"
#include "functions/ini_text.h"
#include "functions/library.h"
#include "functions/measure_list.h"
#include "functions/settings.h"
#include "functions/word_picture_model.h"

using emscripten::val;

namespace trel {
namespace {

// ---------------------------------------------------------------------------------------------
// Crossing the edge

// A Uint8Array (or any array-like of bytes) into a word.
std::string Bytes(const val& array) {
  // A missing array is an empty word, so the page may leave byte arguments out.
  if (array.isUndefined() || array.isNull()) return {};
  // length is read once; the array must have a "length" and be acceptable to TypedArray.set.
  const auto n = array["length"].as<std::size_t>();
  std::string bytes(n, '\0');
  if (n > 0) {
    // TypedArray.set copies the page's bytes straight into the string's buffer through a view of
    // it; nothing allocates in between, so the view still points at live memory.
    val(emscripten::typed_memory_view(n, reinterpret_cast<unsigned char*>(bytes.data())))
        .call<void>("set", array);
  }
  return bytes;
}

// A word out as a Uint8Array of its own (a copy: the module's memory may move when it grows).
val ByteArray(std::string_view bytes) {
  const val view(emscripten::typed_memory_view(
      bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
  // slice copies into a buffer of JS's own, which stays valid after this memory grows or the
  // string goes away.
  return view.call<val>("slice");
}

// Program texts are UTF-8 inside; embind decodes std::string as UTF-8.
val Text(std::string_view utf8) {
  // The view is copied into a std::string, which embind converts to a JS string by decoding UTF-8.
  return val(std::string(utf8));
}

// A text of code page 1250 bytes as a JS string.
val TextOfBytes(std::string_view bytes) {
  return Text(Cp1250ToUtf8(bytes));
}

// {alfa, omega, aa, skrati}: alfa and omega as the page holds them (one character each).
EvalSettings Settings(const val& s) {
  // Any field that is missing or of the wrong type keeps the default of EvalSettings.
  EvalSettings out;
  if (s.isUndefined() || s.isNull()) return out;
  const auto bound = [&](const char* key, std::string& into) {
    const val v = s[key];
    // Utf8ToCp1250 is strict and throws EncodingError for a character without a byte; under
    // Guarded that becomes an "encoding" result.
    if (v.isString()) into = Utf8ToCp1250(v.as<std::string>());
  };
  bound("alfa", out.word.alfa);
  bound("omega", out.word.omega);
  // Only true booleans count: 1 or "yes" leave aa as it was.
  if (s["aa"].isTrue() || s["aa"].isFalse()) out.word.aa = s["aa"].as<bool>();
  if (s["skrati"].isTrue() || s["skrati"].isFalse()) out.skrati = s["skrati"].as<bool>();
  return out;
}

// ---------------------------------------------------------------------------------------------
// Results, progress and stop

val Ok() {
  // Every successful result starts from this object, and callers add their own fields to it.
  val r = val::object();
  r.set("ok", true);
  return r;
}

// kind is a short fixed label; message is converted as UTF-8 text.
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

// Every Stage has a case; the return after the switch only covers a value outside the enumeration.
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
  // A new stop source for each call, so a stop asked for in one job does not carry into the next.
  StopSource stop;
  ProgressFn progress;
  if (!progressCallback.isUndefined() && !progressCallback.isNull()) {
    // The lambda keeps stop by reference; stop is declared before scope, so it outlives it.
    progress = [&stop](Stage stage, std::size_t done, std::size_t total) {
      // Counts cross as doubles, exact up to 2^53.
      const val answer = progressCallback(val(StageName(stage)), val(static_cast<double>(done)),
                                          val(static_cast<double>(total)));
      // Only a literal true asks for a stop; undefined, false or any other answer lets the work go
      // on.
      if (answer.isTrue()) stop.request_stop();
    };
  }
  // scope lives until the function returns, so it covers work() and the conversion of its result.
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
  // One object per entry, in table order; code is the number that RunUnary and RunBinary cast back
  // to an operation.
  val list = val::array();
  for (const Entry& op : table) {
    val o = val::object();
    o.set("code", val(static_cast<unsigned>(op.code)));
    o.set("name", Text(op.definitionName));
    // historyLabel and caption are code page 1250 bytes and are decoded; the other texts are taken
    // as UTF-8.
    o.set("historyLabel", TextOfBytes(op.historyLabel));
    o.set("menuItem", Text(op.menuItem));
    o.set("caption", TextOfBytes(op.caption));
    o.set("shortcut", Text(op.shortcut));
    o.set("separatorBefore", val(op.separatorBefore));
    list.call<void>("push", o);
  }
  return list;
}

// Both tables in one object, so the page reads them in a single call.
val Operations() {
  val r = val::object();
  r.set("unary", OperationList(UnaryOperations()));
  r.set("binary", OperationList(BinaryOperations()));
  return r;
}

// ---------------------------------------------------------------------------------------------
// Commands, as the window runs them

val CommandValue(const CommandResult& c) {
  // The command's text and history line are words, so both go out as byte arrays.
  val r = Ok();
  r.set("text", ByteArray(c.text));
  r.set("historyLine", ByteArray(c.historyLine));
  return r;
}

val RunUnary(const val& operand, unsigned code, const val& settings) {
  return Guarded([&] {
    // Operands and settings are converted inside the guard, so an encoding error in alfa or omega
    // also comes back as a result.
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
    // No history line gives null rather than an empty array.
    const std::optional<std::string> line = VHistoryLine(Bytes(operand), Settings(settings).word);
    r.set("historyLine", line ? ByteArray(*line) : val::null());
    return r;
  });
}

// The six measures in the order they are computed; one that fails ends the list with its error
// beside the ones before it, as the window shows them.
val MeasureValues(const val& operand, const val& settings) {
  // The operand and settings are read before the guard; the list is filled inside it, so the
  // measures computed before a failure stay in the list.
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
  // The list is attached to the result whether it is ok or failed.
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
  // dropped counts the bytes the filter removed: 10 bytes in and 7 kept gives 3.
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
    // compact true turns the text into compact notation; false expands it back to full notation.
    r.set("text", ByteArray(compact ? CompactNotation(t) : ExpandNotation(t)));
    return r;
  });
}

val PickedHistory(const val& line, const val& settings) {
  const std::string l = Bytes(line);
  // Takes the result part of a history line, then keeps only what the alphabet allows.
  return ByteArray(FilterToAlphabet(HistoryResult(l), Settings(settings).word));
}

val Choice(const BoundChoice& c) {
  val r = val::object();
  r.set("accepted", val(c.accepted));
  // null when the choice names no other bound.
  r.set("otherBound", c.otherBound ? Text(*c.otherBound) : val::null());
  return r;
}

// alfa, omega and the chosen letter arrive as UTF-8 strings from embind.
val AlfaChoice(const std::string& chosen, const std::string& alfa, const std::string& omega) {
  return Choice(ChooseAlfa(chosen, alfa, omega));
}

val OmegaChoice(const std::string& chosen, const std::string& alfa, const std::string& omega) {
  return Choice(ChooseOmega(chosen, alfa, omega));
}

// ---------------------------------------------------------------------------------------------
// User functions

val Evaluate(const val& name, const val& definition, const val& arguments, const val& settings) {
  // The log lives outside the guard so the steps made before a failure go back with the error.
  val log = val::array();
  val r = Guarded([&] {
    Arguments args;
    // Missing arguments stay empty; entries past args.size() are ignored.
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
    // The history line is built from the name, the argument list the evaluation reports and the
    // result.
    ok.set("historyLine", ByteArray(FunctionHistoryLine(n, ev.argumentList, ev.result)));
    return ok;
  });
  // The log is attached whether the evaluation succeeded or failed.
  r.set("log", log);
  return r;
}

val DefinitionCheck(const val& definition) {
  const std::optional<DefinitionWarning> w = CheckDefinition(Bytes(definition));
  // null when the definition gives no warning.
  if (!w) return val::null();
  val r = val::object();
  // unknownName is the label for any kind other than the two parenthesis kinds.
  const char* kind = "unknownName";
  if (w->kind == DefinitionWarning::Kind::kUnclosedParenthesis) kind = "unclosedParenthesis";
  if (w->kind == DefinitionWarning::Kind::kUnopenedParenthesis) kind = "unopenedParenthesis";
  r.set("kind", val(kind));
  // position goes out as a number; name is the warned-about name as bytes.
  r.set("position", val(static_cast<double>(w->position)));
  r.set("name", ByteArray(w->name));
  return r;
}

// ---------------------------------------------------------------------------------------------
// Adding a function

val FunctionTextCheck(const std::u16string& name, const std::u16string& definition) {
  const std::optional<FunctionTextRefusal> refusal = CheckFunctionText(name, definition);
  // null when the text is accepted; otherwise the field, kind, place and offending character, with
  // the length limit beside them for the message.
  if (!refusal) return val::null();
  val r = val::object();
  r.set("field", val(refusal->field == FunctionTextRefusal::Field::kName ? "name" : "definition"));
  // tooLong covers every kind other than control and notInCp1250.
  const char* kind = "tooLong";
  if (refusal->kind == FunctionTextRefusal::Kind::kControl) kind = "control";
  if (refusal->kind == FunctionTextRefusal::Kind::kNotInCp1250) kind = "notInCp1250";
  r.set("kind", val(kind));
  r.set("position", val(static_cast<double>(refusal->position)));
  r.set("character", val(static_cast<double>(refusal->character)));
  r.set("length", val(static_cast<double>(refusal->length)));
  r.set("max", val(static_cast<double>(kLongestFunctionText)));
  return r;
}

val HistoryLineOfFunction(const val& name, const val& argumentList, const val& result) {
  return ByteArray(FunctionHistoryLine(Bytes(name), Bytes(argumentList), Bytes(result)));
}

// ---------------------------------------------------------------------------------------------
// The library files

std::vector<StoredFunction> FunctionList(const val& list) {
  std::vector<StoredFunction> out;
  // A missing list is an empty one.
  if (list.isUndefined() || list.isNull()) return out;
  const auto n = list["length"].as<std::size_t>();
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const val f = list[i];
    // name and definition are read as byte arrays; a missing field becomes empty text.
    out.push_back({Bytes(f["name"]), Bytes(f["definition"])});
  }
  return out;
}

val FunctionValues(const std::vector<StoredFunction>& list) {
  val out = val::array();
  for (const StoredFunction& f : list) {
    val o = val::object();
    o.set("name", ByteArray(f.name));
    o.set("definition", ByteArray(f.definition));
    out.call<void>("push", o);
  }
  return out;
}

// names.txt and funcs.txt as the window reads them. A missing file is null or undefined; the
// entries are what the list shows (a line's text ends at a byte 0), `stored` the lines as
// read, which writing back keeps byte for byte.
val ParseLibrary(const val& names, const val& funcs) {
  LoadReport report;
  // Missing files are noted before Bytes turns null or undefined into empty text, which could not
  // tell them apart.
  const bool namesMissing = names.isUndefined() || names.isNull();
  const bool funcsMissing = funcs.isUndefined() || funcs.isNull();
  const std::vector<StoredFunction> stored = ReadLibraryTexts(Bytes(names), Bytes(funcs), report);
  std::vector<StoredFunction> shown;
  for (const StoredFunction& f : stored) {
    // find returns npos when there is no byte 0, and substr(0, npos) keeps the whole text;
    // "ab\0cd" shows as "ab".
    shown.push_back({f.name.substr(0, f.name.find('\0')),
                     f.definition.substr(0, f.definition.find('\0'))});
  }
  val messages = val::array();
  if (namesMissing) messages.call<void>("push", Text("Cannot open file names.txt"));
  // When names.txt is missing only its message appears, not a second one for funcs.txt.
  if (funcsMissing && !namesMissing) messages.call<void>("push", Text("Cannot open file funcs.txt"));
  for (const std::string& m : report.messages) messages.call<void>("push", Text(m));
  val r = val::object();
  r.set("functions", FunctionValues(shown));
  r.set("stored", FunctionValues(stored));
  r.set("messages", messages);
  r.set("nameLines", val(static_cast<double>(report.nameLines)));
  r.set("definitionLines", val(static_cast<double>(report.definitionLines)));
  return r;
}

// Both files' texts (CR LF after every line); a line break or byte 0 inside a text becomes a
// blank, as adding a function makes it.
val FormatLibrary(const val& list) {
  std::vector<std::string> names, definitions;
  // Each entry goes through a one-entry FunctionLibrary so that Add's treatment of the texts
  // applies to it before formatting.
  for (const StoredFunction& f : FunctionList(list)) {
    FunctionLibrary one;
    one.Add(f.name, f.definition);
    names.push_back(one.NameList().front());
    definitions.push_back(one.DefinitionList().front());
  }
  val r = val::object();
  // FormatListText joins the lines; names and definitions stay in the same order, line for line.
  r.set("names", ByteArray(FormatListText(names)));
  r.set("funcs", ByteArray(FormatListText(definitions)));
  return r;
}

val MergeLibrary(const val& base, const val& mine, const val& theirs) {
  // A three-way merge of the three lists, returned as name and definition objects.
  return FunctionValues(MergeFunctionLists(FunctionList(base), FunctionList(mine),
                                           FunctionList(theirs)));
}

// ---------------------------------------------------------------------------------------------
// quor.ini

val SettingsValue(const trel::Settings& s) {
  val r = val::object();
  // One property per key of the table, named by k.key.
  for (const SettingKey& k : SettingKeys()) {
    const std::string key(k.key);
    // k.field is a pointer to a member of Settings; the visitor's type test chooses how its value
    // crosses: bytes as decoded text, bool as boolean, anything else as a double.
    std::visit(
        [&](auto field) {
          using Value = std::remove_cvref_t<decltype(s.*field)>;
          if constexpr (std::is_same_v<Value, std::string>) {
            r.set(key, TextOfBytes(s.*field));
          } else if constexpr (std::is_same_v<Value, bool>) {
            r.set(key, val(s.*field));
          } else {
            r.set(key, val(static_cast<double>(s.*field)));
          }
        },
        k.field);
  }
  return r;
}

val ReadSettings(const val& ini) {
  return SettingsValue(SettingsFromIni(Bytes(ini)));
}

// The settings written over `ini` (null for a new file): every key of the table, the rest of
// the text kept. Keys the object lacks keep what `ini` holds.
val WriteSettings(const val& settings, const val& ini) {
  const std::string old = Bytes(ini);
  // Starting from what ini already holds lets keys missing from the object keep their old values.
  trel::Settings s = SettingsFromIni(old);
  for (const SettingKey& k : SettingKeys()) {
    const val v = settings[std::string(k.key)];
    if (v.isUndefined() || v.isNull()) continue;
    std::visit(
        [&](auto field) {
          using Value = std::remove_cvref_t<decltype(s.*field)>;
          if constexpr (std::is_same_v<Value, std::string>) {
            // A string setting must come as a JS string; Utf16ToCp1250 puts '?' where code page
            // 1250 has no byte.
            if (v.isString()) s.*field = Utf16ToCp1250(v.as<std::u16string>());
          } else if constexpr (std::is_same_v<Value, bool>) {
            s.*field = v.as<bool>();
          } else {
            // Numbers cross as doubles; for an integer field the cast drops the fraction, so 3.7
            // becomes 3.
            s.*field = static_cast<Value>(v.as<double>());
          }
        },
        k.field);
  }
  return ByteArray(SettingsIntoIni(old, s));
}

// ---------------------------------------------------------------------------------------------
// The word picture

template <typename T, typename Field>
val Column(const std::vector<PictureColumn>& columns, Field field) {
  // One value per column, cast to T, gathered contiguously so a single typed view can cover them.
  std::vector<T> values(columns.size());
  for (std::size_t b = 0; b < columns.size(); ++b) values[b] = static_cast<T>(columns[b].*field);
  // slice copies into a JS typed array before values is destroyed at the end of the function.
  return val(emscripten::typed_memory_view(values.size(), values.data())).call<val>("slice");
}

// The model of the operand's picture, the operand as its slot holds it (drawn in full
// notation). Running sums are exact up to 2^53, far beyond what 10^8 letters reach.
val PictureModel(const val& operand, const val& settings, double columns, double maxPairs) {
  return Guarded([&] {
    const WordSettings s = Settings(settings).word;
    const std::string w = Bytes(operand);
    const WordPictureModel m =
        BuildWordPictureModel(s.aa ? ExpandNotation(w) : w, s, static_cast<std::size_t>(columns),
                              static_cast<std::size_t>(maxPairs));
    val r = Ok();
    r.set("length", val(static_cast<double>(m.length)));
    r.set("alphabetLow", val(m.alphabetLow));
    r.set("alphabetHigh", val(m.alphabetHigh));
    r.set("lowest", val(m.lowest));
    r.set("highest", val(m.highest));
    // The lowest and highest letters go out as one-character texts decoded from code page 1250.
    r.set("lowestLetter", TextOfBytes(std::string(1, m.lowestLetter)));
    r.set("highestLetter", TextOfBytes(std::string(1, m.highestLetter)));
    r.set("windowCount", val(static_cast<double>(m.windowCount)));
    r.set("firstWindow", val(static_cast<double>(m.firstWindow)));
    r.set("pairCount", val(static_cast<double>(m.pairCount)));
    val first = val::object();
    first.set("i", val(static_cast<double>(m.firstPair.i)));
    first.set("j", val(static_cast<double>(m.firstPair.j)));
    first.set("value", val(m.firstPairValue));
    r.set("firstPair", first);
    val pairs = val::array();
    // Each listed pair goes out with its positions i and j and its value, as firstPair does.
    for (const auto& p : m.pairs) {
      val o = val::object();
      o.set("i", val(static_cast<double>(p.pair.i)));
      o.set("j", val(static_cast<double>(p.pair.j)));
      o.set("value", val(p.value));
      pairs.call<void>("push", o);
    }
    r.set("pairs", pairs);
    r.set("sumLowest", val(static_cast<double>(m.sumLowest)));
    r.set("sumHighest", val(static_cast<double>(m.sumHighest)));
    val c = val::object();
    // Letter values go as Int32Array, running sums as Float64Array and counts as Uint32Array.
    c.set("low", Column<std::int32_t>(m.columns, &PictureColumn::low));
    c.set("high", Column<std::int32_t>(m.columns, &PictureColumn::high));
    c.set("first", Column<std::int32_t>(m.columns, &PictureColumn::first));
    c.set("last", Column<std::int32_t>(m.columns, &PictureColumn::last));
    c.set("sumLow", Column<double>(m.columns, &PictureColumn::sumLow));
    c.set("sumHigh", Column<double>(m.columns, &PictureColumn::sumHigh));
    c.set("sumFirst", Column<double>(m.columns, &PictureColumn::sumFirst));
    c.set("sumLast", Column<double>(m.columns, &PictureColumn::sumLast));
    c.set("letters", Column<std::uint32_t>(m.columns, &PictureColumn::letters));
    c.set("windowLetters", Column<std::uint32_t>(m.columns, &PictureColumn::windowLetters));
    r.set("columns", c);
    return r;
  });
}

// ---------------------------------------------------------------------------------------------
// Small rules of the window's display

val Members(const std::string& alfa, const std::string& omega) {
  return Guarded([&] {
    val r = Ok();
    // alfa and omega are converted strictly inside the guard, so a character without a byte
    // becomes an "encoding" result.
    r.set("letters", TextOfBytes(AlphabetMembers(Utf8ToCp1250(alfa), Utf8ToCp1250(omega))));
    return r;
  });
}

int CountForm(double count) {
  // The count arrives as a JS number and is truncated to a size before the form is chosen.
  return CroatianCountForm(static_cast<std::size_t>(count));
}

val LineSplit(double length) {
  const ShownLineParts parts = ShownLineSplit(static_cast<std::size_t>(length));
  val r = val::object();
  r.set("head", val(static_cast<double>(parts.head)));
  r.set("tail", val(static_cast<double>(parts.tail)));
  return r;
}

val ResultOfHistoryLine(const val& line) {
  const std::string l = Bytes(line);
  // Unlike pickHistoryLine, the result part is returned without filtering to the alphabet.
  return ByteArray(HistoryResult(l));
}

// ---------------------------------------------------------------------------------------------
// Code page 1250

std::u16string ToText(const val& bytes) {
  // Bytes are decoded to UTF-16, which embind hands to the page as a JS string.
  return Cp1250ToUtf16(Bytes(bytes));
}

// As a text field takes typed or pasted text: one byte per UTF-16 unit, '?' where code page
// 1250 has none (the filter then drops it and says so).
val ToWord(const std::u16string& text) {
  return ByteArray(Utf16ToCp1250(text));
}

// Strict: the first character without a byte is reported, nothing is replaced.
val FromText(const std::string& utf8) {
  try {
    // Only EncodingError is caught, without Guarded, so the failed result can carry the offending
    // character as well.
    val r = Ok();
    r.set("bytes", ByteArray(Utf8ToCp1250(utf8)));
    return r;
  } catch (const EncodingError& e) {
    val r = Failed("encoding", e.what());
    // character is the code of the first character that has no byte.
    r["error"].set("character", val(static_cast<double>(e.character())));
    return r;
  }
}

// ---------------------------------------------------------------------------------------------
// Kernel paths, for tests and benchmarks

std::string PathName() {
  // The name of the kernel path the engine uses now.
  return PassPathName(ActivePassPath());
}

// Unknown names choose Scalar; the answer is the name of the path SetPassPath reports.
std::string ChoosePath(const std::string& name) {
  SimdPath wanted = SimdPath::Scalar;
  // Each of the four paths is compared by name; the last match wins.
  for (SimdPath p : {SimdPath::Scalar, SimdPath::Avx2, SimdPath::Avx512, SimdPath::Simd128}) {
    if (name == PassPathName(p)) wanted = p;
  }
  return PassPathName(SetPassPath(wanted));
}

void SetProgress(const val& callback) {
  // Kept for every later guarded call; undefined or null turns progress reporting off.
  progressCallback = callback;
}

}  // namespace
}  // namespace trel

// The names on the left are what the page calls; the constants go out as doubles, since JS numbers
// are doubles.
EMSCRIPTEN_BINDINGS(trel_engine) {
  using namespace emscripten;
  using namespace trel;
  constant("maxWordLength", static_cast<double>(kMaxWordLength));
  constant("shownLineLength", static_cast<double>(kShownLineLength));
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
  function("checkFunctionText", &FunctionTextCheck);
  function("functionHistoryLine", &HistoryLineOfFunction);
  function("parseLibrary", &ParseLibrary);
  function("formatLibrary", &FormatLibrary);
  function("mergeLibrary", &MergeLibrary);
  function("readSettings", &ReadSettings);
  function("writeSettings", &WriteSettings);
  function("wordPictureModel", &PictureModel);
  function("alphabetMembers", &Members);
  function("croatianCountForm", &CountForm);
  function("shownLineSplit", &LineSplit);
  function("historyResult", &ResultOfHistoryLine);
  function("cp1250ToText", &ToText);
  function("textToWord", &ToWord);
  function("textToCp1250", &FromText);
  function("passPath", &PathName);
  function("setPassPath", &ChoosePath);
  function("setProgressCallback", &SetProgress);
}
