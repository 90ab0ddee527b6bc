/*
 * Collects the six measures of an operand in one table, each with its name, its place in the
 * measure panel and a function that gives its value as text. Measures hands out the table in its
 * own order, and MeasuresLine reorders it by panel place to build one line of text.
 */
#include "functions/measure_list.h"

#include <algorithm>
#include <array>

#include "engine/measures.h"

namespace trel {
namespace {

// Wraps a measure that returns a Measure so that it fits the table's text-returning slot, by
// passing the result through std::to_string.
template <Measure (*F)(std::string_view, const WordSettings&)>
std::string Number(std::string_view w, const WordSettings& s) {
  return std::to_string(F(w, s));
}

// ExpandedLength does not depend on the settings, so they are ignored.
std::string Length(std::string_view w, const WordSettings&) {
  return std::to_string(ExpandedLength(w));
}

constexpr std::array<MeasureInfo, 6> kMeasures{{
    {"ExpandedLength", 5, Length},
    {"EndClass", 4, EndClass},
    {"EndSpan", 3, Number<EndSpan>},
    {"HalfMinus", 0, Number<HalfMinus>},
    {"HalfPlus", 1, Number<HalfPlus>},
    {"AlternatingSum", 2, Number<AlternatingSum>},
}};

}  // namespace

std::span<const MeasureInfo> Measures() {
  return kMeasures;
}

std::string MeasuresLine(std::string_view operand, const WordSettings& s) {
  std::array<const MeasureInfo*, 6> inPanelOrder{};
  // Each of the places 0 to 5 is used exactly once in kMeasures (5, 4, 3, 0, 1, 2), so every slot
  // is filled.
  for (const MeasureInfo& m : kMeasures) inPanelOrder[static_cast<std::size_t>(m.panelPlace)] = &m;
  std::string line;
  for (const MeasureInfo* m : inPanelOrder) {
    // Puts a blank only between entries, so the line has no leading or trailing blank.
    if (!line.empty()) line += ' ';
    line.append(m->name).append("=").append(m->text(operand, s));
  }
  return line;
}

}  // namespace trel
