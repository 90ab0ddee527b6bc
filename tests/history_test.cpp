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

}  // namespace
}  // namespace trel
