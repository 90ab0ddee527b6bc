#include "functions/history.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// A line kept in the pieces it was joined from reads as the joined line: its ends, its whole,
// its result (which shares the words it came from) and its comparison.
TEST(History, ALineOfSharedPiecesReadsAsTheJoinedLine) {
  const auto argument = std::make_shared<const Word>("a=bcd");
  const auto result = std::make_shared<const Word>("dcb=a");
  struct Row {
    HistoryText line;
    std::string joined;
  };
  const Row rows[] = {
      {UnaryHistoryText(UnaryOp::E, HistoryPiece(argument), HistoryPiece(result)),
       UnaryHistoryLine(UnaryOp::E, *argument, *result)},
      {BinaryHistoryText(BinaryOp::SerialK, HistoryPiece(argument), HistoryPiece(result),
                         HistoryPiece(result)),
       BinaryHistoryLine(BinaryOp::SerialK, *argument, *result, *result)},
      {FunctionHistoryText(HistoryPiece::Copied("f"), HistoryPiece::Copied(""),
                           HistoryPiece(result)),
       FunctionHistoryLine("f", "", *result)},
      {HistoryText(std::string("bare")), "bare"},
      {HistoryText(), ""},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.line.Whole(), r.joined);
    EXPECT_EQ(r.line.size(), r.joined.size());
    EXPECT_TRUE(r.line == r.joined) << r.joined;
    EXPECT_FALSE(r.line == r.joined + "x") << r.joined;
    for (std::size_t n = 0; n <= r.joined.size() + 1; ++n) {
      EXPECT_EQ(r.line.Head(n), r.joined.substr(0, n)) << r.joined << " " << n;
      EXPECT_EQ(r.line.Tail(n), r.joined.substr(r.joined.size() - std::min(n, r.joined.size())))
          << r.joined << " " << n;
    }
    EXPECT_EQ(r.line.Result().Whole(), HistoryResult(r.joined)) << r.joined;
  }
  // The result of a line whose "=" comes before the result is that word itself, not a copy.
  const HistoryText picked = rows[2].line.Result();
  ASSERT_EQ(picked.Pieces().size(), 1u);
  EXPECT_EQ(picked.Pieces()[0].owner, result);
}

// The V line in full notation whatever the flag; it shares an operand that full notation leaves
// as it is.
TEST(History, TheVLineSharesAnOperandWithoutCompactLetters) {
  const WordSettings az{"a", "z", true};
  for (const char* operand : {"Ab", "ab", "b"}) {
    const auto word = std::make_shared<const Word>(operand);
    const std::optional<HistoryText> line = VHistoryText(word, az);
    ASSERT_TRUE(line.has_value()) << operand;
    EXPECT_EQ(line->Whole(), *VHistoryLine(operand, az)) << operand;
    const bool shared = std::any_of(line->Pieces().begin(), line->Pieces().end(),
                                    [&](const HistoryPiece& p) { return p.owner == word; });
    EXPECT_EQ(shared, std::string_view(operand) != "Ab") << operand;
  }
  EXPECT_EQ(VHistoryText(std::make_shared<const Word>(), az), std::nullopt);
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
