/*
 * Checks the unary and binary operation tables. Each code appears once, and the unary list has no
 * 12 or 13. Lookup by definition name or by code returns the address of the table's own entry. The
 * shortening codes, unknown codes and unknown names find nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/operations.h"

namespace trel {
namespace {

// Sorting the codes makes the comparison independent of table order, while a duplicated code still
// shows up as a repeated value.
template <typename Table>
std::vector<unsigned> SortedCodes(const Table& table) {
  std::vector<unsigned> codes;
  for (const auto& op : table) codes.push_back(static_cast<unsigned>(op.code));
  std::sort(codes.begin(), codes.end());
  return codes;
}

TEST(Operations, EveryCodeExactlyOnceAndFoundByNameAndCode) {
  EXPECT_EQ(SortedCodes(UnaryOperations()),
            (std::vector<unsigned>{0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 10,
                                   11, 14, 15, 16, 17, 18, 19, 20, 21, 22}));
  EXPECT_EQ(SortedCodes(BinaryOperations()),
            (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  for (const UnaryOperation& op : UnaryOperations()) {
    EXPECT_EQ(FindUnaryByName(op.definitionName), &op) << op.definitionName;
    EXPECT_EQ(FindUnary(op.code), &op) << op.definitionName;
  }
  for (const BinaryOperation& op : BinaryOperations()) {
    EXPECT_EQ(FindBinaryByName(op.definitionName), &op) << op.definitionName;
    EXPECT_EQ(FindBinary(op.code), &op) << op.definitionName;
  }
}

TEST(Operations, NoEntryForShorteningStagesUnknownNamesOrCodes) {
  // RemoveInnerPairs and ReverseBetweenEquals have no table entry, so FindUnary returns nullptr
  // for them just as for 23, one past the highest unary code 22.
  for (UnaryOp code :
       {UnaryOp::RemoveInnerPairs, UnaryOp::ReverseBetweenEquals, static_cast<UnaryOp>(23)}) {
    EXPECT_EQ(FindUnary(code), nullptr) << code;
  }
  EXPECT_EQ(FindBinary(static_cast<BinaryOp>(13)), nullptr);
  // Lookups take the name already in lower case.
  for (std::string_view name : {"", "x", "skrati", "E", "s", "<Sk>"}) {
    EXPECT_EQ(FindUnaryByName(name), nullptr) << name;
  }
  for (std::string_view name : {"", "e", "S", "<Sk>", "s ->"}) {
    EXPECT_EQ(FindBinaryByName(name), nullptr) << name;
  }
}

}  // namespace
}  // namespace trel
