#include "window/command_runner.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace trel {
namespace {

std::atomic<int> abandoned{0};

}  // namespace

// What the worker and the window share. The worker may outlive the runner (see Shutdown), so
// the job is held by both and the runner is reached only through `receiver`, under the lock.
struct CommandRunner::Job {
  std::mutex mutex;
  std::condition_variable ended;
  bool finished = false;              // under the lock
  CommandRunner* receiver = nullptr;  // under the lock; null once nobody listens
  ApplyResult apply;                  // the worker's, until `finished`
  std::exception_ptr error;           // likewise
  std::atomic<bool> reported{false};
  std::atomic<Stage> stage{Stage::Evaluation};
  std::atomic<std::size_t> done{0};
  std::atomic<std::size_t> total{0};
};

CommandRunner::CommandRunner(EndHandler onEnd, QObject* parent)
    : QObject(parent), onEnd_(std::move(onEnd)) {}

CommandRunner::~CommandRunner() {
  Shutdown(kDefaultGrace);
}

bool CommandRunner::Start(QString name, CommandWork work) {
  if (Busy()) return false;
  auto job = std::make_shared<Job>();
  job->receiver = this;
  name_ = std::move(name);
  clock_.start();
  job_ = job;
  thread_ = std::jthread([job, work = std::move(work)](std::stop_token stop) mutable {
    {
      Job& j = *job;
      JobScope scope(std::move(stop), [&j](Stage stage, std::size_t done, std::size_t total) {
        j.stage.store(stage, std::memory_order_relaxed);
        j.total.store(total, std::memory_order_relaxed);
        j.done.store(done, std::memory_order_relaxed);
        j.reported.store(true, std::memory_order_release);
      });
      try {
        job->apply = work();
      } catch (const StoppedError&) {
        // Stopped: nothing to apply, nothing to report.
      } catch (...) {
        job->error = std::current_exception();
      }
      // The copies the command worked on go now, on this thread, not on the window's.
      work = nullptr;
    }
    std::lock_guard lock(job->mutex);
    job->finished = true;
    job->ended.notify_all();
    if (CommandRunner* runner = job->receiver) {
      QMetaObject::invokeMethod(
          runner, [runner] { runner->Deliver(); }, Qt::QueuedConnection);
    }
  });
  return true;
}

void CommandRunner::RequestStop() {
  if (Busy()) thread_.request_stop();
}

bool CommandRunner::Stopping() const {
  return Busy() && thread_.get_stop_token().stop_requested();
}

CommandRunner::Progress CommandRunner::CurrentProgress() const {
  Progress p;
  if (!job_ || !job_->reported.load(std::memory_order_acquire)) return p;
  p.reported = true;
  p.stage = job_->stage.load(std::memory_order_relaxed);
  p.done = job_->done.load(std::memory_order_relaxed);
  p.total = job_->total.load(std::memory_order_relaxed);
  if (p.done > p.total) p.done = p.total;  // the two are read apart
  return p;
}

void CommandRunner::Deliver() {
  if (!job_) return;
  {
    std::lock_guard lock(job_->mutex);
    if (!job_->finished) return;
  }
  // A stop requested after the work returned still counts: the user was told nothing changes.
  const bool stopped = thread_.get_stop_token().stop_requested();
  thread_.join();
  const std::shared_ptr<Job> job = std::move(job_);
  End end{Outcome::Completed, std::exchange(name_, QString()), nullptr, nullptr};
  if (stopped) {
    end.outcome = Outcome::Stopped;
  } else if (job->error) {
    end.outcome = Outcome::Failed;
    end.error = job->error;
  } else {
    end.apply = std::move(job->apply);
  }
  onEnd_(std::move(end));
}

void CommandRunner::Shutdown(std::chrono::milliseconds grace) {
  if (!job_) return;
  thread_.request_stop();
  bool ended = false;
  {
    std::unique_lock lock(job_->mutex);
    job_->receiver = nullptr;
    ended = job_->ended.wait_for(lock, grace, [this] { return job_->finished; });
  }
  if (ended) {
    thread_.join();
  } else {
    thread_.detach();
    abandoned.fetch_add(1);
  }
  job_.reset();
  name_.clear();
}

int CommandRunner::AbandonedWorkers() {
  return abandoned.load();
}

}  // namespace trel
