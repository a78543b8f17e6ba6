#include "summary.h"

#include "velmora/core/texts.h"

namespace velmora::cli {
namespace {

std::string N(std::uint64_t n) { return std::to_string(n); }

std::string Counted(std::uint64_t n, TextId one, TextId many) { return TextWith(n == 1 ? one : many, {N(n)}); }

// ", 3 stretches (7168 bytes) outside every message hold data" and what
// writes them, or nothing when there are none.
std::string OutsideData(const ExportStats& stats, const std::string& salvage, bool salvage_hint) {
  if (stats.data_stretches == 0) return salvage.empty() ? "" : TextWith(TextId::kNothingToSalvage, {salvage});
  std::string text = TextWith(stats.data_stretches == 1 ? TextId::kDataStretchOne : TextId::kDataStretchMany,
                              {N(stats.data_stretches), N(stats.data_bytes)});
  if (!salvage.empty()) return text + TextWith(TextId::kWrittenTo, {salvage});
  return salvage_hint ? text + Text(TextId::kSalvageWritesThem) : text;
}

}  // namespace

std::string Summary(const ExportStats& stats, const std::string& output, bool deep, const std::string& salvage,
                    bool salvage_hint) {
  std::string text = MessageCount(stats.messages);
  // A mailbox that makes exports start inside others says so, and how much
  // reading that cost (the classic format goes back for each of them).
  std::string of_them;
  // Those behind a cut are exported without --deep too by the formats that
  // end the message they were found in (they are then in the count).
  const std::uint64_t off_grid_exported = deep ? stats.off_grid : stats.behind_cuts;
  if (off_grid_exported > 0) of_them = TextWith(TextId::kOfThemOffGrid, {N(off_grid_exported)});
  if (stats.behind_cuts > 0) of_them += TextWith(TextId::kAndBehindACut, {N(stats.behind_cuts)});
  if (stats.inner_exports > 0) {
    of_them +=
        TextWith(of_them.empty() ? TextId::kOfThemStartedInside : TextId::kAndStartedInside, {N(stats.inner_exports)});
  }
  if (!of_them.empty()) text += TextWith(TextId::kInParentheses, {of_them});
  if (LeftOut(stats, deep) > 0) text += TextWith(TextId::kMoreOffGrid, {N(LeftOut(stats, deep))});
  if (stats.skipped_starts > 0) {
    text += Counted(stats.skipped_starts, TextId::kSkippedStartOne, TextId::kSkippedStartMany);
  }
  if (stats.already_there > 0) text += TextWith(TextId::kAlreadyThere, {N(stats.already_there)});
  if (stats.empty_lines_added > 0) {
    text += Counted(stats.empty_lines_added, TextId::kEmptyLineAddedOne, TextId::kEmptyLineAddedMany);
  }
  if (stats.last_without_end_line) {
    text += Text(stats.messages == 1 ? TextId::kWithoutEndLine : TextId::kLastWithoutEndLine);
  }
  text += TextWith(TextId::kBytesRead, {N(stats.bytes_read)});
  if (stats.bytes_reread > 0) text += TextWith(TextId::kBytesReadAgain, {N(stats.bytes_reread)});
  text += TextWith(TextId::kBytesWritten, {N(stats.bytes_written), output}) + OutsideData(stats, salvage, salvage_hint);
  // A folder that others could read before (a home folder's public_html)
  // no longer lets them: said, since it changes more than the export.
  if (!stats.narrowed_folders.empty()) {
    std::string folders;
    for (const std::string& folder : stats.narrowed_folders) folders += (folders.empty() ? "" : ", ") + folder;
    text += TextWith(TextId::kFoldersNarrowed, {folders});
  }
  return text;
}

// Those behind a cut are not left out where they were exported.
std::uint64_t LeftOut(const ExportStats& stats, bool deep) { return deep ? 0 : stats.off_grid - stats.behind_cuts; }

std::string MessageCount(std::uint64_t messages) {
  return Counted(messages, TextId::kMessageCountOne, TextId::kMessageCountMany);
}

std::string MisreadWarning(const ExportStats& stats) {
  if (stats.misread_messages == 0) return {};
  // Each cause in its own words; those run together are two at least.
  if (stats.misread_run_together == 0) {
    return Counted(stats.misread_from_lines, TextId::kMisreadOne, TextId::kMisreadMany);
  }
  if (stats.misread_from_lines == 0) return TextWith(TextId::kRunTogether, {N(stats.misread_run_together)});
  return TextWith(stats.misread_from_lines == 1 ? TextId::kMisreadBothOne : TextId::kMisreadBothMany,
                  {N(stats.misread_from_lines), N(stats.misread_run_together)});
}

std::string StoppedLine(const ExportResult& result, const std::string& output) {
  if (result.stopped()) return StoppedSummary(result.stats, output);
  if (result.kind == ExportError::kOutputOpen) return TextWith(TextId::kStoppedNothingWritten, {output});
  return TextWith(TextId::kStoppedInterruptedWrite, {output});
}

}  // namespace velmora::cli
