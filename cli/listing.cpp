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

int ListMessages(const std::string& mailbox, std::ostream& out, std::ostream& err, platform::FileSystem& files) {
  std::uint64_t run_on = 0;
  out << "offset\tsize\tend\tdate\tfrom\tsubject\n";
  const ExportResult result = ListMailbox(
      mailbox.c_str(),
      [&](const MessageInfo& message) {
        if (!message.terminated) ++run_on;
        out << message.offset << '\t' << message.size << '\t' << (message.terminated ? "end" : "run-on") << '\t'
            << PrintableText(message.date) << '\t' << PrintableText(DecodeHeaderText(message.from)) << '\t'
            << PrintableText(DecodeHeaderText(message.subject)) << '\n';
      },
      {}, &files);
  out << result.stats.messages << (result.stats.messages == 1 ? " message" : " messages") << ", " << run_on
      << " without an end line, " << result.stats.bytes_read << " bytes scanned\n";
  if (!result.ok()) {
    ReportLine(err, result.Diagnostic());
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace velmora::cli
