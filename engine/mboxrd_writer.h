// The standard UNIX mailbox ("mboxrd") that mail readers open: each message
// behind "From SENDER DATE", lines ending in LF, every line that matches
// ">*From " given one more ">", and an empty line after each message.
#pragma once

#include <string>

#include "message_headers.h"
#include "message_writer.h"

namespace velmora {

class OutputBuffer;

// Rewrites one message's lines: CR LF becomes LF (a lone CR stays) and
// ">*From " lines are quoted. Lines may arrive cut anywhere.
class MboxrdLines {
 public:
  // out must outlive the lines.
  explicit MboxrdLines(OutputBuffer& out) : out_(out) {}
  Status Write(const char* data, std::size_t n);
  // Ends the message: whatever is held back goes out, then a line break if
  // the text did not end with one, then the empty line.
  Status Finish();

 private:
  Status Emit(const char* data, std::size_t n);
  Status EmitPrefix(bool quote);

  OutputBuffer& out_;
  bool line_start_ = true;   // the next byte begins a line
  std::size_t quotes_ = 0;   // ">" seen so far at the start of the current line
  std::size_t matched_ = 0;  // bytes of "From " matched after them
  bool held_cr_ = false;     // the last byte was a CR, not yet known to end a line
  bool ends_in_lf_ = true;
};

class MboxrdWriter final : public MessageWriter {
 public:
  // out must outlive the writer.
  explicit MboxrdWriter(OutputBuffer& out) : out_(out), lines_(out) {}

  Status BeginMessage(std::uint64_t mailbox_offset) override;
  Status Append(const char* data, std::size_t n) override;
  Status EndMessage(bool terminated) override;

 private:
  // Writes the separator from the collected headers, then the headers.
  Status StartOutput();

  OutputBuffer& out_;
  MboxrdLines lines_;
  HeaderCollector headers_;
  std::string separator_;  // kept from message to message, so as not to allocate
  bool started_ = false;
};

// The separator line, with its LF, for a message with these headers.
std::string MboxrdSeparator(std::string_view headers);

// The same written into *out, replacing what it held.
void WriteMboxrdSeparator(std::string_view headers, std::string* out);

}  // namespace velmora
