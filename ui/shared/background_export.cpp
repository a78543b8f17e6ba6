#include "background_export.h"

#include <cstdio>
#include <utility>

#include "form_design.h"
#include "velmora/core/failure_text.h"
#include "velmora/core/stopped_summary.h"
#include "velmora/export.h"
#include "velmora/platform/signals.h"

namespace velmora::ui {

int PercentScanned(std::uint64_t scanned, std::uint64_t size) {
  if (size == 0 || scanned >= size) return 100;
  const int percent = static_cast<int>(static_cast<double>(scanned) / static_cast<double>(size) * 100.0);
  return percent > 99 ? 99 : percent;
}

ExportResult ExportWithProgress(const char* source, const char* destination, bool deep, const PercentReport& progress) {
  // The dialog exports the classic format; the messages off the grid too
  // when its user asked for them.
  ExportOptions options;
  options.deep = deep;
  int shown = -1;
  options.progress = [&](const Progress& now) {
    if (const int percent = PercentScanned(now.bytes_scanned, now.mailbox_size); percent != shown) {
      shown = percent;
      if (progress) progress(percent);
    }
    return platform::StopRequest() != 0 ? ProgressReply::kStop : ProgressReply::kGoOn;
  };
  ExportResult result = Export(source, destination, options);
  if (result.stopped()) {
    std::fprintf(stderr, "%s\n", StoppedSummary(result.stats, destination).c_str());
  } else if (!result.ok()) {
    std::fprintf(stderr, "%s\n", velmora::FailureLine(result).c_str());
  }
  return result;
}

std::string CaptionWithPercent(int percent) { return std::to_string(percent) + "% - " + form::kCaption; }

BackgroundExport::BackgroundExport(const ExportFunction& run, std::string source, std::string destination, bool deep,
                                   PercentReport progress, std::function<void()> finished)
    : thread_([this, run, source = std::move(source), destination = std::move(destination), deep,
               progress = std::move(progress), finished = std::move(finished)] {
        result_ = run(source.c_str(), destination.c_str(), deep, progress);
        finished();
      }) {}

BackgroundExport::~BackgroundExport() {
  if (thread_.joinable()) thread_.join();
}

ExportResult BackgroundExport::Result() {
  if (thread_.joinable()) thread_.join();
  return std::move(result_);
}

}  // namespace velmora::ui
