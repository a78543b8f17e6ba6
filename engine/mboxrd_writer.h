// The standard UNIX mailbox ("mboxrd") that mail readers open: each message
// behind "From SENDER DATE", lines ending in LF, every line that matches
// ">*From " given one more ">", and an empty line after each message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "format_output.h"
#include "lf_lines.h"
#include "mail_date.h"
#include "message_headers.h"
#include "message_writer.h"

namespace velmora {

class OutputBuffer;

// Makes the separator lines of one export's messages. Reading a message's
// date and writing it again is most of a separator's cost, and a mailbox's
// messages often repeat a few dates' texts (a storm of copies, a list's
// digest): the last few are kept, as read and as written, and so are the
// last few lines made.
class SeparatorLines {
 public:
  // The separator line, with its LF, for a message with these headers, as
  // MboxrdSeparator makes it; valid until the next call.
  std::string_view For(std::string_view headers);
  // The same for a message whose header section is whole in data[0, n),
  // found in one pass over its lines, with *end where the section ends
  // (HeaderCollector::WholeSectionEnd); nothing, *end 0, when it is not
  // whole there.
  std::string_view ForWholeSection(const char* data, std::size_t n, std::size_t* end);

 private:
  // The separator from the first Return-Path, Date and Received fields.
  std::string_view From(const std::optional<std::string_view>* fields);

  static constexpr std::size_t kKept = 4;
  // Dates longer than this are read each time.
  static constexpr std::size_t kLongestKept = 128;

  // ParseMailDate(text), from what is kept when the text is.
  std::optional<std::int64_t> Read(std::string_view text);
  // FormatAsctime(seconds), likewise.
  std::string_view Written(std::int64_t seconds);

  struct ReadDate {
    bool used = false;
    std::string text;
    std::optional<std::int64_t> seconds;
  };
  struct WrittenDate {
    bool used = false;
    std::int64_t seconds = 0;
    std::size_t size = 0;
    char text[kAsctimeRoom];
  };
  ReadDate read_[kKept];
  std::size_t next_read_ = 0;
  WrittenDate written_[kKept];
  std::size_t next_written_ = 0;
  std::string unfolded_[3];
  // The lines made last, with the Return-Path field and date each was made of.
  struct Line {
    bool used = false;
    std::int64_t seconds = 0;
    bool has_sender = false;
    std::string sender;
    std::string text;
  };
  Line lines_[kKept];
  std::size_t next_line_ = 0;
};

class MboxrdWriter final : public FinalWriter {
 public:
  // out must outlive the writer.
  explicit MboxrdWriter(OutputBuffer& out) : out_(out), lines_(out, LfLines::Quoting::kMboxrd) {}

  Status BeginMessage(std::uint64_t mailbox_offset) override;
  Status Append(const char* data, std::size_t n) override;
  Status EndMessage(bool terminated) override;

 private:
  // Writes the separator, then the headers (or as much of the text as is at hand).
  Status StartOutput(std::string_view separator, std::string_view headers);

  OutputBuffer& out_;
  LfLines lines_;
  HeaderCollector headers_;
  SeparatorLines separators_;
  bool started_ = false;
};

// The separator line, with its LF, for a message with these headers.
std::string MboxrdSeparator(std::string_view headers);

// The same written into *out, replacing what it held.
void WriteMboxrdSeparator(std::string_view headers, std::string* out);

// The mboxrd format's output: run's output file, written by an MboxrdWriter.
std::unique_ptr<FormatOutput> MakeMboxrdOutput(const ExportRun& run);

}  // namespace velmora
