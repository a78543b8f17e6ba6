// Of the system calls that make a message file, only making it waits on
// the folder; writing its last bytes, dating it, closing it and moving it
// into place (Maildir's tmp/ into cur/) need not hold up the next one.
// FinishBehind finishes each file handed over on a thread of its own while
// the files after it are made. Once many files have come, and where the
// system has the cores, it takes small messages whole and makes their
// files too, on a few threads at once: the names are fixed by the
// messages' places, so the order the files are made in changes nothing.
// Every file is placed in the order of the messages, one at a time, once
// the one before it is placed. Once one fails, no file is placed after it:
// those handed over, and any handed over later, are closed and discarded
// (removed), so that what the export leaves is the files before it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "behind_thread.h"
#include "failure.h"
#include "message_files.h"

namespace velmora {

class FinishBehind final : public FileFinisher {
 public:
  // Files handed over and not yet placed; the writer waits beyond this.
  static constexpr std::size_t kWaiting = 256;
  // The most bytes a file may have left to write when handed over; with
  // more, the writer writes them itself. None for a destination that moves
  // every file while one thread finishes: it then has as much to do as the
  // writer without them.
  static constexpr std::size_t kLargestTail = 4096;
  // Once this many files have come, the files are made on more threads:
  // a short export is not worth them.
  static constexpr std::uint64_t kSpreadAfter = 64;
  // Unless every file is moved into place and those files averaged less
  // than this: the moves are made one at a time, and more threads making
  // tiny files only hold up the one that moves them (a Maildir of one-line
  // messages took 1.25 times as long on four threads).
  static constexpr std::uint64_t kMovedFilesWorthSpreading = 1024;
  // The most bytes of a message taken whole then, its file made here: the
  // writer then makes almost no file itself (below the 64 KiB it holds of
  // a message).
  static constexpr std::size_t kLargestWhole = 60 * 1024;
  // The most files placed one after the other without the lock.
  static constexpr std::uint64_t kPlacedTogether = 16;
  // The room in files that wakes a writer waiting for it.
  static constexpr std::uint64_t kRoomWoken = 16;
  // The most bytes of text waiting, beyond one file's; a slot keeps the
  // room of a text no larger than kKeptRoom for the next.
  static constexpr std::size_t kWaitingBytes = 4 << 20;
  static constexpr std::size_t kKeptRoom = 16 * 1024;

  // The finishing threads that help on this machine: a few, fewer where
  // the scan and the writer leave few cores, at least one.
  static std::size_t DefaultThreads();

  // destination must outlive this. threads: the most finishing threads,
  // at least 1 (one finishes files and makes none). Start() begins the
  // first.
  explicit FinishBehind(MessageFileDestination& destination, std::size_t threads = DefaultThreads());
  ~FinishBehind() override;
  FinishBehind(const FinishBehind&) = delete;
  FinishBehind& operator=(const FinishBehind&) = delete;

  // False when the system gives no thread: the writer then finishes its
  // files itself.
  bool Start();
  // Waits until every file handed over is placed, or discarded after a
  // failure. Returns the first failure in the order of the messages, or OK.
  Status Finish();
  // Which of the files handed over failed, counting from 1; 0 when none
  // did. The files before it are placed, none after it. Valid after
  // Finish().
  std::uint64_t failed_at() const { return failed_at_; }
  // The bytes written here. Valid after Finish().
  std::uint64_t bytes_written() const { return bytes_written_; }
  // The bytes of the files placed here that the destination dropped, their
  // messages being there already. Valid after Finish().
  std::uint64_t bytes_dropped() const { return bytes_dropped_; }
  // The finishing threads started so far.
  std::size_t threads_started() const { return threads_.count(); }

  std::size_t largest_tail() const override { return largest_tail_; }
  std::size_t largest_whole() const override { return largest_whole_; }
  // Returns the failure to finish an earlier file once there was one, and
  // then closes and discards this file.
  Status HandOver(std::uint64_t number, std::uint64_t mailbox_offset, std::unique_ptr<platform::File> file,
                  const std::string& path, const std::string& message_path, std::string_view tail, std::uint64_t size,
                  std::optional<std::int64_t> date, bool cut_short) override;
  Status Failed() const override;

 private:
  // One file handed over, from its handing over until it is placed.
  struct Waiting {
    std::uint64_t number = 0;
    std::uint64_t offset = 0;
    std::unique_ptr<platform::File> file;  // null until made, where the writer made none
    std::string path;
    std::string message_path;
    std::string tail;  // or the whole text, where the file is made here
    std::optional<std::int64_t> date;
    std::uint64_t size = 0;  // of the whole file
    bool cut_short = false;
    // Set by the thread that finishes it.
    bool made = false;  // the file exists: it is placed, abandoned or discarded
    Failure failure;    // making, writing, dating or closing it
    std::size_t written = 0;
    bool done = false;  // under the lock: ready to be placed
  };

  // A finishing thread: takes the next file handed over, finishes it, and
  // places every file finished in order that is next, unless another
  // thread is placing them.
  void Run();
  // Makes the file where the writer did not, writes the rest, dates and
  // closes it; skip (after an earlier file failed) only closes it.
  void FinishOne(Waiting& waiting, bool skip);
  // Under the lock, held by *lock: places the files from placed_ on while
  // they are finished.
  void PlaceFinished(std::unique_lock<std::mutex>* lock);
  // Places, abandons or discards the file handed over index-th (from 1);
  // without the lock.
  void PlaceOne(Waiting& waiting, std::uint64_t index);
  // Under the lock: whether the writer may hand over a file with text
  // bytes to write; and wakes it, waiting, once it may.
  bool MayHandOver(std::size_t text) const;
  void WakeWriter();
  // More finishing threads, once enough files have come; the writer's.
  void Spread();

  MessageFileDestination& destination_;
  const std::size_t most_threads_;
  const std::size_t largest_tail_;
  std::size_t largest_whole_ = 0;  // the writer's: 0 until more threads run
  std::uint64_t first_bytes_ = 0;  // the writer's: of the first kSpreadAfter files
  std::vector<Waiting> waiting_;   // a ring of kWaiting files

  std::mutex mutex_;
  std::condition_variable handed_over_;  // to the finishing threads: a file, or the end
  std::condition_variable taken_;        // to the writer: room, or a failure
  // Counts of files: handed over, taken by a thread, placed (the ring
  // holds those from placed_ to handed_).
  std::uint64_t handed_ = 0;
  std::uint64_t claimed_ = 0;
  std::uint64_t placed_ = 0;
  std::size_t waiting_bytes_ = 0;            // of the texts handed over and not yet written
  std::uint64_t first_failed_ = UINT64_MAX;  // the first file known to fail: none after it is made
  std::size_t idle_ = 0;                     // threads waiting for a file
  bool placing_ = false;                     // a thread is placing files
  bool writer_waits_ = false;                // for room, or for the files before a failure
  std::size_t writer_wants_ = 0;             // the bytes of text it waits to hand over
  bool finishing_ = false;
  ThreadFailure failure_;  // kept and published by the thread placing
  std::uint64_t failed_at_ = 0;
  std::uint64_t bytes_written_ = 0;
  std::uint64_t bytes_dropped_ = 0;  // by the thread placing
  StageThreads threads_;             // finish (and make) the files handed over (Run)
};

}  // namespace velmora
