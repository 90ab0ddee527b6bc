// The six measures of long operands, computed on threads of their own: a word of millions of
// letters takes tens of milliseconds to measure, and the window answers meanwhile.
#pragma once

#include <QObject>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/word.h"

namespace trel {

class MeasureWorker final : public QObject {
  Q_OBJECT

 public:
  // The measures' texts in the order of Measures(); those after a failed one stay empty.
  struct Values {
    std::array<std::string, 6> texts;
    std::size_t computed = 0;
    std::string error;  // the failed measure's message; empty when all were computed
  };
  // On the window's thread, for the word that `slot` held at `version`.
  using Done = std::function<void(int slot, std::uint64_t version, const Values& values)>;

  explicit MeasureWorker(Done done, QObject* parent = nullptr);
  // Waits for the measures still being computed: they read nothing of the window.
  ~MeasureWorker() override;

  // One computation per slot at a time: while one runs, the window asks again once it is done,
  // for the word the slot holds then, so that typing into a long word queues nothing.
  bool Busy(int slot) const { return busy_[static_cast<std::size_t>(slot)]; }
  // The worker reads the word shared with the slot, which copies it before it changes it.
  void Start(int slot, std::uint64_t version, SharedWord word, WordSettings s);

 private:
  struct Task {
    std::jthread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };

  Done done_;
  std::vector<Task> tasks_;
  std::array<bool, 3> busy_{};
};

}  // namespace trel
