// What the export learns from the outside of the scan: the writer's calls
// tell how many messages were found and whether one is still open, the
// reads how far the scan has come (for the progress reports).
#pragma once

#include <string>

#include "message_writer.h"
#include "stream.h"
#include "velmora/export.h"

namespace velmora {

// Passes each call on to the real writer, counting the messages and
// knowing whether one is open, so that one cut short by a failed read or a
// stop can still be ended: every format then writes out what was read of
// it (a message file its buffer, mboxrd what it holds back).
class MessageTracker final : public MessageWriter {
 public:
  // inner must outlive the tracker.
  explicit MessageTracker(MessageWriter& inner) : inner_(inner) {}
  Status BeginMessage(std::uint64_t mailbox_offset) override {
    ++messages_;
    open_ = true;
    return inner_.BeginMessage(mailbox_offset);
  }
  Status Append(const char* data, std::size_t n) override { return inner_.Append(data, n); }
  Status EndMessage(bool terminated) override {
    open_ = false;
    return inner_.EndMessage(terminated);
  }
  void NoteInnerStart(bool at_line_start) override { inner_.NoteInnerStart(at_line_start); }
  void NoteOffGrid() override { inner_.NoteOffGrid(); }
  char* Space(std::size_t* room) override { return inner_.Space(room); }
  Status Commit(std::size_t n) override { return inner_.Commit(n); }

  // Ends the open message, if any, as one without its end line.
  Status EndCutShort() { return open_ ? EndMessage(false) : Status(); }
  std::uint64_t messages() const { return messages_; }
  // Whether a message has begun and not ended.
  bool open() const { return open_; }

 private:
  MessageWriter& inner_;
  std::uint64_t messages_ = 0;
  bool open_ = false;
};

// Reports after every kInterval bytes read, and once more from Finish().
// When a report asks to stop, the read answers with a stop and returns
// nothing, so the scan ends there.
class ProgressSource final : public Source {
 public:
  static constexpr std::uint64_t kInterval = std::uint64_t{4} << 20;

  // inner, tracker and callback must outlive the source; path is the
  // mailbox's, which a stop names.
  ProgressSource(Source& inner, std::string path, std::uint64_t mailbox_size, const MessageTracker& tracker,
                 const ProgressCallback& callback)
      : inner_(inner), path_(std::move(path)), tracker_(tracker), callback_(callback) {
    progress_.mailbox_size = mailbox_size;
  }

  Status ReadAt(std::uint64_t offset, char* buffer, std::size_t n, std::size_t* got) override {
    Status status = inner_.ReadAt(offset, buffer, n, got);
    if (offset + *got > progress_.bytes_scanned) progress_.bytes_scanned = offset + *got;
    if (progress_.bytes_scanned >= next_report_) {
      next_report_ = progress_.bytes_scanned + kInterval;
      if (Report() == ProgressReply::kStop) {
        stopped_ = true;
        *got = 0;
        return Status::Stopped(path_);
      }
    }
    return status;
  }

  // The last report, unless a report stopped the scan.
  void Finish() {
    if (!stopped_) static_cast<void>(Report());
  }

 private:
  ProgressReply Report() {
    progress_.messages = tracker_.messages();
    return callback_(progress_);
  }

  Source& inner_;
  std::string path_;
  const MessageTracker& tracker_;
  const ProgressCallback& callback_;
  Progress progress_;
  std::uint64_t next_report_ = kInterval;
  bool stopped_ = false;
};

}  // namespace velmora
