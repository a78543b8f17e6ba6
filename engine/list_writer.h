// The writer behind a listing: writes nothing, describes each message.
#pragma once

#include <functional>
#include <string>

#include "classic_misreading.h"
#include "message_headers.h"
#include "message_writer.h"
#include "velmora/export.h"

namespace velmora {

class ListWriter final : public MessageWriter {
 public:
  // on_message must outlive the writer.
  explicit ListWriter(const std::function<void(const MessageInfo&)>& on_message) : on_message_(on_message) {}

  Status BeginMessage(std::uint64_t mailbox_offset) override;
  Status Append(const char* data, std::size_t n) override;
  Status EndMessage(bool terminated) override;
  void NoteInnerStart(bool at_line_start) override;
  // Hands on the last message. A message is handed on once the next one
  // begins, or here, since what mail readers misread of it in the classic
  // format depends on whether one follows.
  void Finish();
  void NoteOffGrid() override { next_off_grid_ = true; }

 private:
  void HandOn(bool followed);

  const std::function<void(const MessageInfo&)>& on_message_;
  MessageInfo info_;
  bool ended_ = false;  // info_ is a message not yet handed on
  // What is known of the next message before it begins.
  bool next_inside_previous_ = false;
  bool next_at_line_start_ = false;
  bool next_off_grid_ = false;
  HeaderCollector headers_;
  ClassicMisreading misreading_;
  std::string unfolded_[3];
};

}  // namespace velmora
