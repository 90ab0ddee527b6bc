/*
 * Checks that Checkpoint and CheckStop do nothing without a JobScope, and that with nested scopes
 * a checkpoint reports to, and stops by, the innermost scope only. Once the inner scope ends, the
 * outer scope takes over again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/job.h"

namespace trel {
namespace {

TEST(JobTest, CheckpointWithoutScopeDoesNothing) {
  EXPECT_NO_THROW(Checkpoint(Stage::Shortening, 1, 2));
  EXPECT_NO_THROW(CheckStop());
}

TEST(JobTest, StopRequestThrowsAndProgressReachesTheInnermostScope) {
  std::stop_source outerStop, innerStop;
  std::vector<std::size_t> outerSeen, innerSeen;
  JobScope outer(outerStop.get_token(),
                 [&](Stage, std::size_t done, std::size_t) { outerSeen.push_back(done); });
  {
    JobScope inner(innerStop.get_token(),
                   [&](Stage, std::size_t done, std::size_t) { innerSeen.push_back(done); });
    Checkpoint(Stage::Multiplication, 3, 10);
    innerStop.request_stop();
    EXPECT_THROW(Checkpoint(Stage::Multiplication, 4, 10), StoppedError);
  }
  Checkpoint(Stage::Evaluation, 7, 10);
  // The stopped checkpoint with 4 left no entry, so the throw comes before the report.
  EXPECT_EQ(innerSeen, std::vector<std::size_t>{3});
  EXPECT_EQ(outerSeen, std::vector<std::size_t>{7});
  outerStop.request_stop();
  EXPECT_THROW(CheckStop(), StoppedError);
}

}  // namespace
}  // namespace trel
