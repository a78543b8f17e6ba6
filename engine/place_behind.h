// Moving a Maildir message from tmp/ into cur/ is a system call as costly
// as making the file. PlaceBehind hands each written file's Place to a
// thread of its own, in the order of the messages, while the files after
// it are made and written. Once a Place fails, no file is placed after it:
// those handed over, and any handed over later, are abandoned.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "failure.h"
#include "message_files.h"

namespace velmora {

class PlaceBehind final : public MessageFileDestination {
 public:
  // Files written and waiting to be placed; the writer waits beyond this.
  static constexpr std::size_t kWaiting = 1024;

  // inner must outlive this, and take Create and Abandon on one thread
  // while Place is called on another. Start() begins the placing thread.
  explicit PlaceBehind(MessageFileDestination& inner);
  ~PlaceBehind() override;
  PlaceBehind(const PlaceBehind&) = delete;
  PlaceBehind& operator=(const PlaceBehind&) = delete;

  // False when the system gives no thread: the caller then uses the inner
  // destination itself.
  bool Start();
  // Waits until every file handed over is placed, or abandoned after a
  // failure. Returns the first failure to place one, or OK.
  Status Finish();
  // Which of the files handed over failed to be placed, counting from 1;
  // 0 when none did. Valid after Finish().
  std::uint64_t failed_at() const { return failed_at_; }

  // The inner destination's, or the placing's failure once it has failed.
  Status Create(std::unique_ptr<platform::File>* file, std::string* path, std::string* name) override;
  // Hands the file over, to be placed after those before it; returns the
  // placing's failure (and abandons the file) once it has failed.
  Status Place(const std::string& path) override;
  void Abandon(const std::string& path) override;

 private:
  Status Failed() const;
  void Run();
  // The placing thread: places the n files from first on, *done of them
  // dealt with. Returns false on failure, with failure_ and failed_at_ set;
  // the failed file is dealt with by its Place.
  bool PlaceFrom(std::size_t first, std::size_t n, std::size_t* done);
  // Under the lock, after a failure: abandons every file still waiting.
  void AbandonWaiting();

  MessageFileDestination& inner_;
  std::vector<std::string> waiting_;  // a ring of kWaiting paths

  std::mutex mutex_;
  std::condition_variable handed_over_;  // to the placing thread: a file, or the end
  std::condition_variable taken_;        // to the writer: room, or a failure
  std::size_t first_ = 0;                // the oldest file waiting in the ring
  std::size_t count_ = 0;                // files waiting, those being placed among them
  bool finishing_ = false;
  std::atomic<bool> failed_{false};  // failure_ is set before it
  Failure failure_;
  std::uint64_t placed_ = 0;  // the placing thread's count
  std::uint64_t failed_at_ = 0;
  std::thread thread_;
};

}  // namespace velmora
