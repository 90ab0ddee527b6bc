/*
 * Each thread keeps a chain of scopes linked through outer_, and CheckStop and Checkpoint read
 * only the head, which is the most recently opened scope. Scopes must end in reverse order of
 * opening.
 */
#include "engine/job.h"

#include <utility>

namespace trel {
namespace {

thread_local JobScope* current = nullptr;

}  // namespace

StoppedError::StoppedError() : std::runtime_error("Izračun je prekinut") {}

JobScope::JobScope(StopToken stop, ProgressFn progress)
    : stop_(std::move(stop)), progress_(std::move(progress)), outer_(current) {
  current = this;
}

JobScope::~JobScope() {
  current = outer_;
}

void CheckStop() {
  if (current && current->stop_.stop_requested()) throw StoppedError();
}

void Checkpoint(Stage stage, std::size_t done, std::size_t total) {
  if (!current) return;
  if (current->stop_.stop_requested()) throw StoppedError();
  if (current->progress_) current->progress_(stage, done, total);
}

}  // namespace trel
