// Progress reports, taken from the outside of the scan: the writer's calls
// tell how many messages were found, the reads how far the scan has come.
#pragma once

#include <string>

#include "message_writer.h"
#include "stream.h"
#include "velmora/progress.h"

namespace velmora {

// Passes each call on to the real writer, counting the messages for the
// progress reports.
class MessageCounter final : public ForwardingWriter {
 public:
  using ForwardingWriter::ForwardingWriter;
  Status BeginMessage(std::uint64_t mailbox_offset) override {
    ++messages_;
    return ForwardingWriter::BeginMessage(mailbox_offset);
  }

  std::uint64_t messages() const { return messages_; }

 private:
  std::uint64_t messages_ = 0;
};

// Reports after every kInterval bytes read, and once more from ReportLast().
// When a report asks to stop, the read answers with a stop and returns
// nothing, so the scan ends there.
class ProgressSource final : public Source {
 public:
  static constexpr std::uint64_t kInterval = std::uint64_t{4} << 20;

  // inner, counter and callback must outlive the source; path is the
  // mailbox's, which a stop names.
  ProgressSource(Source& inner, std::string path, std::uint64_t mailbox_size, const MessageCounter& counter,
                 const ProgressCallback& callback)
      : inner_(inner), path_(std::move(path)), counter_(counter), callback_(callback) {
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

  bool shrank() const override { return inner_.shrank(); }

  // The last report, once the scan is over, unless a report stopped it.
  void ReportLast() {
    if (!stopped_) static_cast<void>(Report());
  }

 private:
  ProgressReply Report() {
    progress_.messages = counter_.messages();
    return callback_(progress_);
  }

  Source& inner_;
  std::string path_;
  const MessageCounter& counter_;
  const ProgressCallback& callback_;
  Progress progress_;
  std::uint64_t next_report_ = kInterval;
  bool stopped_ = false;
};

}  // namespace velmora
