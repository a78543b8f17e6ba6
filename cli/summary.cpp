#include "summary.h"

namespace velmora::cli {
namespace {

std::string Counted(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string Summary(const ExportStats& stats, const std::string& output) {
  std::string text = Counted(stats.messages, "message", "messages");
  // A mailbox that makes exports start inside others says so, and how much
  // reading that cost (the classic format goes back for each of them).
  if (stats.inner_exports > 0) {
    text += " (" + std::to_string(stats.inner_exports) + " of them started inside another message)";
  }
  if (stats.skipped_starts > 0) {
    text += ", " + Counted(stats.skipped_starts, "start inside a message skipped", "starts inside messages skipped");
  }
  text += ", " + std::to_string(stats.bytes_read) + " bytes read";
  if (stats.bytes_reread > 0) text += " (and " + std::to_string(stats.bytes_reread) + " read again)";
  return text + ", " + std::to_string(stats.bytes_written) + " bytes written to " + output;
}

std::string MisreadWarning(const ExportStats& stats) {
  if (stats.misread_messages == 0) return {};
  return Counted(stats.misread_messages, "message holds", "messages hold") +
         " lines that mail readers may take for a message start (lines beginning \"From \"); --format mboxrd "
         "keeps them";
}

std::string StoppedSummary(const ExportStats& stats, const std::string& output) {
  std::string text = "stopped: " + output + " holds " + Counted(stats.messages, "message", "messages");
  if (stats.last_cut_short) text += stats.messages == 1 ? ", incomplete" : ", the last one incomplete";
  return text;
}

}  // namespace velmora::cli
