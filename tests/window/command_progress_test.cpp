#include "window/command_progress.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace trel {
namespace {

using Report = std::tuple<Stage, std::size_t, std::size_t>;

std::vector<double> Shown(CommandProgress progress, const std::vector<Report>& reports) {
  std::vector<double> shown;
  for (const auto& [stage, done, total] : reports) {
    progress.Report(stage, done, total);
    shown.push_back(progress.Fraction());
  }
  return shown;
}

// Shortening reports the pass it is at and the word's length, which shrinks; a removal of pairs
// inside the passes reports the passes' start again. None of it takes the bar back.
TEST(CommandProgress, ShorteningMovesForwardInProportionToThePassesLeft) {
  const std::vector<double> shown =
      Shown(CommandProgress({Stage::Shortening}), {{Stage::Shortening, 0, 1000},
                                                   {Stage::Shortening, 100, 1000},
                                                   {Stage::Shortening, 600, 900},
                                                   {Stage::Shortening, 0, 800},
                                                   {Stage::Shortening, 700, 800},
                                                   {Stage::Shortening, 800, 800}});
  EXPECT_DOUBLE_EQ(shown[0], 0.0);
  // At pass 100 of 1000 the passes left read 0.81 of what they read at the start.
  EXPECT_NEAR(shown[1], 0.19, 1e-9);
  EXPECT_NEAR(shown[2], 1 - 0.3 * 0.3, 1e-9);
  EXPECT_DOUBLE_EQ(shown[3], shown[2]);
  EXPECT_NEAR(shown[4], 1 - 0.1 * 0.1, 1e-9);
  EXPECT_DOUBLE_EQ(shown[5], 1.0);
}

// A multiplication shortened afterwards: one bar over both steps, each step said.
TEST(CommandProgress, APlanOfTwoStagesSpansOneBarAndSaysTheStep) {
  CommandProgress progress({Stage::Multiplication, Stage::Shortening});
  // Nothing is said of steps before the first report.
  EXPECT_EQ(progress.Step(), 0u);
  EXPECT_EQ(progress.Steps(), 0u);
  const std::vector<std::tuple<Report, double, std::size_t>> cases = {
      {{Stage::Multiplication, 0, 10}, 0.0, 1},
      {{Stage::Multiplication, 5, 10}, 0.25, 1},
      {{Stage::Multiplication, 10, 10}, 0.5, 1},
      {{Stage::Shortening, 0, 400}, 0.5, 2},
      {{Stage::Shortening, 200, 400}, 0.5 + 0.75 / 2, 2},
      {{Stage::Shortening, 0, 300}, 0.5 + 0.75 / 2, 2},
  };
  for (const auto& [report, fraction, step] : cases) {
    const auto& [stage, done, total] = report;
    progress.Report(stage, done, total);
    EXPECT_NEAR(progress.Fraction(), fraction, 1e-9) << done << " of " << total;
    EXPECT_EQ(progress.Step(), step) << done << " of " << total;
    EXPECT_EQ(progress.CurrentStage(), stage);
  }
}

// Without a plan (a user function calls what its definition says) a stage has the bar to itself
// and moves forward within it.
TEST(CommandProgress, WithoutAPlanEachStageHasTheBarAndNoSteps) {
  const std::vector<double> shown = Shown(CommandProgress(), {{Stage::Evaluation, 1, 4},
                                                              {Stage::Evaluation, 2, 8},
                                                              {Stage::Evaluation, 6, 8},
                                                              {Stage::Multiplication, 1, 10},
                                                              {Stage::Multiplication, 0, 10}});
  EXPECT_EQ(shown, (std::vector<double>{0.25, 0.25, 0.75, 0.1, 0.1}));
  CommandProgress progress;
  progress.Report(Stage::Evaluation, 1, 2);
  EXPECT_EQ(progress.Step(), 0u);
  EXPECT_EQ(progress.Steps(), 0u);
}

}  // namespace
}  // namespace trel
