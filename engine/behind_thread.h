// What the stages that hand work to a thread of their own (WriteBehind,
// FinishBehind) share: starting that thread, where the system may give
// none, ending it, and keeping its first failure for the side that hands
// work over.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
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

// Tells the thread, which waits on handed_over (under mutex) for work or
// for *finishing, that no more comes, and waits until it has ended.
inline void EndThread(std::thread* thread, std::mutex& mutex, bool* finishing, std::condition_variable& handed_over) {
  if (!thread->joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    *finishing = true;
  }
  handed_over.notify_one();
  thread->join();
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
