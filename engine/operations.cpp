/*
 * This file holds the unary and binary operation tables as static constexpr arrays in menu order.
 * It looks up entries by definition name or by code with a linear scan that returns the first
 * matching row, or null. Each row carries the code, the lower-case definition name, the history
 * label, the menu item name, the caption, the shortcut and whether a separator precedes it. The
 * spans and pointers it returns point into these arrays, so they stay valid for as long as the
 * program runs.
 */
#include "engine/operations.h"

#include <array>

namespace trel {
namespace {

using U = UnaryOperation;
using B = BinaryOperation;

// Rows follow menu order, not code order: Skrati (code 14) comes first, so a code cannot be used
// as an index. RemoveInnerPairs and ReverseBetweenEquals have no row.
constexpr std::array kUnary{
    U{UnaryOp::Skrati, "skr", "Skrati", "Skrati1", "Skrati", "Ctrl+X", false},
    U{UnaryOp::E, "e", "E", "Eobrni1", "E  obrni", "Ctrl+E", false},
    U{UnaryOp::D, "d", "D", "Ddual1", "D  dual", "Ctrl+D", false},
    U{UnaryOp::F, "f", "F", "F1", "F  D(E(x))", "Ctrl+F", false},
    U{UnaryOp::I, "i", "I", "I1", "I", "Ctrl+I", false},
    U{UnaryOp::K, "k", "K", "K1", "K", "Ctrl+K", false},
    U{UnaryOp::G, "g", "G", "G1", "G", "Ctrl+G", false},
    U{UnaryOp::H, "h", "H", "h1", "H", "Ctrl+H", false},
    U{UnaryOp::Io, "io", "Io", "Io1", "Io", "Ctrl+O", true},
    U{UnaryOp::Js, "js", "Js", "Js1", "Js", "Ctrl+J", false},
    U{UnaryOp::Jp, "jp", "Jp", "Jp1", "Jp", "Shift+Ctrl+J", false},
    U{UnaryOp::Ks, "ks", "Ks", "Ks1", "Ks", "", false},
    U{UnaryOp::Kp, "kp", "Kp", "Kp1", "Kp", "", false},
    U{UnaryOp::Ds, "ds", "Ds", "Ds1", "Ds", "", true},
    U{UnaryOp::Dp, "dp", "Dp", "Dp1", "Dp", "", false},
    U{UnaryOp::Es, "es", "Es", "Es1", "Es", "", false},
    U{UnaryOp::Ep, "ep", "Ep", "Ep1", "Ep", "", false},
    U{UnaryOp::Is, "is", "Is", "Is1", "Is", "", false},
    U{UnaryOp::Ip, "ip", "Ip", "Ip1", "Ip", "", false},
    U{UnaryOp::Qs, "qs", "Qs", "Qs1", "Qs", "", false},
    U{UnaryOp::Qp, "qp", "Qp", "Qp1", "Qp", "", false},
};

// Ctrl+/ shortcuts name the slash key itself; with Shift, X11 reports it as "?".
constexpr std::array kBinary{
    B{BinaryOp::Concat, ".", ".", "Nadoveza1", ".", "Ctrl+.", false},
    B{BinaryOp::SerialJoin, "s", "S", "Serijskospajanje1", "s", "Ctrl+S", false},
    B{BinaryOp::ParallelJoin, "p", "P", "Paralelnospajanje1", "p", "Ctrl+P", false},
    B{BinaryOp::SerialMultiplication, "*s", "*S", "serijskomnoenje1", "*s", "Ctrl+Alt+S", true},
    B{BinaryOp::ParallelMultiplication, "*p", "*P", "Paralelnomnoenje1", "*p", "Ctrl+Alt+P", false},
    B{BinaryOp::SerialImplication, "s->", "S->", "s1", "s->", "Ctrl+Alt+/", true},
    B{BinaryOp::ParallelImplication, "p->", "P->", "p1", "p->", "Shift+Ctrl+/", false},
    B{BinaryOp::SerialK, "<sk>", "<Sk>", "Sk1", "<Sk>", "Ctrl+Alt+K", true},
    B{BinaryOp::ParallelK, "<pk>", "<Pk>", "Pk1", "<Pk>", "Shift+Ctrl+K", false},
    B{BinaryOp::SerialG, "<sg>", "<Sg>", "Sg1", "<Sg>", "Ctrl+Alt+G", false},
    B{BinaryOp::ParallelG, "<pg>", "<Pg>", "Pg1", "<Pg>", "Shift+Ctrl+G", false},
    B{BinaryOp::SerialH, "<sh>", "<Sh>", "Sh1", "<Sh>", "Ctrl+Alt+H", false},
    B{BinaryOp::ParallelH, "<ph>", "<Ph>", "Ph1", "<Ph>", "Shift+Ctrl+H", false},
};

// This is a plain linear scan of at most 21 rows. It is used because neither table is sorted by
// name or by code; in kBinary the multiplications (codes 11 and 12) come fourth and fifth.
template <typename Table>
const typename Table::value_type* FindBy(const Table& table, auto pred) {
  for (const auto& op : table) {
    if (pred(op)) return &op;
  }
  return nullptr;
}

}  // namespace

std::span<const UnaryOperation> UnaryOperations() {
  return kUnary;
}
std::span<const BinaryOperation> BinaryOperations() {
  return kBinary;
}

const UnaryOperation* FindUnaryByName(std::string_view name) {
  // The comparison is exact: "Skr" or " skr" finds nothing, while "skr" finds the Skrati row.
  return FindBy(kUnary, [&](const UnaryOperation& op) { return op.definitionName == name; });
}
const BinaryOperation* FindBinaryByName(std::string_view name) {
  return FindBy(kBinary, [&](const BinaryOperation& op) { return op.definitionName == name; });
}
const UnaryOperation* FindUnary(UnaryOp code) {
  // Codes without a row give null. These include RemoveInnerPairs, ReverseBetweenEquals and any
  // other value cast to UnaryOp.
  return FindBy(kUnary, [&](const UnaryOperation& op) { return op.code == code; });
}
const BinaryOperation* FindBinary(BinaryOp code) {
  return FindBy(kBinary, [&](const BinaryOperation& op) { return op.code == code; });
}

}  // namespace trel
