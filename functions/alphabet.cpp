/*
 * Checks a chosen bound and tells whether the other bound must move to the new class, lists the
 * letters between the bounds, and picks a Croatian count form.
 */
#include "functions/alphabet.h"

#include "engine/word.h"

namespace trel {
namespace {

// `chosen` replaces one bound; `far` is where the other bound goes when the class changes.
BoundChoice Choose(std::string_view chosen, std::string_view alfa, std::string_view omega,
                   std::string_view farDigit, std::string_view farLetter) {
  BoundChoice c;
  c.accepted = IsLowerLetter(chosen) || IsDigitLetter(chosen);
  if (!c.accepted) return c;
  // The other bound moves only when both old bounds lie wholly in one class and the choice is in
  // the other. Example: with alfa "a" and omega "z", ChooseAlfa("3") gives otherBound "9". Mixed
  // bounds leave otherBound unset.
  const bool wereLetters = IsLowerLetter(alfa) && IsLowerLetter(omega);
  const bool wereDigits = IsDigitLetter(alfa) && IsDigitLetter(omega);
  if (wereLetters && IsDigitLetter(chosen)) c.otherBound = std::string(farDigit);
  if (wereDigits && IsLowerLetter(chosen)) c.otherBound = std::string(farLetter);
  return c;
}

}  // namespace

BoundChoice ChooseAlfa(std::string_view chosen, std::string_view alfa, std::string_view omega) {
  return Choose(chosen, alfa, omega, "9", "z");
}

BoundChoice ChooseOmega(std::string_view chosen, std::string_view alfa, std::string_view omega) {
  return Choose(chosen, alfa, omega, "0", "a");
}

std::string AlphabetMembers(std::string_view alfa, std::string_view omega) {
  std::string members;
  // Letters are compared by signed value, so a byte of 128 or more counts as negative. When
  // omega's letter lies below alfa's, the result is empty; the int counter cannot wrap at 127.
  const int last = LetterValue(FirstLetter(omega));
  for (int value = LetterValue(FirstLetter(alfa)); value <= last; ++value) {
    members.push_back(static_cast<char>(value));
  }
  return members;
}

int CroatianCountForm(std::size_t count) {
  const std::size_t last = count % 10;
  const std::size_t lastTwo = count % 100;
  if (last == 1 && lastTwo != 11) return 0;
  // Example: 22 gives form 1, while 112 (last two digits 12) and 111 give form 2.
  if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return 1;
  return 2;
}

}  // namespace trel
