// A listing's descriptions of a mailbox, from the scan as a listing runs
// it (each body summarized once an empty line is handed over) or with
// every body handed over as text: the two must agree in every field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "list_writer.h"
#include "memory_stream.h"
#include "message_writer.h"
#include "scanner.h"
#include "velmora/listing.h"

namespace velmora::testing {

// In front of a listing's writer: asks for every body as text.
class WholeBodies final : public ForwardingWriter {
 public:
  using ForwardingWriter::ForwardingWriter;
  bool SummarizesBody() const override { return false; }
};

// The summaries of bodies, and those that tell of a From line.
struct SkipCounts {
  std::size_t skips = 0;
  std::size_t from_lines = 0;
};

// Counts the summaries on their way.
class SkipCounter final : public ForwardingWriter {
 public:
  SkipCounter(MessageWriter& inner, SkipCounts* counts) : ForwardingWriter(inner), counts_(counts) {}
  Status SkipBody(std::uint64_t size, bool from_line) override {
    ++counts_->skips;
    if (from_line) ++counts_->from_lines;
    return ForwardingWriter::SkipBody(size, from_line);
  }

 private:
  SkipCounts* counts_;
};

// The listing of mailbox, off-grid messages included, read through a
// window of the given size; *counts, when given, adds up the summaries;
// hidden: what the scan does with a start behind a cut.
inline std::vector<MessageInfo> Listed(std::string_view mailbox, bool summarized, std::size_t window,
                                       SkipCounts* counts = nullptr, HiddenStarts hidden = HiddenStarts::kNotLooked) {
  std::vector<MessageInfo> listed;
  const std::function<void(const MessageInfo&)> on_message = [&listed](const MessageInfo& m) { listed.push_back(m); };
  const std::function<void(const StretchInfo&)> on_stretch;
  ListWriter writer(on_message, on_stretch);
  WholeBodies whole(writer);
  SkipCounts ignored;
  SkipCounter counter(writer, counts != nullptr ? counts : &ignored);
  MemorySource source(mailbox);
  OutsideScan outside;
  outside.export_off_grid = true;
  outside.hidden = hidden;
  MessageWriter& head = !summarized ? static_cast<MessageWriter&>(whole) : counter;
  ScanMailbox(source, head, InnerStarts::kExportAll, outside, window);
  writer.HandOnLast();
  return listed;
}

inline bool SameInfo(const MessageInfo& a, const MessageInfo& b) {
  return a.offset == b.offset && a.size == b.size && a.terminated == b.terminated &&
         a.inside_previous == b.inside_previous && a.at_line_start == b.at_line_start && a.from_line == b.from_line &&
         a.no_empty_line == b.no_empty_line && a.off_grid == b.off_grid && a.date == b.date && a.from == b.from &&
         a.subject == b.subject;
}

}  // namespace velmora::testing
