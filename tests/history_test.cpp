#include "functions/history.h"

#include <gtest/gtest.h>

namespace trel {
namespace {

// Every kind of line, and what picking it back gives: the text after the first "=".
TEST(History, EveryKindOfLineAndItsResult) {
  struct Row {
    std::string line;
    std::string_view expectedLine;
    std::string_view result;
  };
  const WordSettings az{"a", "z", false};
  const Row rows[] = {
      {UnaryHistoryLine(UnaryOp::E, "abc", "cba"), "E(abc)=cba", "cba"},
      {UnaryHistoryLine(UnaryOp::Skrati, "", ""), "Skrati()=", ""},
      {BinaryHistoryLine(BinaryOp::SerialK, "ab", "c", "xy"), "ab <Sk> c= xy", " xy"},
      {FunctionHistoryLine("obrat", "abc, de", "edcba"), "obrat(abc, de)=edcba", "edcba"},
      // The first "=" counts, even inside an argument.
      {FunctionHistoryLine("f", "a=b", "c"), "f(a=b)=c", "b)=c"},
      {*VHistoryLine("Ab", az), "V(aab)=a, 0, 1, b", "a, 0, 1, b"},
      {"abc", "abc", "abc"},  // a line without "=" gives itself
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.line, r.expectedLine);
    EXPECT_EQ(HistoryResult(r.line), r.result) << r.line;
  }
  EXPECT_EQ(VHistoryLine("", az), std::nullopt);
}

// Short lines whole; longer ones as a head and a tail that, with the ellipsis, fill the width.
TEST(History, LongLinesAreShownByTheirEnds) {
  EXPECT_EQ(ShownLineSplit(0).head, 0u);
  EXPECT_EQ(ShownLineSplit(kShownLineLength).head, kShownLineLength);
  EXPECT_EQ(ShownLineSplit(kShownLineLength).tail, 0u);
  for (const std::size_t length : {kShownLineLength + 1, std::size_t{100'000'000}}) {
    const ShownLineParts parts = ShownLineSplit(length);
    EXPECT_GT(parts.tail, 0u);
    EXPECT_EQ(parts.head + 1 + parts.tail, kShownLineLength);
  }
}

}  // namespace
}  // namespace trel
