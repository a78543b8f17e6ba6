// What the stages that hand work to a thread of their own (WriteBehind,
// FinishBehind) share: starting that thread, where the system may give
// none, and keeping its first failure for the side that hands work over.
#pragma once

#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

#include "failure.h"

namespace velmora {

// Starts run on *thread. False when the system gives no thread.
template <typename Run>
bool StartThread(std::thread* thread, Run run) {
  try {
    *thread = std::thread(std::move(run));
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

// The thread's first failure: kept there, then published, after which
// any thread may read it.
class ThreadFailure {
 public:
  // On the thread, before Publish().
  void Keep(Failure failure) { failure_ = std::move(failure); }
  void Publish() { published_.store(true, std::memory_order_release); }
  bool published() const { return published_.load(std::memory_order_acquire); }
  // The failure once published, else OK.
  Status Get() const { return published() ? Status(Failure(failure_)) : Status(); }

 private:
  std::atomic<bool> published_{false};
  Failure failure_;  // set before published_
};

}  // namespace velmora
