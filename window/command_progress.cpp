#include "window/command_progress.h"

#include <algorithm>
#include <utility>

namespace trel {
namespace {

// How much of a stage is done. A multiplication or an evaluation counts its own steps (letters
// written, calls made). Shortening reports the pass it is at, i of a word of L letters: the pass
// at i reads the letters after it, so the passes still to come read about (L - i)^2 / 2 letters,
// measured against the word the stage started with.
double StageDone(Stage stage, std::size_t done, std::size_t total, std::size_t start) {
  if (total == 0 || start == 0) return 0;
  done = std::min(done, total);
  if (stage != Stage::Shortening) return static_cast<double>(done) / static_cast<double>(total);
  const double left = static_cast<double>(total - done) / static_cast<double>(start);
  return 1.0 - left * left;
}

}  // namespace

CommandProgress::CommandProgress(std::vector<Stage> plan) : plan_(std::move(plan)) {}

void CommandProgress::Report(Stage stage, std::size_t done, std::size_t total) {
  if (stage_ != stage) {
    // A new stage: the plan's next one of its kind, or one the plan does not know.
    const auto from = plan_.begin() + static_cast<std::ptrdiff_t>(stage_ && planned_ ? step_ : 0);
    const auto next = std::find(from, plan_.end(), stage);
    planned_ = next != plan_.end();
    if (planned_) step_ = static_cast<std::size_t>(next - plan_.begin());
    stage_ = stage;
    start_ = 0;
    stageDone_ = 0;
    if (!planned_) fraction_ = 0;
  }
  start_ = std::max(start_, total);
  stageDone_ = std::max(stageDone_, StageDone(stage, done, total, start_));
  if (!planned_) {
    fraction_ = stageDone_;
    return;
  }
  const double whole =
      (static_cast<double>(step_) + stageDone_) / static_cast<double>(plan_.size());
  fraction_ = std::max(fraction_, whole);
}

}  // namespace trel
