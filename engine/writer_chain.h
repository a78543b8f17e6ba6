// The writers that stand in front of a format's own, each there only when
// the options ask for it. One place decides which and in what order.
#pragma once

#include <cstdint>
#include <optional>

#include "classic_misreading.h"
#include "message_writer.h"
#include "progress_tracking.h"

namespace velmora {

class WriterChain {
 public:
  struct Asked {
    bool progress = false;    // count the messages for progress reports
    bool misreading = false;  // count what mail readers misread
  };

  // Builds the chain in place in front of last, which must outlive it.
  WriterChain(MessageWriter& last, Asked asked) : head_(&last) {
    if (asked.misreading) head_ = &misreading_.emplace(*head_);
    if (asked.progress) head_ = &counting_.emplace(*head_);
  }
  WriterChain(const WriterChain&) = delete;
  WriterChain& operator=(const WriterChain&) = delete;

  // Where the scan's calls go.
  MessageWriter& head() const { return *head_; }
  // The message counter for the progress reports, or null when none was asked.
  const MessageCounter* counter() const { return counting_ ? &*counting_ : nullptr; }
  // The messages mail readers misread, or 0 when they were not counted.
  std::uint64_t misread() const { return misreading_ ? misreading_->misread() : 0; }

 private:
  std::optional<MisreadingCounter> misreading_;
  std::optional<MessageCounter> counting_;
  MessageWriter* head_;
};

}  // namespace velmora
