// The six measures of an operand, once for every place that shows them.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/word.h"

namespace trel {

struct MeasureInfo {
  std::string_view name;  // as trelc names it
  // Place in the measure panel: 0..2 the upper row from the left, 3..5 the lower row. trelc
  // prints the measures in this order.
  int panelPlace;
  // The value as text, of an operand in the slots' notation.
  std::string (*text)(std::string_view operand, const WordSettings& s);
};

// In the order the window recomputes them; where one fails (EndClass, on an empty alfa or
// omega) the ones before it have been shown already.
std::span<const MeasureInfo> Measures();

// "HalfMinus=… HalfPlus=… AlternatingSum=… EndSpan=… EndClass=… ExpandedLength=…", in panel
// order.
std::string MeasuresLine(std::string_view operand, const WordSettings& s);

}  // namespace trel
