#include "summary.h"

namespace velmora::cli {
namespace {

std::string Counted(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// ", 3 stretches (7168 bytes) outside every message hold data" and what
// writes them, or nothing when there are none.
std::string OutsideData(const ExportStats& stats, const std::string& salvage) {
  if (stats.data_stretches == 0) return "";
  std::string text = ", " + Counted(stats.data_stretches, "stretch", "stretches") + " (" +
                     std::to_string(stats.data_bytes) + " bytes) outside every message " +
                     (stats.data_stretches == 1 ? "holds" : "hold") + " data";
  return text + (salvage.empty() ? " (--salvage FILE writes them)" : ", written to " + salvage);
}

}  // namespace

std::string Summary(const ExportStats& stats, const std::string& output, bool deep, const std::string& salvage) {
  std::string text = Counted(stats.messages, "message", "messages");
  // A mailbox that makes exports start inside others says so, and how much
  // reading that cost (the classic format goes back for each of them).
  std::string of_them;
  if (deep && stats.off_grid > 0) of_them = std::to_string(stats.off_grid) + " of them found off the 512-byte grid";
  if (stats.inner_exports > 0) {
    of_them +=
        of_them.empty() ? std::to_string(stats.inner_exports) + " of them" : ", " + std::to_string(stats.inner_exports);
    of_them += " started inside another message";
  }
  if (!of_them.empty()) text += " (" + of_them + ")";
  if (!deep && stats.off_grid > 0) {
    text += "; " + std::to_string(stats.off_grid) + " more found off the 512-byte grid (--deep exports them)";
  }
  if (stats.skipped_starts > 0) {
    text += ", " + Counted(stats.skipped_starts, "start inside a message skipped", "starts inside messages skipped");
  }
  text += ", " + std::to_string(stats.bytes_read) + " bytes read";
  if (stats.bytes_reread > 0) text += " (and " + std::to_string(stats.bytes_reread) + " read again)";
  return text + ", " + std::to_string(stats.bytes_written) + " bytes written to " + output +
         OutsideData(stats, salvage);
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
