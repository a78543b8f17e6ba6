// A header section that runs straight into its text, with no empty line
// after its last field: mail readers made for the Internet format drop
// such a message, or take its text for more header lines. The formats made
// for them (mboxrd, eml, maildir) get the empty line put in before the
// first line that is neither a header field nor a continuation of one
// (docs/formats.md); the classic format keeps the text as stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "message_writer.h"

namespace velmora {

// What the first bytes of a line of a header section make of it.
enum class HeaderLine {
  kUndecided,  // too few bytes yet
  // a field name (printable ASCII but ":"), blanks, ":" within the first 998 bytes
  kField,
  kContinuation,  // begins with a blank: the field before goes on
  kEmpty,         // "" or CR, ended by LF: the header section ends here
  kText,          // anything else: the text has begun
};

// Classifies the line whose first bytes are `start` (with its LF if it
// has one there). complete: no more bytes of it follow, so that nothing
// stays undecided (a lone CR counts as empty).
HeaderLine ClassifyHeaderLine(std::string_view start, bool complete);

// Whether a message's text, as stored, has a line that is text before the
// empty line that would end its header section; text may be its header
// section only (up to the empty line, or cut anywhere).
bool HeaderRunsIntoText(std::string_view text);

// Passes each message on, with the empty line put in where its header
// section runs straight into its text, ended as the line before it (CR LF
// or LF). While the header section is open it offers the room of the
// writer behind it, less the bytes of an empty line, and looks at what is
// committed there in place; none while it holds a line's first bytes back,
// which it does when they do not yet tell what the line is.
class HeaderGap final : public ForwardingWriter {
 public:
  using ForwardingWriter::ForwardingWriter;

  Status BeginMessage(std::uint64_t mailbox_offset) override;
  Status Append(const char* data, std::size_t n) override;
  Status EndMessage(bool terminated) override;
  char* Space(std::size_t* room) override;
  Status Commit(std::size_t n) override;

  // Messages that were given the empty line.
  std::uint64_t added() const { return added_; }

 private:
  // What follows the bytes of a piece that Follow lets pass as they are.
  enum class Next {
    kOpen,    // nothing: the piece ended inside the header section
    kClosed,  // nothing: the header section ended with an empty line
    kGap,     // the empty line, and then the rest of the piece
    kHold,    // the rest is the first bytes of a line, held back
  };
  struct Walk {
    std::size_t pass = 0;
    Next next = Next::kOpen;
  };
  // Follows the header section's lines through data[0, n), with no line
  // start held.
  Walk Follow(const char* data, std::size_t n);
  // Hands on the held first bytes of a line once its kind is known.
  Status Decide(HeaderLine kind);
  // The empty line, ended as the line before it.
  std::string_view Gap() const { return crlf_ ? std::string_view("\r\n", 2) : std::string_view("\n", 1); }

  bool open_ = false;      // in the header section
  bool in_line_ = false;   // in a field or continuation line, past its first bytes
  bool last_cr_ = false;   // the last byte handed on was CR
  bool crlf_ = true;       // the last line handed on ended with CR LF
  std::string held_;       // the first bytes of the current line, not yet classified
  char* space_ = nullptr;  // the room offered last
  std::uint64_t added_ = 0;
};

}  // namespace velmora
