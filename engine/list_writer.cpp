#include "list_writer.h"

#include <utility>

namespace velmora {

void ListWriter::NoteInnerStart(bool at_line_start) {
  next_.inside_previous = true;
  next_.at_line_start = at_line_start;
}

int ListWriter::BeginMessage(std::uint64_t mailbox_offset) {
  info_ = std::exchange(next_, MessageInfo{});
  info_.offset = mailbox_offset;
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
  info_.date = HeaderField(headers_.text(), "Date").value_or("");
  info_.from = HeaderField(headers_.text(), "From").value_or("");
  info_.subject = HeaderField(headers_.text(), "Subject").value_or("");
  if (on_message_) on_message_(info_);
  return 0;
}

}  // namespace velmora
