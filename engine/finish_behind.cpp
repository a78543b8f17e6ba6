#include "finish_behind.h"

#include <new>

namespace velmora {

FinishBehind::FinishBehind(MessageFileDestination& destination)
    : destination_(destination), largest_tail_(destination.MovesEveryFile() ? 0 : kLargestTail), waiting_(kWaiting) {}

FinishBehind::~FinishBehind() { static_cast<void>(Finish()); }

bool FinishBehind::Start() {
  return finishing_thread_.Start([this] { Run(); });
}

Status FinishBehind::Finish() {
  finishing_thread_.End(mutex_, &finishing_, handed_over_);
  return Failed();
}

Status FinishBehind::Failed() const { return failure_.Get(); }

Status FinishBehind::HandOver(std::unique_ptr<platform::File> file, const std::string& path,
                              const std::string& message_path, std::string_view tail, std::optional<std::int64_t> date,
                              bool cut_short) {
  std::unique_lock<std::mutex> lock(mutex_);
  taken_.wait(lock, [this] { return count_ < kWaiting || failure_.published(); });
  if (failure_.published()) {
    lock.unlock();
    static_cast<void>(file->Close());
    destination_.Discard(path, message_path);
    return Failed();
  }
  // The finishing thread reads only the files counted as waiting.
  Waiting& waiting = waiting_[(first_ + count_) % kWaiting];
  waiting.file = std::move(file);
  waiting.path.assign(path);
  waiting.message_path.assign(message_path);
  waiting.tail.assign(tail);
  waiting.date = date;
  waiting.cut_short = cut_short;
  const bool was_idle = count_++ == 0;
  lock.unlock();
  if (was_idle) handed_over_.notify_one();
  return {};
}

void FinishBehind::Run() {
  for (;;) {
    std::size_t first = 0;
    std::size_t n = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      handed_over_.wait(lock, [this] { return count_ > 0 || finishing_; });
      if (count_ == 0) return;  // finishing, and every file is finished
      first = first_;
      n = count_;
    }
    // The writer adds files behind these meanwhile; they stay counted, and
    // their slots untouched, until they are finished.
    std::size_t done = 0;
    const bool finished = FinishFrom(first, n, &done);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      first_ = (first_ + done) % kWaiting;
      count_ -= done;
      if (!finished) {
        failure_.Publish();
        DiscardWaiting();
      }
    }
    taken_.notify_one();
    if (!finished) return;
  }
}

bool FinishBehind::FinishFrom(std::size_t first, std::size_t n, std::size_t* done) {
  for (std::size_t i = 0; i < n; ++i) {
    *done = i + 1;
    Waiting& waiting = waiting_[(first + i) % kWaiting];
    ++finished_;
    Status status;
    // No exception may end the thread (and the program): the names in
    // cur/ are allocated as they are made.
    try {
      status = FinishOne(waiting);
    } catch (const std::bad_alloc&) {
      Close(waiting);
      destination_.Abandon(waiting.path, waiting.message_path);
      status = Failure{ExportError::kOutOfMemory, "", {}};
    }
    if (!status.ok()) {
      failure_.Keep(status.TakeFailure());
      failed_at_ = finished_;
      return false;
    }
  }
  return true;
}

Status FinishBehind::FinishOne(Waiting& waiting) {
  Failure failure;
  if (!waiting.tail.empty()) {
    if (platform::Error error = waiting.file->WriteAll(waiting.tail.data(), waiting.tail.size()); !error.ok()) {
      failure = {ExportError::kOutputWrite, waiting.message_path, std::move(error)};
    } else {
      bytes_written_ += waiting.tail.size();
    }
  }
  return FinishMessageFile(destination_, std::move(waiting.file), waiting.path, waiting.message_path, waiting.date,
                           waiting.cut_short, std::move(failure));
}

void FinishBehind::Close(Waiting& waiting) {
  if (!waiting.file) return;
  static_cast<void>(waiting.file->Close());
  waiting.file.reset();
}

void FinishBehind::DiscardWaiting() {
  for (; count_ > 0; --count_, first_ = (first_ + 1) % kWaiting) {
    Close(waiting_[first_]);
    destination_.Discard(waiting_[first_].path, waiting_[first_].message_path);
  }
}

}  // namespace velmora
