// Progress reports, taken from the outside of the scan: the reads tell how
// far it has come, the writer calls how many messages it has found.
#pragma once

#include "message_writer.h"
#include "stream.h"
#include "velmora/export.h"

namespace velmora {

// Counts the messages on their way to the real writer.
class CountingWriter final : public MessageWriter {
 public:
  // inner must outlive the counter.
  explicit CountingWriter(MessageWriter& inner) : inner_(inner) {}
  int BeginMessage(std::uint64_t mailbox_offset) override {
    ++messages_;
    return inner_.BeginMessage(mailbox_offset);
  }
  int Append(const char* data, std::size_t n) override { return inner_.Append(data, n); }
  int EndMessage(bool terminated) override { return inner_.EndMessage(terminated); }
  void NoteInnerStart(bool at_line_start) override { inner_.NoteInnerStart(at_line_start); }
  char* Space(std::size_t* room) override { return inner_.Space(room); }
  int Commit(std::size_t n) override { return inner_.Commit(n); }
  std::uint64_t messages() const { return messages_; }

 private:
  MessageWriter& inner_;
  std::uint64_t messages_ = 0;
};

// Reports after every kInterval bytes read, and once more from Finish().
// When a report asks to stop, the read fails with kStopRequested and
// returns nothing, so the scan ends there.
class ProgressSource final : public Source {
 public:
  static constexpr std::uint64_t kInterval = std::uint64_t{4} << 20;
  static constexpr int kStopRequested = -1;

  // inner, counter and callback must outlive the source.
  ProgressSource(Source& inner, std::uint64_t mailbox_size, const CountingWriter& counter,
                 const ProgressCallback& callback)
      : inner_(inner), counter_(counter), callback_(callback) {
    progress_.mailbox_size = mailbox_size;
  }

  int ReadAt(std::uint64_t offset, char* buffer, std::size_t n, std::size_t* got) override {
    const int error = inner_.ReadAt(offset, buffer, n, got);
    if (offset + *got > progress_.bytes_scanned) progress_.bytes_scanned = offset + *got;
    if (progress_.bytes_scanned >= next_report_) {
      next_report_ = progress_.bytes_scanned + kInterval;
      if (Report() == ProgressReply::kStop) {
        stopped_ = true;
        *got = 0;
        return kStopRequested;
      }
    }
    return error;
  }

  void Finish() { static_cast<void>(Report()); }
  bool stopped() const { return stopped_; }

 private:
  ProgressReply Report() {
    progress_.messages = counter_.messages();
    return callback_(progress_);
  }

  Source& inner_;
  const CountingWriter& counter_;
  const ProgressCallback& callback_;
  Progress progress_;
  std::uint64_t next_report_ = kInterval;
  bool stopped_ = false;
};

}  // namespace velmora
