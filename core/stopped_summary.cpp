#include "velmora/core/stopped_summary.h"

#include "velmora/core/texts.h"

namespace velmora {
namespace {

std::string Messages(std::uint64_t n) {
  return TextWith(n == 1 ? TextId::kMessageCountOne : TextId::kMessageCountMany, {std::to_string(n)});
}

}  // namespace

std::string StoppedSummary(const ExportStats& stats, const std::string& output) {
  // Stopped before the export read the mailbox (while it checked what the
  // output held): what stands there is another run's, untouched.
  if (stats.messages == 0 && stats.bytes_read == 0) return TextWith(TextId::kStoppedNothingWritten, {output});
  if (!stats.kept_file.empty() && stats.messages > 0) {
    return TextWith(TextId::kStoppedKept,
                    {output, Messages(stats.messages - 1), std::to_string(stats.messages), stats.kept_file});
  }
  std::string text = TextWith(TextId::kStopped, {output, Messages(stats.messages)});
  if (stats.last_cut_short) {
    text += Text(stats.messages == 1 ? TextId::kStoppedIncomplete : TextId::kStoppedLastIncomplete);
  }
  return text;
}

}  // namespace velmora
