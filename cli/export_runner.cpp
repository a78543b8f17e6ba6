#include "export_runner.h"

#include "progress_line.h"

namespace velmora::cli {

ExportResult ExportShowingProgress(const std::string& src, const std::string& dst, ExportOptions options,
                                   ProgressLine* progress, std::string label) {
  if (progress == nullptr) return Export(src.c_str(), dst.c_str(), options);
  progress->Start(std::move(label));
  options.progress = [progress](const Progress& p) {
    progress->Update(p);
    return ProgressReply::kGoOn;
  };
  ExportResult result = Export(src.c_str(), dst.c_str(), options);
  progress->Clear();
  return result;
}

}  // namespace velmora::cli
