#include "engine/operations.h"

#include <array>

namespace trel {
namespace {

using A = Arity;

constexpr std::array kUnary{
    Operation{A::Unary, 14, "skr", "Skrati", "Skrati1", "Skrati", "Ctrl+X", false},
    Operation{A::Unary, 0, "e", "E", "Eobrni1", "E  obrni", "Ctrl+E", false},
    Operation{A::Unary, 1, "d", "D", "Ddual1", "D  dual", "Ctrl+D", false},
    Operation{A::Unary, 2, "f", "F", "F1", "F  D(E(x))", "Ctrl+F", false},
    Operation{A::Unary, 3, "i", "I", "I1", "I", "Ctrl+I", false},
    Operation{A::Unary, 4, "k", "K", "K1", "K", "Ctrl+K", false},
    Operation{A::Unary, 5, "g", "G", "G1", "G", "Ctrl+G", false},
    Operation{A::Unary, 6, "h", "H", "h1", "H", "Ctrl+H", false},
    Operation{A::Unary, 7, "io", "Io", "Io1", "Io", "Ctrl+O", true},
    Operation{A::Unary, 8, "js", "Js", "Js1", "Js", "Ctrl+J", false},
    Operation{A::Unary, 9, "jp", "Jp", "Jp1", "Jp", "Shift+Ctrl+J", false},
    Operation{A::Unary, 10, "ks", "Ks", "Ks1", "Ks", "", false},
    Operation{A::Unary, 11, "kp", "Kp", "Kp1", "Kp", "", false},
    Operation{A::Unary, 15, "ds", "Ds", "Ds1", "Ds", "", true},
    Operation{A::Unary, 16, "dp", "Dp", "Dp1", "Dp", "", false},
    Operation{A::Unary, 17, "es", "Es", "Es1", "Es", "", false},
    Operation{A::Unary, 18, "ep", "Ep", "Ep1", "Ep", "", false},
    Operation{A::Unary, 19, "is", "Is", "Is1", "Is", "", false},
    Operation{A::Unary, 20, "ip", "Ip", "Ip1", "Ip", "", false},
    Operation{A::Unary, 21, "qs", "Qs", "Qs1", "Qs", "", false},
    Operation{A::Unary, 22, "qp", "Qp", "Qp1", "Qp", "", false},
};

// Ctrl+/ shortcuts name the slash key itself; with Shift, X11 reports it as "?".
constexpr std::array kBinary{
    Operation{A::Binary, 0, ".", ".", "Nadoveza1", ".", "Ctrl+.", false},
    Operation{A::Binary, 1, "s", "S", "Serijskospajanje1", "s", "Ctrl+S", false},
    Operation{A::Binary, 2, "p", "P", "Paralelnospajanje1", "p", "Ctrl+P", false},
    Operation{A::Binary, 11, "*s", "*S", "serijskomnoenje1", "*s", "Ctrl+Alt+S", true},
    Operation{A::Binary, 12, "*p", "*P", "Paralelnomnoenje1", "*p", "Ctrl+Alt+P", false},
    Operation{A::Binary, 3, "s->", "S->", "s1", "s->", "Ctrl+Alt+/", true},
    Operation{A::Binary, 4, "p->", "P->", "p1", "p->", "Shift+Ctrl+/", false},
    Operation{A::Binary, 5, "<sk>", "<Sk>", "Sk1", "<Sk>", "Ctrl+Alt+K", true},
    Operation{A::Binary, 6, "<pk>", "<Pk>", "Pk1", "<Pk>", "Shift+Ctrl+K", false},
    Operation{A::Binary, 7, "<sg>", "<Sg>", "Sg1", "<Sg>", "Ctrl+Alt+G", false},
    Operation{A::Binary, 8, "<pg>", "<Pg>", "Pg1", "<Pg>", "Shift+Ctrl+G", false},
    Operation{A::Binary, 9, "<sh>", "<Sh>", "Sh1", "<Sh>", "Ctrl+Alt+H", false},
    Operation{A::Binary, 10, "<ph>", "<Ph>", "Ph1", "<Ph>", "Shift+Ctrl+H", false},
};

template <typename Table>
const Operation* FindBy(const Table& table, auto pred) {
  for (const Operation& op : table) {
    if (pred(op)) return &op;
  }
  return nullptr;
}

}  // namespace

std::span<const Operation> UnaryOperations() {
  return kUnary;
}
std::span<const Operation> BinaryOperations() {
  return kBinary;
}

const Operation* FindUnaryByName(std::string_view name) {
  return FindBy(kUnary, [&](const Operation& op) { return op.definitionName == name; });
}
const Operation* FindBinaryByName(std::string_view name) {
  return FindBy(kBinary, [&](const Operation& op) { return op.definitionName == name; });
}
const Operation* FindUnaryByCode(unsigned code) {
  return FindBy(kUnary, [&](const Operation& op) { return op.code == code; });
}
const Operation* FindBinaryByCode(unsigned code) {
  return FindBy(kBinary, [&](const Operation& op) { return op.code == code; });
}

}  // namespace trel
