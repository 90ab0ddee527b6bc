/*
 * Tests UnaryCommand and BinaryCommand, which run an engine operation under EvalSettings and
 * return the result text with a history line. A unary line reads "Label(operand)=result" and a
 * binary one reads "a Label b= result". The tests check that every menu operation reaches the
 * engine unchanged when both flags are off. They also show how the aa flag writes operands in the
 * history, how shortening applies to results, and that range errors throw before any history is
 * written.
 */
#include "functions/commands.h"

#include <gtest/gtest.h>

#include "engine/binary.h"
#include "engine/operations.h"
#include "engine/unary.h"

namespace trel {
namespace {

// The WordSettings part fixes the alphabet to a..z with the aa flag; the second value is the
// shortening flag.
EvalSettings With(bool aa, bool skrati) {
  return EvalSettings{{"a", "z", aa}, skrati};
}

TEST(UnaryCommand, EveryMenuOperationReachesTheEngineAndWritesItsLabel) {
  const EvalSettings plain = With(false, false);
  // With both flags off, the command's text must equal a direct ApplyUnary call, so the command
  // adds nothing to the result.
  for (const UnaryOperation& op : UnaryOperations()) {
    const CommandResult r = UnaryCommand("abc", op.code, plain);
    EXPECT_EQ(r.text, ApplyUnary("abc", op.code, plain.word)) << op.caption;
    EXPECT_EQ(r.historyLine, std::string(op.historyLabel) + "(abc)=" + r.text) << op.caption;
  }
}

TEST(BinaryCommand, EveryMenuOperationReachesTheEngineAndWritesItsLabel) {
  const EvalSettings plain = With(false, false);
  for (const BinaryOperation& op : BinaryOperations()) {
    const CommandResult r = BinaryCommand("ab", "cd", op.code, plain);
    EXPECT_EQ(r.text, ApplyBinary("ab", "cd", op.code, plain.word)) << op.caption;
    EXPECT_EQ(r.historyLine, "ab " + std::string(op.historyLabel) + " cd= " + r.text) << op.caption;
  }
}

TEST(Commands, NotationAndShortening) {
  struct Case {
    const char* operand;
    UnaryOp code;
    bool aa, skrati;
    const char* text;
    const char* line;
  };
  // With aa on, the history line writes the operand in full ("Ab" as "aab") while the result text
  // stays as the engine returns it.
  const Case cases[] = {
      {"abc", UnaryOp::E, false, false, "cba", "E(abc)=cba"},
      {"Ab", UnaryOp::E, true, false, "bA", "E(aab)=bA"},
      {"abc", UnaryOp::I, true, true, "AbC", "I(abc)=AbC"},
      {"abca", UnaryOp::E, false, true, "abca", "E(abca)=abca"},  // acba shortens back to abca
      {"abca", UnaryOp::Skrati, false, true, "abca", "Skrati(abca)=abca"},  // shortened twice
      {"", UnaryOp::E, false, false, "", "E()="},
  };
  for (const Case& c : cases) {
    const CommandResult r = UnaryCommand(c.operand, c.code, With(c.aa, c.skrati));
    EXPECT_EQ(r.text, c.text) << c.line;
    EXPECT_EQ(r.historyLine, c.line);
  }
  const CommandResult s = BinaryCommand("ab", "cd", BinaryOp::SerialJoin, With(false, false));
  EXPECT_EQ(s.historyLine, "ab S cd= aaabcbcddd");
  const CommandResult compact = BinaryCommand("Ab", "c", BinaryOp::Concat, With(true, false));
  EXPECT_EQ(compact.historyLine, "aab . c= Abc");
}

// K on an empty word and a serial join with an empty operand throw RangeError; Concat accepts the
// empty operand and returns the other word.
TEST(Commands, RangeErrorsComputeNothing) {
  EXPECT_THROW(UnaryCommand("", UnaryOp::K, With(false, false)), RangeError);
  EXPECT_THROW(BinaryCommand("ab", "", BinaryOp::SerialJoin, With(false, false)), RangeError);
  EXPECT_EQ(BinaryCommand("ab", "", BinaryOp::Concat, With(false, false)).text, "ab");
}

// Even with the aa flag off, "Ab" is written as "aab"; an empty word gives no line at all.
TEST(VHistoryLine, AlwaysInFullNotation) {
  const WordSettings s{"a", "z", false};
  EXPECT_EQ(VHistoryLine("abc", s), "V(abc)=a, -1, 1, c");
  EXPECT_EQ(VHistoryLine("Ab", s), "V(aab)=a, 0, 1, b");
  EXPECT_EQ(VHistoryLine("", s), std::nullopt);
}

}  // namespace
}  // namespace trel
