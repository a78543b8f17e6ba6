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
#include "scanner.h"
#include "velmora/options.h"
#include "write_behind.h"

namespace velmora {

// A writer asked for by an option is one more member here, made in the
// constructor: the only place that reads the options for the chain.
class WriterChain {
 public:
  // Builds the chain in place in front of last, which must outlive it:
  // the thread that formats the messages behind the scan where the
  // format's row says so (Finish waits for it); the empty line put in after
  // a header section that runs into its text where the row says so;
  // messages counted for the progress reports when options.progress is
  // set, what mail readers misread when options.count_misread asks and the
  // row counts it. row is null for a listing, which takes the messages as
  // the classic format writes them.
  WriterChain(MessageWriter& last, const ExportOptions& options, const FormatParts* row) : head_(&last) {
    // Without a thread from the system the scan formats the messages
    // itself. The header gap stays on the scan's thread: it looks at the
    // text where the scan puts it, and the two threads' shares come nearer.
    if (row != nullptr && row->formats_behind) {
      if (behind_.emplace(*head_, kFormatting).Start()) {
        head_ = &*behind_;
      } else {
        behind_.reset();
      }
    }
    if (row != nullptr && row->ends_header_sections) head_ = &gap_.emplace(*head_);
    if (options.count_misread && row != nullptr && row->counts_misreading) head_ = &misreading_.emplace(*head_);
    if (options.progress) head_ = &counting_.emplace(*head_);
  }
  WriterChain(const WriterChain&) = delete;
  WriterChain& operator=(const WriterChain&) = delete;

  // Waits until the thread that formats behind the scan, if there is one,
  // has written every message handed to it. Its failure ends the export as
  // a failed write, even where the scan ended otherwise, further on: the
  // messages are then those up to the one it failed at, as where the scan
  // writes them itself.
  void Finish(ScanOutcome* outcome) {
    if (!behind_) return;
    if (Status written = behind_->Drain(); !written.ok()) {
      outcome->kind = ScanOutcome::Kind::kWriteFailed;
      outcome->status = std::move(written);
    }
    if (outcome->kind == ScanOutcome::Kind::kWriteFailed) outcome->messages = behind_->messages_begun();
  }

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
  // Tiny messages hand over few bytes each: small batches, and many, as
  // for a listing.
  static constexpr WriteBehind::Batching kFormatting = WriteBehind::kForListing;

  std::optional<WriteBehind> behind_;
  std::optional<HeaderGap> gap_;
  std::optional<MisreadingCounter> misreading_;
  std::optional<MessageCounter> counting_;
  MessageWriter* head_;
};

}  // namespace velmora
