// The writers that stand in front of a format's own, each there only when
// the options ask for it. One place decides which and in what order.
#pragma once

#include <cstdint>
#include <optional>

#include "classic_misreading.h"
#include "format_parts.h"
#include "header_gap.h"
#include "message_writer.h"
#include "progress_tracking.h"
#include "velmora/options.h"

namespace velmora {

// A writer asked for by an option is one more member here, made in the
// constructor: the only place that reads the options for the chain.
class WriterChain {
 public:
  // Builds the chain in place in front of last, which must outlive it:
  // the empty line put in after a header section that runs into its text
  // where the format's row says so; messages counted for the progress
  // reports when options.progress is set, what mail readers misread when
  // options.count_misread asks and the row counts it. row is null for a
  // listing, which takes the messages as the classic format writes them.
  WriterChain(MessageWriter& last, const ExportOptions& options, const FormatParts* row) : head_(&last) {
    if (row != nullptr && row->ends_header_sections) head_ = &gap_.emplace(*head_);
    if (options.count_misread && row != nullptr && row->counts_misreading) head_ = &misreading_.emplace(*head_);
    if (options.progress) head_ = &counting_.emplace(*head_);
  }
  WriterChain(const WriterChain&) = delete;
  WriterChain& operator=(const WriterChain&) = delete;

  // Where the scan's calls go.
  MessageWriter& head() const { return *head_; }
  // The message counter for the progress reports, or null when none was asked.
  const MessageCounter* counter() const { return counting_ ? &*counting_ : nullptr; }
  // The messages mail readers misread, or 0 when they were not counted.
  std::uint64_t misread() const { return misreading_ ? misreading_->misread() : 0; }
  std::uint64_t misread_from_lines() const { return misreading_ ? misreading_->from_lines() : 0; }
  std::uint64_t misread_run_together() const { return misreading_ ? misreading_->run_together() : 0; }
  // The messages given the empty line after their header section.
  std::uint64_t empty_lines_added() const { return gap_ ? gap_->added() : 0; }

 private:
  std::optional<HeaderGap> gap_;
  std::optional<MisreadingCounter> misreading_;
  std::optional<MessageCounter> counting_;
  MessageWriter* head_;
};

}  // namespace velmora
