#include "listing.h"

#include <ostream>

#include "cli.h"
#include "velmora/core/header_text.h"
#include "velmora/export.h"
#include "visible_text.h"

namespace velmora::cli {

std::string PrintableText(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return VisibleText(text);
}

namespace {

// How a start found inside the message before fares (docs/formats.md).
const char* StartColumn(const MessageInfo& message) {
  if (!message.inside_previous) return "block";
  return message.at_line_start ? "skipped" : "in-line";
}

}  // namespace

int ListMessages(const std::string& mailbox, std::ostream& out, std::ostream& err, platform::FileSystem& files) {
  std::uint64_t run_on = 0;
  std::uint64_t inside = 0;
  std::uint64_t skipped = 0;
  out << "offset\tsize\tend\tstart\tdate\tfrom\tsubject\n";
  const ExportResult result = ListMailbox(
      mailbox.c_str(),
      [&](const MessageInfo& message) {
        if (!message.terminated) ++run_on;
        if (message.inside_previous) ++inside;
        if (message.inside_previous && message.at_line_start) ++skipped;
        out << message.offset << '\t' << message.size << '\t' << (message.terminated ? "end" : "run-on") << '\t'
            << StartColumn(message) << '\t' << PrintableText(message.date) << '\t'
            << PrintableText(DecodeHeaderText(message.from)) << '\t' << PrintableText(DecodeHeaderText(message.subject))
            << '\n';
      },
      {}, &files);
  out << result.stats.messages << (result.stats.messages == 1 ? " message" : " messages") << ", " << run_on
      << " without an end line, ";
  if (inside > 0) {
    out << inside << " started inside the message before (" << skipped
        << " at a line start of it, skipped by every format but classic), ";
  }
  out << result.stats.bytes_read << " bytes scanned\n";
  if (!result.ok()) {
    ReportLine(err, result.Diagnostic());
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace velmora::cli
