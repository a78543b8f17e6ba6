// What the stages that hand work to threads of their own (WriteBehind,
// FinishBehind) share: starting a thread, or several, where the system may
// give none, ending them, and keeping the first failure for the side that
// hands work over.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "failure.h"

namespace velmora {

// The thread, or threads, a stage owns to run the same work on, started
// one by one (Start's run, the same for each): a member of this type is
// where the stage says that it runs work of its own, and what runs there.
// Everything else of the stage runs on the thread that hands work over.
class StageThreads {
 public:
  // most: the threads it may start.
  explicit StageThreads(std::size_t most) : most_(most) { threads_.reserve(most); }
  StageThreads(const StageThreads&) = delete;
  StageThreads& operator=(const StageThreads&) = delete;
  // The stage ends them (End) before what they use is destroyed.
  ~StageThreads() {
    for (std::thread& thread : threads_) thread.join();
  }

  // Starts one more thread, unless it has started the most it may or the
  // system gives none (false): with none, the stage's work runs where it
  // is handed over.
  template <typename Run>
  bool Start(Run run) {
    if (threads_.size() == most_) return false;
    try {
      threads_.emplace_back(std::move(run));
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }
  std::size_t count() const { return threads_.size(); }

  // Tells the threads, which wait on handed_over (under mutex) for work or
  // for *finishing, that no more comes, and waits until they have ended.
  void End(std::mutex& mutex, bool* finishing, std::condition_variable& handed_over) {
    if (threads_.empty()) return;
    {
      const std::lock_guard<std::mutex> lock(mutex);
      *finishing = true;
    }
    handed_over.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

 private:
  const std::size_t most_;
  std::vector<std::thread> threads_;
};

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
