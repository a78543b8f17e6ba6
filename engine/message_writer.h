// What the scan hands to an output format: each message found, as a run of
// byte spans with the dot-stuffing already undone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "failure.h"
#include "velmora/listing.h"

namespace velmora {

class MessageWriter {
 public:
  virtual ~MessageWriter() = default;
  // Each call returns OK or the failure that ends the scan.
  // A message begins at a block boundary of the mailbox (or off the grid).
  virtual Status BeginMessage(std::uint64_t mailbox_offset) = 0;
  // The next bytes of the message: its lines with their own endings, one
  // leading dot removed from each line that had one.
  virtual Status Append(const char* data, std::size_t n) = 0;
  // The message is complete: its end line was found (terminated) or the
  // mailbox ended first, or reading it failed or was stopped (!terminated).
  virtual Status EndMessage(bool terminated) = 0;

  // Called just before BeginMessage when the message starts inside the one
  // before it, which was still being copied; at_line_start tells that a
  // line of that one starts there too.
  virtual void NoteInnerStart(bool /*at_line_start*/) {}
  // Called just before BeginMessage when the message was found off the
  // block grid, in bytes outside every message.
  virtual void NoteOffGrid() {}
  // A stretch outside every message that holds data, handed on in mailbox
  // order with the messages: after the message before it has ended, before
  // the next begins. Only a listing looks at them.
  virtual void NoteStretch(const StretchInfo& /*stretch*/) {}

  // A writer that gathers its output in a buffer may let the scan fill it
  // in place: Space() is its free room (nullptr when it has none), *room
  // bytes followed by kScratchSlack bytes that may be scribbled on, and
  // Commit(n) then does what Append of its first n bytes would.
  virtual char* Space(std::size_t* room) {
    *room = 0;
    return nullptr;
  }
  virtual Status Commit(std::size_t /*n*/) { return {}; }
};

}  // namespace velmora
