// What the progress indicator shows of a running command, from the engine's reports: a bar that
// moves forward only, in proportion to the work left, and the step a command of several stages
// is in.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/job.h"

namespace trel {

class CommandProgress {
 public:
  // `plan`: the stages the command goes through, in order, when they are known beforehand; the
  // bar then spans the whole command. Without a plan each stage gets the bar anew.
  explicit CommandProgress(std::vector<Stage> plan = {});

  // Takes an engine report of `done` of `total` for `stage`.
  void Report(Stage stage, std::size_t done, std::size_t total);

  // The part of the work done, 0 to 1; it never decreases within a stage, nor within the plan.
  double Fraction() const { return fraction_; }
  std::optional<Stage> CurrentStage() const { return stage_; }
  // The step of the plan being shown, from 1, and the number of steps; 0 of 0 without a plan.
  std::size_t Step() const { return stage_ && planned_ ? step_ + 1 : 0; }
  std::size_t Steps() const { return planned_ ? plan_.size() : 0; }

 private:
  std::vector<Stage> plan_;
  bool planned_ = false;  // the current stage is one of the plan
  std::size_t step_ = 0;
  std::optional<Stage> stage_;
  std::size_t start_ = 0;  // the stage's largest total: for shortening, the letters at its start
  double stageDone_ = 0;
  double fraction_ = 0;
};

}  // namespace trel
