/*
 * Checks that the measures list fills panel places 0 to 5 once each, and that MeasuresLine prints
 * all six measures by name in panel order. A setting with an empty first letter gives no line
 * through Attempt.
 */
#include "functions/measure_list.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/range_error.h"

namespace trel {
namespace {

TEST(MeasureList, EveryPanelPlaceOnceAndTheLineInPanelOrder) {
  std::set<int> places;
  for (const MeasureInfo& m : Measures()) places.insert(m.panelPlace);
  EXPECT_EQ(places, (std::set<int>{0, 1, 2, 3, 4, 5}));

  const WordSettings az{"a", "z", false};
  EXPECT_EQ(MeasuresLine("abc", az),
            "HalfMinus=-1 HalfPlus=1 AlternatingSum=0 EndSpan=2 EndClass=AA ExpandedLength=3");
  // With the flag on, "Ab" expands to three letters, as ExpandedLength shows.
  EXPECT_EQ(MeasuresLine("Ab", WordSettings{"a", "z", true}),
            "HalfMinus=0 HalfPlus=1 AlternatingSum=1 EndSpan=1 EndClass=AA ExpandedLength=3");
  EXPECT_EQ(Attempt([] {
              return MeasuresLine("abc", WordSettings{"", "z", false});
            }),
            std::nullopt);
}

}  // namespace
}  // namespace trel
