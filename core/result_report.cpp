#include "velmora/core/result_report.h"

#include "velmora/core/failure_text.h"
#include "velmora/core/texts.h"

namespace velmora {

bool LeftOffGridMessages(const ExportResult& result, bool deep) {
  return result.ok() && !deep && result.stats.off_grid > 0;
}

std::string OffGridQuestion(const ExportResult& result) {
  return TextWith(TextId::kAskExportOffGrid, {std::to_string(result.stats.off_grid)});
}

std::vector<std::string> ResultDetails(const ExportResult& result, const std::string& output, bool deep) {
  const ExportStats& stats = result.stats;
  std::vector<std::string> lines;
  if (!result.ok()) {
    lines.push_back(FailureLine(result));
    if (stats.messages > 0) lines.push_back(TextWith(TextId::kResultWrittenBefore, {std::to_string(stats.messages)}));
    return lines;
  }
  lines.push_back(TextWith(TextId::kResultWritten, {std::to_string(stats.messages), output}));
  if (LeftOffGridMessages(result, deep)) {
    lines.push_back(TextWith(TextId::kResultOffGridLeft, {std::to_string(stats.off_grid)}));
  }
  if (stats.data_stretches > 0) {
    lines.push_back(
        TextWith(TextId::kResultOutsideData, {std::to_string(stats.data_stretches), std::to_string(stats.data_bytes)}));
  }
  if (stats.last_cut_short) lines.push_back(Text(TextId::kResultLastCut));
  if (stats.last_without_end_line) lines.push_back(Text(TextId::kResultLastWithoutEndLine));
  return lines;
}

std::string ResultMessage(const ExportResult& result, const std::string& output, bool deep) {
  std::string text = Text(result.ok() ? TextId::kExportSucceeded : TextId::kExportFailed);
  for (const std::string& line : ResultDetails(result, output, deep)) text += "\n" + line;
  return text;
}

}  // namespace velmora
