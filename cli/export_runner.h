// One export of the console edition, with its progress line.
#pragma once

#include <string>

#include "velmora/export.h"

namespace velmora::cli {

class ProgressLine;

// Runs one export, with its progress on `progress` under `label` when
// progress is not null, and the line erased afterwards.
ExportResult ExportShowingProgress(const std::string& src, const std::string& dst, ExportOptions options,
                                   ProgressLine* progress, std::string label);

}  // namespace velmora::cli
