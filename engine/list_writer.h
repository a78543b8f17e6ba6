// The writer behind a listing: writes nothing, describes each message.
#pragma once

#include <functional>
#include <string>

#include "message_headers.h"
#include "message_writer.h"
#include "velmora/export.h"

namespace velmora {

class ListWriter final : public MessageWriter {
 public:
  // on_message must outlive the writer.
  explicit ListWriter(const std::function<void(const MessageInfo&)>& on_message) : on_message_(on_message) {}

  int BeginMessage(std::uint64_t mailbox_offset) override;
  int Append(const char* data, std::size_t n) override;
  int EndMessage(bool terminated) override;
  void NoteInnerStart(bool at_line_start) override;

 private:
  const std::function<void(const MessageInfo&)>& on_message_;
  MessageInfo info_;
  // What is known of the next message before it begins.
  bool next_inside_previous_ = false;
  bool next_at_line_start_ = false;
  HeaderCollector headers_;
  std::string unfolded_[3];
};

}  // namespace velmora
