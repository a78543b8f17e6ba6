#include "listing.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string_view>

#include "cli.h"
#include "velmora/core/header_text.h"
#include "velmora/export.h"
#include "visible_text.h"

namespace velmora::cli {
namespace {

// A header value made safe to print in one column of a line: tabs and
// line breaks become blanks, and what else a terminal would act on is
// shown as an escape (VisibleText).
std::string PrintableText(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return VisibleText(text);
}

// How a start found inside the message before fares (docs/formats.md).
std::string_view StartColumn(const MessageInfo& message) {
  if (message.off_grid) return "off-grid";
  if (!message.inside_previous) return "block";
  return message.at_line_start ? "skipped" : "in-line";
}

// What mail readers would misread of the message in the classic format
// (ExportStats::misread_messages).
std::string_view ClassicColumn(const MessageInfo& message) {
  if (message.from_line) return message.no_empty_line ? "from-line,no-empty-line" : "from-line";
  return message.no_empty_line ? "no-empty-line" : "-";
}

// Printable ASCII without an encoded word or a backslash is shown as it
// is: most header values, and no copies for them. One pass, since a
// listing looks at millions of them.
bool ShownAsItIs(std::string_view value) {
  bool after_equals = false;
  for (const char c : value) {
    if (c < 0x20 || c > 0x7e || c == '\\' || (after_equals && c == '?')) return false;
    after_equals = c == '=';
  }
  return true;
}

void AppendShown(std::string* line, const std::string& value, bool decode) {
  if (ShownAsItIs(value)) {
    line->append(value);
  } else {
    line->append(PrintableText(decode ? DecodeHeaderText(value) : value));
  }
}

char* PutNumber(char* p, std::uint64_t number) { return std::to_chars(p, p + 20, number).ptr; }

char* PutText(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

void AppendNumber(std::string* line, std::uint64_t number) {
  char digits[20];
  line->append(digits, static_cast<std::size_t>(PutNumber(digits, number) - digits));
}

// The columns of a message's row before its date, tab behind each: made in
// one piece, as a listing can run to millions of rows.
std::string_view LeadingColumns(const MessageInfo& message, char (&row)[64]) {
  char* p = PutNumber(row, message.offset);
  *p++ = '\t';
  p = PutNumber(p, message.size);
  p = PutText(p, message.terminated ? "\tend\t" : "\trun-on\t");
  p = PutText(p, StartColumn(message));
  *p++ = '\t';
  return {row, static_cast<std::size_t>(p - row)};
}

// The lines are formatted into one buffer and written out in large pieces:
// a listing can run to millions of lines.
constexpr std::size_t kOutputPiece = 64 * 1024;

}  // namespace

int ListMessages(const std::string& mailbox, std::ostream& out, std::ostream& err, platform::FileSystem& files,
                 const std::function<int()>& stop) {
  std::uint64_t run_on = 0;
  std::uint64_t inside = 0;
  std::uint64_t skipped = 0;
  std::uint64_t misread = 0;
  std::uint64_t off_grid = 0;
  std::string lines = "offset\tsize\tend\tstart\tdate\tfrom\tsubject\tclassic\n";
  lines.reserve(kOutputPiece + 4096);
  const auto flush_if_full = [&] {
    if (lines.size() >= kOutputPiece) {
      out.write(lines.data(), static_cast<std::streamsize>(lines.size()));
      lines.clear();
    }
  };
  const ExportResult result = ListMailbox(
      mailbox.c_str(),
      [&](const MessageInfo& message) {
        if (message.off_grid) ++off_grid;
        if (!message.terminated) ++run_on;
        if (message.inside_previous) ++inside;
        if (message.inside_previous && message.at_line_start) ++skipped;
        if (message.from_line || message.no_empty_line) ++misread;
        char row[64];
        lines += LeadingColumns(message, row);
        AppendShown(&lines, message.date, false);
        lines += '\t';
        AppendShown(&lines, message.from, true);
        lines += '\t';
        AppendShown(&lines, message.subject, true);
        lines += '\t';
        lines += ClassicColumn(message);
        lines += '\n';
        flush_if_full();
      },
      // A stretch of data outside every message: its kind where a message
      // has its end, whether a line of it starts like a message where a
      // message has its start, and its first line where a message has its
      // subject.
      [&](const StretchInfo& stretch) {
        AppendNumber(&lines, stretch.offset);
        lines += '\t';
        AppendNumber(&lines, stretch.size);
        lines += stretch.left_over ? "\tleft-over\t" : "\tunclaimed\t";
        lines += stretch.holds_start ? "prefix\t\t\t" : "-\t\t\t";
        AppendShown(&lines, stretch.first_line, false);
        lines += "\t\n";
        flush_if_full();
      },
      stop ? ProgressCallback(
                 [&stop](const Progress&) { return stop() != 0 ? ProgressReply::kStop : ProgressReply::kGoOn; })
           : ProgressCallback(),
      &files);
  // A mailbox that could not be read at all (missing, a FIFO, a folder, a
  // first read failing) lists nothing, not a heading and "0 messages" that
  // a script would take for an empty mailbox.
  if (!result.ok() && result.stats.messages == 0) {
    ReportLine(err, result.Diagnostic());
    return kExitFailure;
  }
  out.write(lines.data(), static_cast<std::streamsize>(lines.size()));
  out << result.stats.messages << (result.stats.messages == 1 ? " message" : " messages") << ", " << run_on
      << " without an end line, ";
  if (inside > 0) {
    out << inside << " started inside the message before (" << skipped
        << " at a line start of it, skipped by every format but classic), ";
  }
  if (off_grid > 0) out << off_grid << " of them found off the 512-byte grid, ";
  if (misread > 0) out << misread << " that mail readers may misread in the classic format, ";
  if (result.stats.data_stretches > 0) {
    out << result.stats.data_stretches << (result.stats.data_stretches == 1 ? " stretch (" : " stretches (")
        << result.stats.data_bytes << " bytes) outside every message holding data, ";
  }
  out << result.stats.bytes_read << " bytes scanned\n";
  if (!result.ok()) {
    ReportLine(err, result.Diagnostic());
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace velmora::cli
