#include "background_export.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <utility>

#include "form_design.h"
#include "velmora/core/failure_text.h"
#include "velmora/core/stopped_summary.h"
#include "velmora/export.h"
#include "velmora/platform/signals.h"

namespace velmora::ui {
namespace {

std::atomic<bool> stop_asked{false};

// How many exports run on their threads, for StopRunningExports.
std::mutex running_mutex;
std::condition_variable running_ended;
int running_count = 0;

}  // namespace

bool StopWanted() { return platform::StopRequest() != 0 || stop_asked.load(); }

bool StopRunningExports(std::chrono::milliseconds deadline) {
  stop_asked.store(true);
  std::unique_lock<std::mutex> lock(running_mutex);
  return running_ended.wait_for(lock, deadline, [] { return running_count == 0; });
}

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
    return StopWanted() ? ProgressReply::kStop : ProgressReply::kGoOn;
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
                                   PercentReport progress, std::function<void()> finished) {
  const auto ended = [] {
    {
      const std::lock_guard<std::mutex> lock(running_mutex);
      --running_count;
    }
    running_ended.notify_all();
  };
  {
    const std::lock_guard<std::mutex> lock(running_mutex);
    ++running_count;
  }
  try {
    thread_ = std::thread([this, run, source = std::move(source), destination = std::move(destination), deep,
                           progress = std::move(progress), finished = std::move(finished), ended] {
      result_ = run(source.c_str(), destination.c_str(), deep, progress);
      ended();
      finished();
    });
  } catch (...) {
    ended();
    throw;
  }
}

BackgroundExport::~BackgroundExport() {
  if (thread_.joinable()) thread_.join();
}

ExportResult BackgroundExport::Result() {
  if (thread_.joinable()) thread_.join();
  return std::move(result_);
}

}  // namespace velmora::ui
