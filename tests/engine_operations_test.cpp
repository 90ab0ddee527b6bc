#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "engine/operations.h"

namespace trel {
namespace {

struct Expected {
  unsigned code;
  std::string_view definitionName;
  std::string_view historyLabel;
  std::string_view menuItem;
  std::string_view caption;
  bool separatorBefore;
};

// In menu order.
const Expected kUnary[] = {
    {14, "skr", "Skrati", "Skrati1", "Skrati", false},
    {0, "e", "E", "Eobrni1", "E  obrni", false},
    {1, "d", "D", "Ddual1", "D  dual", false},
    {2, "f", "F", "F1", "F  D(E(x))", false},
    {3, "i", "I", "I1", "I", false},
    {4, "k", "K", "K1", "K", false},
    {5, "g", "G", "G1", "G", false},
    {6, "h", "H", "h1", "H", false},
    {7, "io", "Io", "Io1", "Io", true},
    {8, "js", "Js", "Js1", "Js", false},
    {9, "jp", "Jp", "Jp1", "Jp", false},
    {10, "ks", "Ks", "Ks1", "Ks", false},
    {11, "kp", "Kp", "Kp1", "Kp", false},
    {15, "ds", "Ds", "Ds1", "Ds", true},
    {16, "dp", "Dp", "Dp1", "Dp", false},
    {17, "es", "Es", "Es1", "Es", false},
    {18, "ep", "Ep", "Ep1", "Ep", false},
    {19, "is", "Is", "Is1", "Is", false},
    {20, "ip", "Ip", "Ip1", "Ip", false},
    {21, "qs", "Qs", "Qs1", "Qs", false},
    {22, "qp", "Qp", "Qp1", "Qp", false},
};

const Expected kBinary[] = {
    {0, ".", ".", "Nadoveza1", ".", false},
    {1, "s", "S", "Serijskospajanje1", "s", false},
    {2, "p", "P", "Paralelnospajanje1", "p", false},
    {11, "*s", "*S", "serijskomnoenje1", "*s", true},
    {12, "*p", "*P", "Paralelnomnoenje1", "*p", false},
    {3, "s->", "S->", "s1", "s->", true},
    {4, "p->", "P->", "p1", "p->", false},
    {5, "<sk>", "<Sk>", "Sk1", "<Sk>", true},
    {6, "<pk>", "<Pk>", "Pk1", "<Pk>", false},
    {7, "<sg>", "<Sg>", "Sg1", "<Sg>", false},
    {8, "<pg>", "<Pg>", "Pg1", "<Pg>", false},
    {9, "<sh>", "<Sh>", "Sh1", "<Sh>", false},
    {10, "<ph>", "<Ph>", "Ph1", "<Ph>", false},
};

void CheckTable(std::span<const Operation> table, std::span<const Expected> expected, Arity arity,
                const Operation* (*byName)(std::string_view),
                const Operation* (*byCode)(unsigned)) {
  ASSERT_EQ(table.size(), expected.size());
  for (std::size_t k = 0; k < table.size(); ++k) {
    const Operation& op = table[k];
    const Expected& e = expected[k];
    SCOPED_TRACE(::testing::Message() << "menu position " << k << ", code " << e.code);
    EXPECT_EQ(op.arity, arity);
    EXPECT_EQ(op.code, e.code);
    EXPECT_EQ(op.definitionName, e.definitionName);
    EXPECT_EQ(op.historyLabel, e.historyLabel);
    EXPECT_EQ(op.menuItem, e.menuItem);
    EXPECT_EQ(op.caption, e.caption);
    EXPECT_EQ(op.separatorBefore, e.separatorBefore);
    EXPECT_EQ(byName(e.definitionName), &op);
    EXPECT_EQ(byCode(e.code), &op);
  }
}

TEST(Operations, UnaryTable) {
  CheckTable(UnaryOperations(), kUnary, Arity::Unary, FindUnaryByName, FindUnaryByCode);
}

TEST(Operations, BinaryTable) {
  CheckTable(BinaryOperations(), kBinary, Arity::Binary, FindBinaryByName, FindBinaryByCode);
}

TEST(Operations, EveryCodeExactlyOnce) {
  std::vector<unsigned> unary, binary;
  for (const Operation& op : UnaryOperations()) unary.push_back(op.code);
  for (const Operation& op : BinaryOperations()) binary.push_back(op.code);
  std::sort(unary.begin(), unary.end());
  std::sort(binary.begin(), binary.end());
  EXPECT_EQ(unary, (std::vector<unsigned>{0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 10,
                                          11, 14, 15, 16, 17, 18, 19, 20, 21, 22}));
  EXPECT_EQ(binary, (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(Operations, NoEntryForShorteningStagesUnknownNamesOrCodes) {
  for (unsigned code : {12u, 13u, 23u}) EXPECT_EQ(FindUnaryByCode(code), nullptr) << code;
  EXPECT_EQ(FindBinaryByCode(13), nullptr);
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
