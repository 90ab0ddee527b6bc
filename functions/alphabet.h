// Choosing the alphabet's bounds: the alphabet stays within one class, the digits or the
// lower-case letters.
#pragma once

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

}  // namespace trel
