// One file per message spends most of its time in the system, making,
// writing and closing each file. WriteBehind hands the scan's calls to the
// writer of those files on a thread of its own, so that the scan reads and
// copies the next messages meanwhile. The writer gets every call in the
// scan's order; what it fails at first ends the export, and nothing handed
// over after that reaches it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "behind_thread.h"
#include "buffer_pool.h"
#include "failure.h"
#include "message_writer.h"

namespace velmora {

// It stands in front of a writer but is no ForwardingWriter: each call must
// be queued, as a record of Call replayed through kReplay, and a call it
// did not queue would run on the wrong thread.
class WriteBehind final : public MessageWriter {
 public:
  // The calls gather in `count` batches of `size` bytes each; the scan
  // waits while all of them are still waiting for the writer. Files take
  // large batches, handed over seldom. A listing hands over a million tiny
  // messages, whose bytes cost the scan most when it writes a batch again
  // while the writer's processor still holds it in its own cache: small
  // batches, and more of them than that cache holds.
  struct Batching {
    std::size_t size;
    std::size_t count;
  };
  static constexpr Batching kForFiles{256 * 1024, 4};
  static constexpr Batching kForListing{32 * 1024, 64};

  // inner must outlive this. Start() begins the writer's thread.
  explicit WriteBehind(MessageWriter& inner, Batching batching = kForFiles);
  ~WriteBehind() override;
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // False when the system gives no thread: the caller then writes through
  // the inner writer itself.
  bool Start();
  // Hands over what is gathered and waits until the writer has had every
  // call or has failed. Returns its failure, or OK.
  Status Drain();

  // Each returns the writer's failure once it has failed, else OK: the
  // calls are carried out later, in order.
  Status BeginMessage(std::uint64_t mailbox_offset) override;
  Status Append(const char* data, std::size_t n) override;
  Status EndMessage(bool terminated) override;
  void NoteInnerStart(bool at_line_start) override;
  void NoteOffGrid(bool behind_cut) override;
  void NoteCutShort() override;
  void NoteStretch(const StretchInfo& stretch) override;
  // The writer's own answer, which never changes.
  bool SummarizesBody() const override { return summarizes_body_; }
  Status SkipBody(std::uint64_t size, bool from_line) override;
  char* Space(std::size_t* room) override;
  Status Commit(std::size_t n) override;

  // The messages the writer began, the one it failed at among them; valid
  // after Drain().
  std::uint64_t messages_begun() const { return writing_.messages_begun; }

 private:
  enum class Call : std::uint8_t {
    kBegin,
    kBeginFar,
    kData,
    kEnd,
    kInnerStart,
    kOffGrid,
    kCutShort,
    kStretch,
    kSkipBody,
    // A kOffGrid record followed by kBegin, and a kSkipBody followed by
    // kEnd, made one record each: a listing's tiny messages take five
    // records without them. kSkipBodyEnd has kEnd's flag as its second.
    kOffGridBegin,
    kSkipBodyEnd,
    kCount
  };
  // Each call in a batch is kRecordSize bytes: the call, its flag (kEnd:
  // terminated; kInnerStart: at_line_start; kOffGrid: behind_cut; kSkipBody:
  // from_line) and a 48-bit value (kData: the size of the data after it;
  // kBegin: the offset; kSkipBody: the size), so that a tiny message
  // takes few bytes to hand over. kBeginFar has the offset in the eight
  // bytes after it, for offsets of 2^48 and more.
  struct Record {
    Call call;
    bool flag;
    std::uint64_t value;
    bool second_flag = false;
  };
  static constexpr std::size_t kRecordSize = 8;
  static constexpr std::uint64_t kValueLimit = std::uint64_t{1} << 48;
  // Replays one record on the writer's thread, with the bytes after it;
  // *taken: how many of them were the record's.
  using Replayer = Status (*)(WriteBehind& self, const Record& record, const char* after, std::size_t* taken);
  static const Replayer kReplay[];
  struct Batch {
    char* data;
    std::size_t used = 0;
  };

  // Puts a record, with the extra_size bytes at extra after it.
  void Put(Call call, bool flag = false, std::uint64_t value = 0, const void* extra = nullptr,
           std::size_t extra_size = 0);
  static void PutRecord(const Record& record, char* at);
  [[gnu::cold, gnu::noinline]] void SkipLongBody(std::uint64_t size, bool from_line);
  static Record RecordAt(const char* at);
  // The batch being filled, with room for a record and `room` bytes after it
  // (a fresh one once it has less); nullptr once the writer has failed.
  // Asked several times for each message: the batch at hand takes no call.
  Batch* Room(std::size_t room) {
    if (scanning_.filling != nullptr && batch_size_ - scanning_.filling->used >= kRecordSize + room &&
        !failure_.published()) {
      return scanning_.filling;
    }
    return NextBatch(room);
  }
  Batch* NextBatch(std::size_t room);
  void HandOver();
  // The writer's failure, or OK: asked at every call, and OK but once.
  Status Failed() const { return failure_.published() ? PublishedFailure() : Status(); }
  [[gnu::cold, gnu::noinline]] Status PublishedFailure() const;
  void Run();
  // The writer's thread: replays a batch's calls. Returns false on failure.
  bool Replay(const Batch& batch);

  // Set once made; read by both threads.
  MessageWriter& inner_;
  const bool summarizes_body_;
  PooledBuffer memory_;
  const std::size_t batch_size_;
  const std::size_t wake_at_;  // the batches waiting that wake the writer
  std::vector<Batch> batches_;

  // Rewrites the batch's last record, when it is `mergeable` and of call
  // `from`, into `to` (keeping its flag; with `value` where `to` takes the
  // next call's, and second_flag). Returns false (nothing done) else.
  bool MergeLast(Call from, Call to, std::uint64_t value, bool second_flag);
  // Marks the record just put, if any, as one the next call may merge with.
  void MarkMergeable() {
    if (scanning_.filling != nullptr && scanning_.filling->used >= kRecordSize) {
      scanning_.mergeable = scanning_.filling->data + scanning_.filling->used - kRecordSize;
    }
  }

  // The scan's thread alone.
  struct Scanning {
    Batch* filling = nullptr;  // null until it takes one
    // The last record put in `filling`, when it is a kOffGrid or kSkipBody
    // that the next call may merge with (null once another comes after).
    char* mergeable = nullptr;
  };
  Scanning scanning_;

  // Both threads, under mutex_.
  struct Handing {
    std::deque<Batch*> waiting;  // for the writer, in order
    std::deque<Batch*> free;
    std::deque<StretchInfo> stretches;  // for the kStretch calls, in order (rare)
    bool finishing = false;
  };
  std::mutex mutex_;
  std::condition_variable handed_over_;  // to the writer: a batch, or the end
  std::condition_variable returned_;     // to the scan: a free batch, or a failure
  Handing handing_;
  ThreadFailure failure_;  // the writer's; published once it has stopped

  // The writer's thread alone (read by the scan after Drain), on a cache
  // line of its own: the scan reads the failure beside it at every call.
  struct Writing {
    std::uint64_t messages_begun = 0;
  };
  alignas(64) Writing writing_;
  StageThreads writer_thread_{1};  // replays the calls into inner_ (Run, Replay)
};

}  // namespace velmora
