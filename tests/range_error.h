// Engine results in the tables, where a range error is one of the expected outcomes.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "engine/word.h"

namespace trel {

// The result of `f`, or nullopt when it raised the range error; the error's text is what the
// user sees, so it is checked on the way.
template <typename F>
std::optional<Word> Attempt(F f) {
  try {
    return f();
  } catch (const RangeError& e) {
    EXPECT_STREQ(e.what(), "Range check error");
    return std::nullopt;
  }
}

// A table's expected result: nullptr stands for the range error.
inline std::optional<Word> Expect(const char* w) {
  return w ? std::optional<Word>(w) : std::nullopt;
}

}  // namespace trel
