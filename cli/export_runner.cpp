#include "export_runner.h"

#include "progress_line.h"
#include "velmora/platform/signals.h"

namespace velmora::cli {

ExportResult ExportShowingProgress(const std::string& src, const std::string& dst, ExportOptions options,
                                   ProgressLine* progress, std::string label, const StopRequest& stop) {
  if (progress == nullptr && !stop) return Export(src.c_str(), dst.c_str(), options);
  if (progress != nullptr) progress->Start(std::move(label));
  options.progress = [progress, &stop](const Progress& p) {
    if (progress != nullptr) progress->Update(p);
    return stop && stop() != 0 ? ProgressReply::kStop : ProgressReply::kGoOn;
  };
  ExportResult result = Export(src.c_str(), dst.c_str(), options);
  if (progress != nullptr) progress->Clear();
  return result;
}

bool Interrupted(const ExportResult& result) {
  return !result.ok() && !result.stopped() && platform::InterruptedByStopRequest(result.system_error);
}

}  // namespace velmora::cli
