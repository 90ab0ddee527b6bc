#include "functions/word_picture_model.h"

#include <gtest/gtest.h>

#include <string>

namespace trel {
namespace {

// The picture counts letters in full notation; under compact notation an upper-case letter of
// the operand is two of them, and both find it.
TEST(WordPictureModel, ALetterOfThePictureIsFoundInTheOperand) {
  struct Row {
    const char* operand;
    bool aa;
    std::size_t full;
    std::size_t slot;
    char letter;
  };
  const Row rows[] = {
      {"aBc", true, 1, 1, 'a'},  {"aBc", true, 2, 2, 'b'}, {"aBc", true, 3, 2, 'b'},
      {"aBc", true, 4, 3, 'c'},  {"aBc", true, 5, 0, 0},   {"aBc", false, 2, 2, 'B'},
      {"aBc", false, 4, 0, 0},   {"", true, 1, 0, 0},       {"\x8A", true, 1, 1, '\x8A'},
  };
  for (const Row& r : rows) {
    const PictureLetter found = PictureLetterAt(r.operand, r.full, r.aa);
    EXPECT_EQ(found.slotPosition, r.slot) << r.operand << " " << r.full << " aa " << r.aa;
    EXPECT_EQ(found.letter, r.letter) << r.operand << " " << r.full;
  }
}

}  // namespace
}  // namespace trel
