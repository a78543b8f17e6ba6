// Which messages of the classic format mail readers misread when they open
// the export as an mbox (docs/formats.md): the classic format quotes
// nothing and puts "From export" straight after each message.
#pragma once

#include <cstddef>
#include <cstdint>

#include "message_writer.h"

namespace velmora {

// Looks at one message's text as the classic format writes it, in pieces
// cut anywhere, for
// - a line matching >*"From ": readers take a "From " line for the start
//   of a message, and take one ">" off a quoted one;
// - no empty line at all: the header section then has no empty line after
//   it and runs on into the "From export" line of the next message, which
//   readers then take for part of it. The last message has none after it.
class ClassicMisreading {
 public:
  // Starts over for the next message.
  void Reset();
  void Feed(const char* data, std::size_t n);
  // Takes a whole header section, up to and including its empty line, as
  // the first bytes of the message, looked at already: whether a line of
  // it reads >*"From " is all that matters there.
  void TakeHeaderSection(bool from_line) {
    from_line_ = from_line;
    empty_line_ = true;
    at_ = At::kLineStart;
  }
  // Takes the rest of a body that was not fed, after an empty line that
  // was: whether a line of it reads >*"From " is all that matters there.
  void SkipBody(bool from_line) { from_line_ = from_line_ || from_line; }
  bool from_line() const { return from_line_; }
  // Final once the whole message was fed.
  bool no_empty_line() const { return !empty_line_; }
  // Whether readers misread the message, once it was fed whole; followed:
  // another message comes after it.
  bool misread(bool followed) const { return from_line_ || (followed && !empty_line_); }

 private:
  // Where the current line is: at its start, after a CR there, after
  // ">"s, after `matched_` bytes of "From " (behind any ">"s), or past
  // what matters.
  enum class At { kLineStart, kCr, kQuotes, kFrom, kRest };

  // Takes one byte at the start of a line; returns what follows it.
  void Step(char c);

  At at_ = At::kLineStart;
  std::size_t matched_ = 0;
  bool from_line_ = false;
  bool empty_line_ = false;
};

// Passes every message on to `inner` unchanged and counts those that
// ClassicMisreading finds misread: by cause, those with a "From " line, and
// those readers run together: one without an empty line once the next
// message begins, and that next one, which readers take for part of it.
// Serves the in-place path of a writer that offers one (Space, Commit),
// looking at the committed bytes.
class MisreadingCounter final : public ForwardingWriter {
 public:
  using ForwardingWriter::ForwardingWriter;

  Status BeginMessage(std::uint64_t mailbox_offset) override;
  Status Append(const char* data, std::size_t n) override;
  Status EndMessage(bool terminated) override;
  Status SkipBody(std::uint64_t size, bool from_line) override;
  char* Space(std::size_t* room) override;
  Status Commit(std::size_t n) override;

  // Each message counted once, whatever its causes; then by cause. Final
  // once the scan is over (the last message is followed by none).
  std::uint64_t misread() const { return misread_ + (last_.misread() ? 1 : 0); }
  std::uint64_t from_lines() const { return from_lines_ + (last_.from_line ? 1 : 0); }
  std::uint64_t run_together() const { return run_together_ + (last_.taken_in ? 1 : 0); }

 private:
  // What is known of the message before, which waits for the next to begin.
  struct Held {
    bool from_line = false;
    bool no_empty_line = false;  // it takes in the next message, if one comes
    bool taken_in = false;       // the message before it took it in
    bool misread() const { return from_line || taken_in; }
  };

  ClassicMisreading check_;
  char* space_ = nullptr;  // what the last Space() offered
  Held last_;
  std::uint64_t misread_ = 0;
  std::uint64_t from_lines_ = 0;
  std::uint64_t run_together_ = 0;
};

}  // namespace velmora
