#include "place_behind.h"

#include <new>
#include <system_error>

namespace velmora {

PlaceBehind::PlaceBehind(MessageFileDestination& inner) : inner_(inner), waiting_(kWaiting) {}

PlaceBehind::~PlaceBehind() { static_cast<void>(Finish()); }

bool PlaceBehind::Start() {
  try {
    thread_ = std::thread(&PlaceBehind::Run, this);
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

Status PlaceBehind::Finish() {
  if (thread_.joinable()) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      finishing_ = true;
    }
    handed_over_.notify_one();
    thread_.join();
  }
  return Failed();
}

Status PlaceBehind::Failed() const {
  if (!failed_.load(std::memory_order_acquire)) return {};
  return Failure(failure_);
}

Status PlaceBehind::Create(std::unique_ptr<platform::File>* file, std::string* path, std::string* name) {
  if (Status failed = Failed(); !failed.ok()) return failed;
  return inner_.Create(file, path, name);
}

Status PlaceBehind::Place(const std::string& path) {
  std::unique_lock<std::mutex> lock(mutex_);
  taken_.wait(lock, [this] { return count_ < kWaiting || failed_.load(std::memory_order_relaxed); });
  if (failed_.load(std::memory_order_relaxed)) {
    lock.unlock();
    inner_.Abandon(path);
    return Failed();
  }
  // The placing thread reads only the files counted as waiting.
  waiting_[(first_ + count_) % kWaiting].assign(path);
  const bool was_idle = count_++ == 0;
  lock.unlock();
  if (was_idle) handed_over_.notify_one();
  return {};
}

void PlaceBehind::Abandon(const std::string& path) { inner_.Abandon(path); }

void PlaceBehind::Run() {
  for (;;) {
    std::size_t first = 0;
    std::size_t n = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      handed_over_.wait(lock, [this] { return count_ > 0 || finishing_; });
      if (count_ == 0) return;  // finishing, and every file is placed
      first = first_;
      n = count_;
    }
    // The writer adds files behind these meanwhile; they stay counted, and
    // their slots untouched, until they are placed.
    std::size_t done = 0;
    const bool placed = PlaceFrom(first, n, &done);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      first_ = (first_ + done) % kWaiting;
      count_ -= done;
      if (!placed) {
        failed_.store(true, std::memory_order_release);
        AbandonWaiting();
      }
    }
    taken_.notify_one();
    if (!placed) return;
  }
}

bool PlaceBehind::PlaceFrom(std::size_t first, std::size_t n, std::size_t* done) {
  for (std::size_t i = 0; i < n; ++i) {
    *done = i + 1;
    const std::string& path = waiting_[(first + i) % kWaiting];
    ++placed_;
    Status status;
    // No exception may end the thread (and the program): the names in
    // cur/ are allocated as they are made.
    try {
      status = inner_.Place(path);
    } catch (const std::bad_alloc&) {
      inner_.Abandon(path);
      status = Failure{ExportError::kOutOfMemory, "", {}};
    }
    if (!status.ok()) {
      failure_ = status.TakeFailure();
      failed_at_ = placed_;
      return false;
    }
  }
  return true;
}

void PlaceBehind::AbandonWaiting() {
  for (; count_ > 0; --count_, first_ = (first_ + 1) % kWaiting) inner_.Abandon(waiting_[first_]);
}

}  // namespace velmora
