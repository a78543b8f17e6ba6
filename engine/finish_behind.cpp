#include "finish_behind.h"

#include <algorithm>
#include <new>
#include <thread>

namespace velmora {
namespace {

// More threads making files in one folder gained nothing measurable: the
// system makes the names in a folder one at a time.
constexpr std::size_t kMostThreads = 4;

}  // namespace

std::size_t FinishBehind::DefaultThreads() {
  // The scan and the writer keep a core each busy.
  const std::size_t cores = std::thread::hardware_concurrency();
  return std::clamp<std::size_t>(cores > 2 ? cores - 2 : 1, 1, kMostThreads);
}

FinishBehind::FinishBehind(MessageFileDestination& destination, std::size_t threads)
    : destination_(destination),
      most_threads_(std::max<std::size_t>(threads, 1)),
      largest_tail_(destination.MovesEveryFile() ? 0 : kLargestTail),
      waiting_(kWaiting),
      threads_(most_threads_) {}

FinishBehind::~FinishBehind() { static_cast<void>(Finish()); }

bool FinishBehind::Start() {
  return threads_.Start([this] { Run(); });
}

Status FinishBehind::Finish() {
  threads_.End(mutex_, &finishing_, handed_over_);
  return Failed();
}

Status FinishBehind::Failed() const { return failure_.Get(); }

Status FinishBehind::HandOver(std::uint64_t number, std::uint64_t mailbox_offset, std::unique_ptr<platform::File> file,
                              const std::string& path, const std::string& message_path, std::string_view tail,
                              std::uint64_t size, std::optional<std::int64_t> date, bool cut_short) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!MayHandOver(tail.size())) {
    writer_wants_ = tail.size();
    writer_waits_ = true;
    taken_.wait(lock, [this, &tail] { return MayHandOver(tail.size()); });
    writer_waits_ = false;
  }
  if (failure_.published()) {
    // Discarded after every file before it.
    writer_waits_ = true;
    taken_.wait(lock, [this] { return placed_ == handed_; });
    writer_waits_ = false;
    lock.unlock();
    if (file) {
      static_cast<void>(file->Close());
      destination_.Discard(path, message_path);
    }
    return Failed();
  }
  // The finishing threads read only the files handed over, and write
  // only those they took.
  Waiting& waiting = waiting_[handed_ % kWaiting];
  waiting.number = number;
  waiting.offset = mailbox_offset;
  waiting.made = file != nullptr;
  waiting.file = std::move(file);
  waiting.path.assign(path);
  waiting.message_path.assign(message_path);
  waiting.tail.assign(tail);
  waiting.date = date;
  waiting.size = size;
  waiting.cut_short = cut_short;
  waiting.failure = {};
  waiting.written = 0;
  waiting.done = false;
  waiting_bytes_ += tail.size();
  ++handed_;
  const bool wake = idle_ > 0;
  if (handed_ <= kSpreadAfter) first_bytes_ += size;
  const bool spread = handed_ == kSpreadAfter;
  lock.unlock();
  if (wake) handed_over_.notify_one();
  if (spread) Spread();
  return {};
}

bool FinishBehind::MayHandOver(std::size_t text) const {
  return (handed_ - placed_ < kWaiting && (waiting_bytes_ + text <= kWaitingBytes || handed_ == claimed_)) ||
         failure_.published();
}

void FinishBehind::WakeWriter() {
  // Woken for room for several files, not for each: a wake per file was
  // one more system call for the thread placing them.
  if (writer_waits_ && ((handed_ - placed_ + kRoomWoken <= kWaiting && MayHandOver(writer_wants_)) ||
                        placed_ == handed_ || failure_.published())) {
    taken_.notify_one();
  }
}

void FinishBehind::Spread() {
  if (destination_.MovesEveryFile() && first_bytes_ < kMovedFilesWorthSpreading * kSpreadAfter) return;
  while (threads_.count() < most_threads_ && threads_.Start([this] { Run(); })) {
  }
  // Taken whole only where other threads can make them meanwhile.
  if (threads_.count() > 1) largest_whole_ = kLargestWhole;
}

void FinishBehind::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    ++idle_;
    handed_over_.wait(lock, [this] { return claimed_ < handed_ || finishing_; });
    --idle_;
    if (claimed_ == handed_) return;  // finishing, and every file is taken
    const std::uint64_t taken = claimed_++;
    Waiting& waiting = waiting_[taken % kWaiting];
    const bool skip = taken > first_failed_;
    lock.unlock();
    FinishOne(waiting, skip);
    const std::size_t text = waiting.tail.size();
    if (waiting.tail.capacity() > kKeptRoom) std::string().swap(waiting.tail);
    lock.lock();
    waiting_bytes_ -= text;
    if (text > 0) WakeWriter();
    waiting.done = true;
    bytes_written_ += waiting.written;
    if (waiting.failure.failed()) first_failed_ = std::min(first_failed_, taken);
    if (!placing_) PlaceFinished(&lock);
  }
}

void FinishBehind::FinishOne(Waiting& waiting, bool skip) {
  // No exception may end the thread (and the program): names are
  // allocated as they are made.
  try {
    Failure failure;
    if (!waiting.made && !skip) {
      Status created =
          destination_.Create(waiting.number, waiting.offset, &waiting.file, &waiting.path, &waiting.message_path);
      if (!created.ok()) {
        waiting.failure = created.TakeFailure();
        return;
      }
      waiting.made = true;
    }
    if (!waiting.made) return;
    if (skip) {
      static_cast<void>(waiting.file->Close());
      waiting.file.reset();
      return;
    }
    if (!waiting.tail.empty()) {
      if (platform::Error error = waiting.file->WriteAll(waiting.tail.data(), waiting.tail.size()); !error.ok()) {
        failure = {ExportError::kOutputWrite, waiting.message_path, std::move(error)};
      } else {
        waiting.written = waiting.tail.size();
      }
    }
    waiting.failure = CloseMessageFile(std::move(waiting.file), waiting.message_path, waiting.date, std::move(failure));
  } catch (const std::bad_alloc&) {
    if (waiting.file) {
      static_cast<void>(waiting.file->Close());
      waiting.file.reset();
    }
    waiting.failure = Failure{ExportError::kOutOfMemory, "", {}};
  }
}

void FinishBehind::PlaceFinished(std::unique_lock<std::mutex>* lock) {
  placing_ = true;
  for (;;) {
    // The files ready in order are placed together, under one unlocking.
    std::uint64_t ready = 0;
    while (ready < kPlacedTogether && placed_ + ready < claimed_ && waiting_[(placed_ + ready) % kWaiting].done) {
      ++ready;
    }
    if (ready == 0) break;
    const std::uint64_t first = placed_;
    lock->unlock();
    for (std::uint64_t i = 0; i < ready; ++i) PlaceOne(waiting_[(first + i) % kWaiting], first + i + 1);
    lock->lock();
    for (std::uint64_t i = 0; i < ready; ++i) waiting_[(first + i) % kWaiting].done = false;
    placed_ += ready;
    WakeWriter();
  }
  placing_ = false;
}

void FinishBehind::PlaceOne(Waiting& waiting, std::uint64_t index) {
  if (failure_.published()) {
    if (waiting.made) destination_.Discard(waiting.path, waiting.message_path);
    return;
  }
  Status status;
  if (waiting.failure.failed() && !waiting.made) {
    status = std::move(waiting.failure);  // it could not be made: nothing to abandon
  } else {
    try {
      status = PlaceMessageFile(destination_, waiting.path, waiting.message_path, waiting.cut_short,
                                std::move(waiting.failure), waiting.size, &bytes_dropped_);
    } catch (const std::bad_alloc&) {
      destination_.Abandon(waiting.path, waiting.message_path);
      status = Failure{ExportError::kOutOfMemory, "", {}};
    }
  }
  if (status.ok()) return;
  failure_.Keep(status.TakeFailure());
  failed_at_ = index;
  failure_.Publish();
  taken_.notify_one();
}

}  // namespace velmora
