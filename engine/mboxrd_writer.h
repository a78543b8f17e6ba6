// The standard UNIX mailbox ("mboxrd") that mail readers open: each message
// behind "From SENDER DATE", lines ending in LF, every line that matches
// ">*From " given one more ">", and an empty line after each message.
#pragma once

#include <string>

#include "format_output.h"
#include "lf_lines.h"
#include "message_headers.h"
#include "message_writer.h"

namespace velmora {

class OutputBuffer;

class MboxrdWriter final : public FinalWriter {
 public:
  // out must outlive the writer.
  explicit MboxrdWriter(OutputBuffer& out) : out_(out), lines_(out, LfLines::Quoting::kMboxrd) {}

  Status BeginMessage(std::uint64_t mailbox_offset) override;
  Status Append(const char* data, std::size_t n) override;
  Status EndMessage(bool terminated) override;

 private:
  // Writes the separator from the collected headers, then the headers.
  Status StartOutput();

  OutputBuffer& out_;
  LfLines lines_;
  HeaderCollector headers_;
  std::string separator_;  // kept from message to message, so as not to allocate
  bool started_ = false;
};

// The separator line, with its LF, for a message with these headers.
std::string MboxrdSeparator(std::string_view headers);

// The same written into *out, replacing what it held.
void WriteMboxrdSeparator(std::string_view headers, std::string* out);

// The mboxrd format's output: run's output file, written by an MboxrdWriter.
std::unique_ptr<FormatOutput> MakeMboxrdOutput(const ExportRun& run);

}  // namespace velmora
