#include "write_behind.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "text_scan.h"

namespace velmora {
namespace {

// Space() offers no less than this, so that the scan copies in place
// instead of through its own buffer; a batch with less left is handed over.
constexpr std::size_t kLeastSpace = 4 * 1024;

}  // namespace

// Each batch has kScratchSlack bytes past its end, for a scan filling the
// last of its space in place.
WriteBehind::WriteBehind(MessageWriter& inner, Batching batching)
    : inner_(inner),
      summarizes_body_(inner.SummarizesBody()),
      memory_(batching.count * (batching.size + kScratchSlack)),
      batch_size_(batching.size),
      wake_at_(batching.count / 8 > 1 ? batching.count / 8 : 1),
      batches_(batching.count) {
  for (std::size_t i = 0; i < batching.count; ++i) {
    batches_[i].data = memory_.data() + i * (batch_size_ + kScratchSlack);
    handing_.free.push_back(&batches_[i]);
  }
}

WriteBehind::~WriteBehind() { static_cast<void>(Drain()); }

bool WriteBehind::Start() {
  return writer_thread_.Start([this] { Run(); });
}

Status WriteBehind::Drain() {
  if (writer_thread_.count() != 0) HandOver();
  writer_thread_.End(mutex_, &handing_.finishing, handed_over_);
  return Failed();
}

Status WriteBehind::PublishedFailure() const { return failure_.Get(); }

Status WriteBehind::BeginMessage(std::uint64_t mailbox_offset) {
  if (mailbox_offset < kValueLimit) {
    if (!MergeLast(Call::kOffGrid, Call::kOffGridBegin, mailbox_offset, false)) {
      Put(Call::kBegin, false, mailbox_offset);
    }
  } else {
    Put(Call::kBeginFar, false, 0, &mailbox_offset, sizeof mailbox_offset);
  }
  return Failed();
}

Status WriteBehind::Append(const char* data, std::size_t n) {
  while (n > 0) {
    Batch* batch = Room(1);
    if (batch == nullptr) break;
    const std::size_t take = std::min(n, batch_size_ - batch->used - kRecordSize);
    scanning_.mergeable = nullptr;
    PutRecord({Call::kData, false, take}, batch->data + batch->used);
    std::memcpy(batch->data + batch->used + kRecordSize, data, take);
    batch->used += kRecordSize + take;
    data += take;
    n -= take;
  }
  return Failed();
}

Status WriteBehind::EndMessage(bool terminated) {
  if (!MergeLast(Call::kSkipBody, Call::kSkipBodyEnd, 0, terminated)) Put(Call::kEnd, terminated);
  return Failed();
}

// The flag kept is the merged record's own (kOffGrid's behind_cut,
// kSkipBody's from_line); so is kSkipBody's size.
bool WriteBehind::MergeLast(Call from, Call to, std::uint64_t value, bool second_flag) {
  char* const last = scanning_.mergeable;
  if (last == nullptr || last + kRecordSize != scanning_.filling->data + scanning_.filling->used) return false;
  const Record record = RecordAt(last);
  if (record.call != from) return false;
  PutRecord({to, record.flag, to == Call::kSkipBodyEnd ? record.value : value, second_flag}, last);
  scanning_.mergeable = nullptr;
  return true;
}

Status WriteBehind::SkipBody(std::uint64_t size, bool from_line) {
  if (size >= kValueLimit) [[unlikely]] {
    SkipLongBody(size, from_line);
  } else {
    Put(Call::kSkipBody, from_line, size);
    MarkMergeable();
  }
  return Failed();
}

// A size past the record's value is told in parts.
void WriteBehind::SkipLongBody(std::uint64_t size, bool from_line) {
  for (; size >= kValueLimit; size -= kValueLimit - 1) Put(Call::kSkipBody, from_line, kValueLimit - 1);
  Put(Call::kSkipBody, from_line, size);
}

void WriteBehind::NoteInnerStart(bool at_line_start) { Put(Call::kInnerStart, at_line_start); }

void WriteBehind::NoteOffGrid(bool behind_cut) {
  Put(Call::kOffGrid, behind_cut);
  MarkMergeable();
}

void WriteBehind::NoteCutShort() { Put(Call::kCutShort); }

void WriteBehind::NoteStretch(const StretchInfo& stretch) {
  if (Room(0) == nullptr) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    handing_.stretches.push_back(stretch);
  }
  Put(Call::kStretch);
}

char* WriteBehind::Space(std::size_t* room) {
  Batch* batch = Room(kLeastSpace);
  if (batch == nullptr) {
    *room = 0;
    return nullptr;
  }
  *room = batch_size_ - batch->used - kRecordSize;
  return batch->data + batch->used + kRecordSize;
}

Status WriteBehind::Commit(std::size_t n) {
  if (n > 0 && scanning_.filling != nullptr) {
    scanning_.mergeable = nullptr;
    PutRecord({Call::kData, false, n}, scanning_.filling->data + scanning_.filling->used);
    scanning_.filling->used += kRecordSize + n;
  }
  return Failed();
}

void WriteBehind::Put(Call call, bool flag, std::uint64_t value, const void* extra, std::size_t extra_size) {
  Batch* batch = Room(extra_size);
  if (batch == nullptr) return;
  scanning_.mergeable = nullptr;
  PutRecord({call, flag, value}, batch->data + batch->used);
  if (extra_size > 0) std::memcpy(batch->data + batch->used + kRecordSize, extra, extra_size);
  batch->used += kRecordSize + extra_size;
}

void WriteBehind::PutRecord(const Record& record, char* at) {
  const std::uint64_t word = static_cast<std::uint64_t>(record.call) | std::uint64_t{record.flag} << 8 |
                             std::uint64_t{record.second_flag} << 9 | record.value << 16;
  std::memcpy(at, &word, sizeof word);
}

WriteBehind::Record WriteBehind::RecordAt(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return {static_cast<Call>(word & 0xff), ((word >> 8) & 1) != 0, word >> 16, ((word >> 9) & 1) != 0};
}

WriteBehind::Batch* WriteBehind::NextBatch(std::size_t room) {
  if (failure_.published()) return nullptr;
  if (scanning_.filling != nullptr && batch_size_ - scanning_.filling->used >= kRecordSize + room)
    return scanning_.filling;
  HandOver();
  std::unique_lock<std::mutex> lock(mutex_);
  if (handing_.free.empty()) {
    // The writer may sleep on fewer than wake_at_ batches.
    handed_over_.notify_one();
    returned_.wait(lock, [this] { return !handing_.free.empty() || failure_.published(); });
  }
  if (failure_.published()) return nullptr;
  scanning_.mergeable = nullptr;
  scanning_.filling = handing_.free.front();
  handing_.free.pop_front();
  scanning_.filling->used = 0;
  return scanning_.filling;
}

// A writer that keeps up sleeps once it has done what was handed over;
// it is woken when wake_at_ batches wait for it (or the scan needs one
// back, or the end comes), not for each: waking it costs the scan more
// than a listing's batch of tiny messages takes to fill.
void WriteBehind::HandOver() {
  if (scanning_.filling == nullptr || scanning_.filling->used == 0) return;
  std::size_t waiting = 0;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    handing_.waiting.push_back(scanning_.filling);
    waiting = handing_.waiting.size();
  }
  scanning_.filling = nullptr;
  scanning_.mergeable = nullptr;
  if (waiting >= wake_at_) handed_over_.notify_one();
}

void WriteBehind::Run() {
  for (;;) {
    Batch* batch = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      handed_over_.wait(lock, [this] { return !handing_.waiting.empty() || handing_.finishing; });
      if (handing_.waiting.empty()) return;  // finishing, and all handed over is done
      batch = handing_.waiting.front();
      handing_.waiting.pop_front();
    }
    bool replayed = false;
    // No exception may end the thread (and the program): the writer's names
    // are allocated as it goes.
    try {
      replayed = Replay(*batch);
    } catch (const std::bad_alloc&) {
      failure_.Keep({ExportError::kOutOfMemory, "", {}});
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (replayed) {
        handing_.free.push_back(batch);
      } else {
        failure_.Publish();
      }
    }
    returned_.notify_one();
    if (!replayed) return;
  }
}

// The writer's side of each call, in the order of Call: the one list that
// the records are replayed through. Each takes the bytes after its record
// that belong to it and says how many they were.
const WriteBehind::Replayer WriteBehind::kReplay[] = {
    // kBegin
    [](WriteBehind& self, const Record& record, const char*, std::size_t*) {
      ++self.writing_.messages_begun;
      return self.inner_.BeginMessage(record.value);
    },
    // kBeginFar
    [](WriteBehind& self, const Record&, const char* after, std::size_t* taken) {
      std::uint64_t offset;
      std::memcpy(&offset, after, sizeof offset);
      *taken = sizeof offset;
      ++self.writing_.messages_begun;
      return self.inner_.BeginMessage(offset);
    },
    // kData
    [](WriteBehind& self, const Record& record, const char* after, std::size_t* taken) {
      *taken = record.value;
      return self.inner_.Append(after, record.value);
    },
    // kEnd
    [](WriteBehind& self, const Record& record, const char*, std::size_t*) {
      return self.inner_.EndMessage(record.flag);
    },
    // kInnerStart
    [](WriteBehind& self, const Record& record, const char*, std::size_t*) {
      self.inner_.NoteInnerStart(record.flag);
      return Status();
    },
    // kOffGrid
    [](WriteBehind& self, const Record& record, const char*, std::size_t*) {
      self.inner_.NoteOffGrid(record.flag);
      return Status();
    },
    // kCutShort
    [](WriteBehind& self, const Record&, const char*, std::size_t*) {
      self.inner_.NoteCutShort();
      return Status();
    },
    // kStretch: the stretch itself waits in handing_.stretches.
    [](WriteBehind& self, const Record&, const char*, std::size_t*) {
      std::unique_lock<std::mutex> lock(self.mutex_);
      const StretchInfo stretch = std::move(self.handing_.stretches.front());
      self.handing_.stretches.pop_front();
      lock.unlock();
      self.inner_.NoteStretch(stretch);
      return Status();
    },
    // kSkipBody
    [](WriteBehind& self, const Record& record, const char*, std::size_t*) {
      return self.inner_.SkipBody(record.value, record.flag);
    },
    // kOffGridBegin
    [](WriteBehind& self, const Record& record, const char*, std::size_t*) {
      self.inner_.NoteOffGrid(record.flag);
      ++self.writing_.messages_begun;
      return self.inner_.BeginMessage(record.value);
    },
    // kSkipBodyEnd
    [](WriteBehind& self, const Record& record, const char*, std::size_t*) {
      Status status = self.inner_.SkipBody(record.value, record.flag);
      if (!status.ok()) return status;
      return self.inner_.EndMessage(record.second_flag);
    },
};
bool WriteBehind::Replay(const Batch& batch) {
  static_assert(std::size(kReplay) == static_cast<std::size_t>(Call::kCount), "a replay for every call");
  // Read once: the next batch, which the scan is filling, may share the
  // cache line.
  const char* const data = batch.data;
  const std::size_t used = batch.used;
  for (std::size_t at = 0; at < used;) {
    const Record record = RecordAt(data + at);
    at += kRecordSize;
    std::size_t taken = 0;
    Status status = kReplay[static_cast<std::size_t>(record.call)](*this, record, data + at, &taken);
    at += taken;
    if (!status.ok()) {
      failure_.Keep(status.TakeFailure());
      return false;
    }
  }
  return true;
}

}  // namespace velmora
