// What the scan hands to an output format: each message found, as a run of
// byte spans with the dot-stuffing already undone.
//
// The calls run on one thread at a time, in the scan's order; a writer that
// hands them to another thread (WriteBehind) says so.
#pragma once

#include <cstddef>
#include <cstdint>

#include "failure.h"
#include "velmora/listing.h"

namespace velmora {

// Every call is pure, so that a writer that stands in front of another
// cannot leave one out: it derives from ForwardingWriter, which passes
// each on, and the last writer of a chain from FinalWriter.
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
  virtual void NoteInnerStart(bool at_line_start) = 0;
  // Called just before BeginMessage when the message was found off the
  // block grid: in bytes outside every message, or behind a cut in the
  // message before (behind_cut, scanner.h).
  virtual void NoteOffGrid(bool behind_cut) = 0;
  // Called just before EndMessage(false) when the message was cut short:
  // reading it failed or was stopped, or the mailbox became shorter while
  // it was read. Its end is not the message's.
  virtual void NoteCutShort() = 0;
  // A stretch outside every message that holds data, handed on in mailbox
  // order with the messages: after the message before it has ended, before
  // the next begins. Only a listing looks at them.
  virtual void NoteStretch(const StretchInfo& stretch) = 0;

  // True when the writer needs of a message's body (the text after an empty
  // line) only its size and whether a line of it reads >*"From ", as a
  // listing does: the scan may then hand the body over as SkipBody calls
  // instead of its text, once it has handed over an empty line.
  virtual bool SummarizesBody() const = 0;
  // The next bytes of the body, not handed over: their size as Append
  // would have had them, and whether a line of the body up to their end
  // reads >*"From " (a line may begin in one call's bytes and match in the
  // next's).
  virtual Status SkipBody(std::uint64_t size, bool from_line) = 0;

  // A writer that gathers its output in a buffer may let the scan fill it
  // in place: Space() is its free room (nullptr when it has none), *room
  // bytes followed by kScratchSlack bytes that may be scribbled on, and
  // Commit(n) then does what Append of its first n bytes would.
  virtual char* Space(std::size_t* room) = 0;
  virtual Status Commit(std::size_t n) = 0;
};

// The last writer of a chain, where the messages become output: it takes
// no note it does not override, offers no room in place and wants every
// body as text unless it says.
class FinalWriter : public MessageWriter {
 public:
  void NoteInnerStart(bool /*at_line_start*/) override {}
  void NoteOffGrid(bool /*behind_cut*/) override {}
  void NoteCutShort() override {}
  void NoteStretch(const StretchInfo& /*stretch*/) override {}
  bool SummarizesBody() const override { return false; }
  Status SkipBody(std::uint64_t /*size*/, bool /*from_line*/) override { return {}; }
  char* Space(std::size_t* room) override {
    *room = 0;
    return nullptr;
  }
  Status Commit(std::size_t /*n*/) override { return {}; }
};

// A writer in front of another: passes every call on to it, so that one
// in front overrides only what it changes, and a call added later reaches
// everything behind it.
class ForwardingWriter : public MessageWriter {
 public:
  // inner must outlive this.
  explicit ForwardingWriter(MessageWriter& inner) : inner_(inner) {}

  Status BeginMessage(std::uint64_t mailbox_offset) override { return inner_.BeginMessage(mailbox_offset); }
  Status Append(const char* data, std::size_t n) override { return inner_.Append(data, n); }
  Status EndMessage(bool terminated) override { return inner_.EndMessage(terminated); }
  void NoteInnerStart(bool at_line_start) override { inner_.NoteInnerStart(at_line_start); }
  void NoteOffGrid(bool behind_cut) override { inner_.NoteOffGrid(behind_cut); }
  void NoteCutShort() override { inner_.NoteCutShort(); }
  void NoteStretch(const StretchInfo& stretch) override { inner_.NoteStretch(stretch); }
  bool SummarizesBody() const override { return inner_.SummarizesBody(); }
  Status SkipBody(std::uint64_t size, bool from_line) override { return inner_.SkipBody(size, from_line); }
  char* Space(std::size_t* room) override { return inner_.Space(room); }
  Status Commit(std::size_t n) override { return inner_.Commit(n); }

 protected:
  MessageWriter& inner() const { return inner_; }

 private:
  MessageWriter& inner_;
};

}  // namespace velmora
