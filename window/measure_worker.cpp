#include "window/measure_worker.h"

#include <exception>
#include <utility>

#include "functions/measure_list.h"

namespace trel {

MeasureWorker::MeasureWorker(Done done, QObject* parent)
    : QObject(parent), done_(std::move(done)) {}

MeasureWorker::~MeasureWorker() {
  // The threads post to this object; they end before it does, and what they posted goes with it.
  tasks_.clear();
}

void MeasureWorker::Start(int slot, std::uint64_t version, SharedWord word, WordSettings s) {
  std::erase_if(tasks_, [](const Task& task) { return task.finished->load(); });
  busy_[static_cast<std::size_t>(slot)] = true;
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::jthread thread(
      [this, slot, version, finished, word = std::move(word), s = std::move(s)]() mutable {
        Values values;
        try {
          for (const MeasureInfo& measure : Measures()) {
            values.texts[values.computed] = measure.text(*word, s);
            ++values.computed;
          }
        } catch (const std::exception& e) {
          values.error = e.what();
        }
        // Let go before saying so: the slot may then change the word in place.
        word.reset();
        QMetaObject::invokeMethod(
            this,
            [this, slot, version, values = std::move(values)] {
              busy_[static_cast<std::size_t>(slot)] = false;
              done_(slot, version, values);
            },
            Qt::QueuedConnection);
        finished->store(true);
      });
  tasks_.push_back(Task{std::move(thread), std::move(finished)});
}

}  // namespace trel
