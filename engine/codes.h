// The operation codes: the interface between the commands, the evaluator and the engine.
#pragma once

#include <ostream>

namespace trel {

// Codes of the operations on one word. A value outside these leaves the word unchanged.
enum class UnaryOp : unsigned {
  E = 0,   // reversal
  D = 1,   // dual of every letter
  F = 2,   // D(E(x))
  I = 3,   // f x l
  K = 4,   // D(f) x D(l)
  G = 5,   // l x f
  H = 6,   // D(l) x D(f)
  Io = 7,  // G(E(x))
  Js = 8,
  Jp = 9,
  Ks = 10,
  Kp = 11,
  RemoveInnerPairs = 12,
  ReverseBetweenEquals = 13,
  Skrati = 14,  // RemoveInnerPairs, then ReverseBetweenEquals
  Ds = 15,
  Dp = 16,
  Es = 17,
  Ep = 18,
  Is = 19,
  Ip = 20,
  Qs = 21,
  Qp = 22,
};

// Codes of the operations on two words. A value outside these gives the empty word.
enum class BinaryOp : unsigned {
  Concat = 0,
  SerialJoin = 1,
  ParallelJoin = 2,
  SerialImplication = 3,
  ParallelImplication = 4,
  SerialK = 5,
  ParallelK = 6,
  SerialG = 7,
  ParallelG = 8,
  SerialH = 9,
  ParallelH = 10,
  SerialMultiplication = 11,
  ParallelMultiplication = 12,
};

// For messages and test output: the code as its number.
inline std::ostream& operator<<(std::ostream& out, UnaryOp op) {
  return out << static_cast<unsigned>(op);
}
inline std::ostream& operator<<(std::ostream& out, BinaryOp op) {
  return out << static_cast<unsigned>(op);
}

}  // namespace trel
