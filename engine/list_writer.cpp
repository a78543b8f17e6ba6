#include "list_writer.h"

#include <utility>

namespace velmora {

void ListWriter::NoteInnerStart(bool at_line_start) {
  next_inside_previous_ = true;
  next_at_line_start_ = at_line_start;
}

// The texts of info_ are refilled in place, so that a listing of a million
// messages does not allocate for each.
int ListWriter::BeginMessage(std::uint64_t mailbox_offset) {
  info_.offset = mailbox_offset;
  info_.size = 0;
  info_.inside_previous = std::exchange(next_inside_previous_, false);
  info_.at_line_start = std::exchange(next_at_line_start_, false);
  headers_.Reset();
  return 0;
}

int ListWriter::Append(const char* data, std::size_t n) {
  info_.size += n;
  headers_.Feed(data, n);
  return 0;
}

int ListWriter::EndMessage(bool terminated) {
  info_.terminated = terminated;
  info_.date.assign(FindHeaderField(headers_.text(), "Date", &unfolded_).value_or(""));
  info_.from.assign(FindHeaderField(headers_.text(), "From", &unfolded_).value_or(""));
  info_.subject.assign(FindHeaderField(headers_.text(), "Subject", &unfolded_).value_or(""));
  if (on_message_) on_message_(info_);
  return 0;
}

}  // namespace velmora
