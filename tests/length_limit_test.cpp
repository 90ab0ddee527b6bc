// Words of up to kMaxWordLength letters are built; one letter more is refused with
// LengthLimitError, before the result is allocated.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/binary.h"
#include "engine/unary.h"
#include "functions/commands.h"
#include "functions/evaluator.h"

namespace trel {
namespace {

const WordSettings kAz{"a", "z", false};

// A count this large cannot be allocated at all: anything but LengthLimitError (bad_alloc,
// length_error) means the repeat tried to build the word first.
TEST(LengthLimit, RepeatsRefuseHugeCounts) {
  for (long long n : {1LL << 40, 1LL << 62, LLONG_MAX}) {
    EXPECT_THROW(SerialRepeat("ab", n, kAz), LengthLimitError) << n;
    EXPECT_THROW(ParallelRepeat("ab", n, kAz), LengthLimitError) << n;
  }
}

TEST(LengthLimit, MultiplicationWithALongLeftWord) {
  // HalfMinus and HalfPlus of "aazz" repeated 5000 times are 124975 and 125000: that many
  // joins of a 1000-letter word are over 10^8 letters.
  std::string a;
  for (int k = 0; k < 5000; ++k) a += "aazz";
  const Word b(1000, 'm');
  EXPECT_THROW(ApplyBinary(a, b, 11, kAz), LengthLimitError);
  EXPECT_THROW(ApplyBinary(a, b, 12, kAz), LengthLimitError);
}

// Qs("abcdef") has 4 letters and each join adds 12: 8333333 joins give exactly the limit.
TEST(LengthLimit, RepeatExactlyAtTheLimit) {
  const long long atLimit = static_cast<long long>((kMaxWordLength - 4) / 12);
  ASSERT_EQ(4 + 12 * static_cast<std::size_t>(atLimit), kMaxWordLength);
  for (bool serial : {true, false}) {
    auto repeat = serial ? SerialRepeat : ParallelRepeat;
    const Word w = repeat("abcdef", atLimit, kAz);
    ASSERT_EQ(w.size(), kMaxWordLength);
    // From the second join on, every join sees the same end letters: the ends of the word
    // are those of a short repeat.
    const Word few = repeat("abcdef", 3, kAz);
    EXPECT_EQ(w.substr(0, 6), few.substr(0, 6));
    EXPECT_EQ(w.substr(w.size() - 24), few.substr(few.size() - 24));
    EXPECT_THROW(repeat("abcdef", atLimit + 1, kAz), LengthLimitError);
  }
}

TEST(LengthLimit, FramingAWordAtTheLimit) {
  const Word atLimit(kMaxWordLength, 'b');
  // Reversing and mirroring keep the length; codes 21 and 22 give four letters.
  EXPECT_EQ(ApplyUnary(atLimit, 0, kAz).size(), kMaxWordLength);
  EXPECT_EQ(ApplyUnary(atLimit, 21, kAz), "bbbb");
  for (unsigned code : {3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 15u, 16u, 17u, 18u, 19u, 20u}) {
    EXPECT_THROW(ApplyUnary(atLimit, code, kAz), LengthLimitError) << "code " << code;
  }
  // Two letters short of the limit, I adds exactly two.
  EXPECT_EQ(ApplyUnary(Word(kMaxWordLength - 2, 'b'), 3, kAz).size(), kMaxWordLength);
}

TEST(LengthLimit, JoinsAndConcatenation) {
  const Word nearLimit(kMaxWordLength - 7, 'b');
  EXPECT_EQ(SerialJoin(nearLimit, "c").size(), kMaxWordLength);
  EXPECT_THROW(SerialJoin(nearLimit, "cd"), LengthLimitError);
  EXPECT_THROW(ApplyBinary(nearLimit, "cd", 2, kAz), LengthLimitError);
  EXPECT_EQ(ApplyBinary(nearLimit, "1234567", 0, kAz).size(), kMaxWordLength);
  EXPECT_THROW(ApplyBinary(nearLimit, "12345678", 0, kAz), LengthLimitError);
}

}  // namespace
}  // namespace trel

namespace trel {
namespace {

// Compact notation is expanded before every operation: a compact word whose full notation
// would be over the limit fails there, whatever the operation, and in every caller.
TEST(LengthLimit, ExpandingACompactWordPastTheLimit) {
  const std::string compact(kMaxWordLength / 2 + 1, 'A');
  EXPECT_THROW(ExpandNotation(compact), LengthLimitError);
  const EvalSettings compactOn{{"a", "z", true}, false};
  EXPECT_THROW(UnaryCommand(compact, 0, compactOn), LengthLimitError);
  EXPECT_THROW(EvaluateDefinition("e(1)", Arguments{compact}, compactOn), LengthLimitError);
  EXPECT_EQ(ExpandNotation(std::string(kMaxWordLength / 2, 'A')).size(), kMaxWordLength);
}

}  // namespace
}  // namespace trel

namespace trel {
namespace {

// The limit holds the working text of a definition as a whole: results that fit one by one
// fail once together they would not, and a definition whose substituted text is over the limit
// fails before any call.
TEST(LengthLimit, TheWholeWorkingTextOfADefinition) {
  const EvalSettings plain{{"a", "z", false}, false};
  std::string a;
  for (int k = 0; k < 20000; ++k) a += "aazz";
  const Arguments args{a, std::string(100, 'q')};  // each product: some 5.3*10^7 letters
  std::vector<std::size_t> lines;
  EXPECT_THROW(EvaluateDefinition("(*s(1,2),*s(1,2))", args, plain,
                                  [&](const LogLine& line) { lines.push_back(line.size()); }),
               LengthLimitError);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_GT(lines[0], kMaxWordLength / 2);

  const Arguments half{std::string(kMaxWordLength / 2, 'b')};
  EXPECT_EQ(EvaluateDefinition("1", half, plain).result.size(), kMaxWordLength / 2);
  lines.clear();
  EXPECT_THROW(EvaluateDefinition("e(1)1", half, plain,
                                  [&](const LogLine& line) { lines.push_back(line.size()); }),
               LengthLimitError);
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace trel
