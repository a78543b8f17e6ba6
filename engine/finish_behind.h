// Of the system calls that make a message file, only making it waits on
// the folder; writing its last bytes, dating it, closing it and moving it
// into place (Maildir's tmp/ into cur/) need not hold up the next one.
// FinishBehind finishes each file handed over on a thread of its own, in
// the order of the messages, while the files after it are made. Once one
// fails, no file is finished after it: those handed over, and any handed
// over later, are closed and discarded.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "behind_thread.h"
#include "failure.h"
#include "message_files.h"

namespace velmora {

class FinishBehind final : public FileFinisher {
 public:
  // Files handed over and waiting to be finished; the writer waits beyond
  // this.
  static constexpr std::size_t kWaiting = 256;
  // The most bytes a file may have left to write when handed over; with
  // more, the writer writes them itself. The files waiting hold no more
  // than kWaiting times this. None for a destination that moves every
  // file: this thread then has as much to do as the writer without them.
  static constexpr std::size_t kLargestTail = 4096;

  // destination must outlive this. Start() begins the finishing thread.
  explicit FinishBehind(MessageFileDestination& destination);
  ~FinishBehind() override;
  FinishBehind(const FinishBehind&) = delete;
  FinishBehind& operator=(const FinishBehind&) = delete;

  // False when the system gives no thread: the writer then finishes its
  // files itself.
  bool Start();
  // Waits until every file handed over is finished, or abandoned after a
  // failure. Returns the first failure to finish one, or OK.
  Status Finish();
  // Which of the files handed over failed, counting from 1; 0 when none
  // did. Valid after Finish().
  std::uint64_t failed_at() const { return failed_at_; }
  // The bytes of the tails written. Valid after Finish().
  std::uint64_t bytes_written() const { return bytes_written_; }

  std::size_t largest_tail() const override { return largest_tail_; }
  // Returns the failure to finish an earlier file once there was one, and
  // then closes and discards this file.
  Status HandOver(std::unique_ptr<platform::File> file, const std::string& path, const std::string& message_path,
                  std::string_view tail, std::optional<std::int64_t> date, bool cut_short) override;
  Status Failed() const override;

 private:
  struct Waiting {
    std::unique_ptr<platform::File> file;
    std::string path;
    std::string message_path;
    std::string tail;
    std::optional<std::int64_t> date;
    bool cut_short = false;
  };

  void Run();
  // The finishing thread: finishes the n files from first on, *done of
  // them dealt with. Returns false on failure, with failure_ and failed_at_
  // set; the failed file is abandoned.
  bool FinishFrom(std::size_t first, std::size_t n, std::size_t* done);
  Status FinishOne(Waiting& waiting);
  // Under the lock, after a failure: discards every file still waiting.
  void DiscardWaiting();
  // Closes the file unless it is closed.
  static void Close(Waiting& waiting);

  MessageFileDestination& destination_;
  const std::size_t largest_tail_;
  std::vector<Waiting> waiting_;  // a ring of kWaiting files

  std::mutex mutex_;
  std::condition_variable handed_over_;  // to the finishing thread: a file, or the end
  std::condition_variable taken_;        // to the writer: room, or a failure
  std::size_t first_ = 0;                // the oldest file waiting in the ring
  std::size_t count_ = 0;                // files waiting, those being finished among them
  bool finishing_ = false;
  ThreadFailure failure_;       // published once the finishing thread has stopped
  std::uint64_t finished_ = 0;  // the finishing thread's count
  std::uint64_t failed_at_ = 0;
  std::uint64_t bytes_written_ = 0;
  StageThread finishing_thread_;  // finishes the files handed over (Run)
};

}  // namespace velmora
