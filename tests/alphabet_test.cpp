#include "functions/alphabet.h"

#include <gtest/gtest.h>

#include "engine/word.h"

#include <optional>
#include <string>
#include <utility>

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

TEST(Alphabet, MembersRunFromAlfaToOmega) {
  EXPECT_EQ(AlphabetMembers("a", "e"), "abcde");
  EXPECT_EQ(AlphabetMembers("3", "5"), "345");
  EXPECT_EQ(AlphabetMembers("q", "q"), "q");
  EXPECT_EQ(AlphabetMembers("z", "a"), "");
  EXPECT_EQ(AlphabetMembers("b", "bz"), "b");  // the first letter of a bound counts
  EXPECT_THROW(AlphabetMembers("", "z"), RangeError);
}

TEST(Alphabet, CroatianCountForms) {
  const std::pair<std::size_t, int> rows[] = {
      {1, 0},  {21, 0}, {101, 0}, {2, 1},   {4, 1},  {22, 1}, {104, 1}, {0, 2},
      {5, 2},  {11, 2}, {12, 2},  {14, 2},  {15, 2}, {111, 2}, {112, 2}, {1000000, 2},
  };
  for (const auto& [count, form] : rows) EXPECT_EQ(CroatianCountForm(count), form) << count;
}

}  // namespace
}  // namespace trel
