#include "functions/alphabet.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace trel {
namespace {

// A new bound is taken when it is a digit or a lower-case letter; moving the alphabet into the
// other class drags the other bound to that class's far end.
TEST(Alphabet, ChoosingABound) {
  struct Row {
    bool alfaChosen;
    const char* chosen;
    const char* alfa;
    const char* omega;
    bool accepted;
    std::optional<std::string> other;
  };
  const Row rows[] = {
      {true, "c", "a", "z", true, std::nullopt},
      {true, "3", "a", "z", true, "9"},
      {true, "c", "0", "9", true, "z"},
      {true, "5", "0", "9", true, std::nullopt},
      {true, "C", "a", "z", false, std::nullopt},
      {true, "", "a", "z", false, std::nullopt},
      {true, "zz", "a", "z", false, std::nullopt},  // compared as a whole text: after "z"
      {true, "3", "a", "9", true, std::nullopt},    // a mixed alphabet is left as it is
      {false, "m", "a", "z", true, std::nullopt},
      {false, "7", "a", "z", true, "0"},
      {false, "q", "0", "9", true, "a"},
      {false, "q", "a", "9", true, std::nullopt},
      {false, "#", "a", "z", false, std::nullopt},
  };
  for (const Row& r : rows) {
    const BoundChoice c = r.alfaChosen ? ChooseAlfa(r.chosen, r.alfa, r.omega)
                                       : ChooseOmega(r.chosen, r.alfa, r.omega);
    EXPECT_EQ(c.accepted, r.accepted) << r.chosen << " for " << r.alfa << ".." << r.omega;
    EXPECT_EQ(c.otherBound, r.other) << r.chosen << " for " << r.alfa << ".." << r.omega;
  }
}

}  // namespace
}  // namespace trel
