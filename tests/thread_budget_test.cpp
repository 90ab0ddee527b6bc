/*
 * Checks how the process-wide thread budget is split: ShareFor divides it among jobs, and each
 * ThreadShareScope narrows ComputeThreads for its own thread only, restoring the outer value when
 * it ends.
 */
#include "engine/thread_budget.h"

#include <gtest/gtest.h>

#include <thread>

namespace trel {
namespace {

class ThreadBudgetTest : public ::testing::Test {
 protected:
  void TearDown() override { SetThreadBudget(0); }
};

TEST_F(ThreadBudgetTest, SharesDivideTheBudgetAndNeverFallToZero) {
  struct Case {
    unsigned budget, jobs, share;
  } cases[] = {
      {16, 1, 16}, {16, 0, 16}, {16, 3, 5}, {16, 16, 1}, {16, 40, 1}, {2, 2, 1}, {8, 3, 2}, {1, 4, 1},
  };
  // Shares round down and never fall below one. For example, 16 over 3 jobs gives 5 and 8 over 3
  // gives 2, while 0 jobs takes the whole budget.
  for (const Case& c : cases) {
    SetThreadBudget(c.budget);
    EXPECT_EQ(ShareFor(c.jobs), c.share) << c.budget << " threads over " << c.jobs << " jobs";
  }
}

TEST_F(ThreadBudgetTest, ScopesNestAndBelongToTheirThread) {
  SetThreadBudget(6);
  EXPECT_EQ(ComputeThreads(), 6u);
  {
    ThreadShareScope outer(3);
    EXPECT_EQ(ComputeThreads(), 3u);
    {
      ThreadShareScope inner(0);  // asks for none, gets one
      EXPECT_EQ(ComputeThreads(), 1u);
    }
    EXPECT_EQ(ComputeThreads(), 3u);
    unsigned elsewhere = 0;
    // A fresh thread sees the plain budget of 6, because a scope changes only the thread that
    // opened it.
    std::thread([&] { elsewhere = ComputeThreads(); }).join();
    EXPECT_EQ(elsewhere, 6u);
  }
  EXPECT_EQ(ComputeThreads(), 6u);
  SetThreadBudget(0);
  EXPECT_GE(ThreadBudget(), 1u);
  EXPECT_GE(UsableCores(), 1u);
}

}  // namespace
}  // namespace trel
