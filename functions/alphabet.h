// Choosing the alphabet's bounds: the alphabet stays within one class, the digits or the
// lower-case letters.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace trel {

struct BoundChoice {
  bool accepted = false;  // the chosen text is a digit or a lower-case letter
  // When the choice moves the alphabet into the other class, the other bound follows it to that
  // class's far end: "9" or "z" for omega, "0" or "a" for alfa.
  std::optional<std::string> otherBound;
};

BoundChoice ChooseAlfa(std::string_view chosen, std::string_view alfa, std::string_view omega);
BoundChoice ChooseOmega(std::string_view chosen, std::string_view alfa, std::string_view omega);

// The letters from alfa to omega, in order, as the alphabet's group shows them. Fails with
// RangeError when either bound is empty.
std::string AlphabetMembers(std::string_view alfa, std::string_view omega);

// The form of a Croatian count noun for `count`: 0 for 1, 21, 31, ... ("znak"), 1 for 2 to 4,
// 22 to 24, ... ("znaka"), 2 for the rest, 11 to 14 included ("znakova").
int CroatianCountForm(std::size_t count);

}  // namespace trel
