// The stop request of a job. Where the standard library has <stop_token> it is that; the C++
// library of the WebAssembly toolchain we build with has none yet, and there a shared flag does
// the same for the one thread that computes and the callback that asks it to stop.
#pragma once

#if __has_include(<stop_token>) && !defined(__EMSCRIPTEN__)
#include <stop_token>

namespace trel {
using StopToken = std::stop_token;
using StopSource = std::stop_source;
}  // namespace trel

#else
#include <atomic>
#include <memory>

namespace trel {

class StopToken {
 public:
  StopToken() = default;
  bool stop_requested() const noexcept {
    return flag_ && flag_->load(std::memory_order_relaxed);
  }

 private:
  friend class StopSource;
  explicit StopToken(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
  std::shared_ptr<std::atomic<bool>> flag_;
};

class StopSource {
 public:
  StopSource() : flag_(std::make_shared<std::atomic<bool>>(false)) {}
  StopToken get_token() const noexcept { return StopToken(flag_); }
  bool request_stop() noexcept { return !flag_->exchange(true); }
  bool stop_requested() const noexcept { return flag_->load(std::memory_order_relaxed); }

 private:
  std::shared_ptr<std::atomic<bool>> flag_;
};

}  // namespace trel
#endif
