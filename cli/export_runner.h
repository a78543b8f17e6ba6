// One export of the console edition, with its progress line.
#pragma once

#include <functional>
#include <string>

#include "velmora/export.h"

namespace velmora::cli {

class ProgressLine;

// The signal of a request to stop from outside, or 0 (Environment::stop_request).
using StopRequest = std::function<int()>;

// Runs one export, with its progress on `progress` under `label` when
// progress is not null, and the line erased afterwards. The export stops
// (ExportError::kStopped) at its next report once stop (when set) tells of
// a request; a request that interrupted a call that waited (opening or
// writing a FIFO) ends it with that call's failure (Interrupted()).
ExportResult ExportShowingProgress(const std::string& src, const std::string& dst, ExportOptions options,
                                   ProgressLine* progress, std::string label, const StopRequest& stop = {});

// Whether the failure of an export is that of a call a request to stop
// interrupted: a stop, not at a report.
bool Interrupted(const ExportResult& result);

}  // namespace velmora::cli
