// The writer behind a listing: writes nothing, describes each message.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "classic_misreading.h"
#include "message_headers.h"
#include "message_writer.h"
#include "velmora/listing.h"

namespace velmora {

class ListWriter final : public FinalWriter {
 public:
  // on_message and on_stretch (which may be empty) must outlive the writer.
  ListWriter(const std::function<void(const MessageInfo&)>& on_message,
             const std::function<void(const StretchInfo&)>& on_stretch)
      : on_message_(on_message), on_stretch_(on_stretch) {}

  // Handed to on_stretch in mailbox order with the messages: it waits
  // while the message before it is held back.
  void NoteStretch(const StretchInfo& stretch) override { waiting_.push_back(stretch); }

  Status BeginMessage(std::uint64_t mailbox_offset) override;
  Status Append(const char* data, std::size_t n) override;
  Status EndMessage(bool terminated) override;
  // A body's text is not needed: the headers are complete before it, and
  // what mail readers misread of it is only whether it has a From line.
  bool SummarizesBody() const override { return true; }
  Status SkipBody(std::uint64_t size, bool from_line) override;
  void NoteInnerStart(bool at_line_start) override;
  // Hands on the last message. A message is handed on once the next one
  // begins, or here, since what mail readers misread of it in the classic
  // format depends on whether one follows.
  void HandOnLast();
  // A message behind a cut marks the one it was found in, listed before it.
  void NoteOffGrid(bool behind_cut) override {
    next_off_grid_ = true;
    if (behind_cut && ended_) info_.cut = true;
  }

 private:
  class SectionReader;

  void HandOn(bool followed);
  // Fills in what the headers tell of the message.
  void Describe(std::string_view headers);
  void Describe(const std::optional<std::string_view>* values, bool header_into_text);
  // Describes the message from a header section whole in data[0, n), where
  // it lies, and feeds the section to misreading_; returns where the
  // section ends, after its empty line, or 0 (nothing described, nothing
  // fed) when it is not whole there.
  std::size_t DescribeInPlace(const char* data, std::size_t n);

  // Hands on the waiting stretches that lie before offset (rarely any).
  [[gnu::cold, gnu::noinline]] void HandOnStretchesBefore(std::uint64_t offset);

  const std::function<void(const MessageInfo&)>& on_message_;
  MessageInfo info_;
  bool ended_ = false;  // info_ is a message not yet handed on
  // What is known of the next message before it begins.
  bool next_inside_previous_ = false;
  bool next_at_line_start_ = false;
  bool next_off_grid_ = false;
  bool next_taken_in_ = false;  // the message handed on last takes the next one in
  HeaderCollector headers_;
  bool described_ = false;  // info_ has what its headers tell
  ClassicMisreading misreading_;
  std::string unfolded_[3];
  const std::function<void(const StretchInfo&)>& on_stretch_;
  std::vector<StretchInfo> waiting_;  // at most the two between two messages
};

}  // namespace velmora
