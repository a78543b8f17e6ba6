// The export the dialog runs, on a thread of its own, so that the window
// keeps painting, moving and answering the window system while it runs;
// and the caption that shows how far it is. Free of any toolkit: each
// edition hands the reports on to its user-interface thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "velmora/export.h"

namespace velmora::ui {

// Receives the share of the mailbox scanned so far, in whole per cent.
using PercentReport = std::function<void(int percent)>;

// The export the execute button runs: source and destination path, and
// whether the messages found off the block grid are exported too (when the
// user asked for them after a first export), in; what it did out. It
// reports its progress through `progress` on the thread it runs on.
using ExportFunction =
    std::function<ExportResult(const char* source, const char* destination, bool deep, const PercentReport& progress)>;

// The engine's export of the classic format, with progress reports: a
// failure is also written as its "path: error" line to the standard error
// stream. Each report carries a new percentage, rounded down, so that 100
// comes only when the whole mailbox has been scanned. Once a request to
// stop came from outside (platform::StopRequest(): SIGTERM, SIGHUP), the
// export stops at its next report, at the end of a message, with the
// output closed, and the line on standard error says what the output holds
// ("stopped: OUTPUT holds 3 messages").
ExportResult ExportWithProgress(const char* source, const char* destination, bool deep, const PercentReport& progress);

// Whether a running export is to stop at its next report: a request to
// stop from outside came (platform::StopRequest(): SIGTERM, SIGHUP), or
// the program is ending by another way (StopRunningExports).
bool StopWanted();

// For an end of the program that no signal announces (the display lost,
// the session ending): from now on every export stops at its next report;
// waits until those running have ended, each with its line written, or the
// deadline has passed (false when one still runs then). Any thread may call it, also
// while the program is being ended (an exit hook).
bool StopRunningExports(std::chrono::milliseconds deadline);

// 0 to 100, rounded down; an empty mailbox is 100 once it has been scanned.
int PercentScanned(std::uint64_t scanned, std::uint64_t size);

// The window's caption while the export runs: "45% - Export from Velmora".
std::string CaptionWithPercent(int percent);

// One export on a thread of its own. `progress` and `finished` are called
// on that thread, `finished` last, once the result is there: each edition
// posts them to its user-interface thread, which then takes the result
// (Result). The destructor waits for the thread, so whatever the callbacks
// use must outlive this object.
class BackgroundExport {
 public:
  BackgroundExport(const ExportFunction& run, std::string source, std::string destination, bool deep,
                   PercentReport progress, std::function<void()> finished);
  ~BackgroundExport();
  BackgroundExport(const BackgroundExport&) = delete;
  BackgroundExport& operator=(const BackgroundExport&) = delete;

  // Waits for the thread to end and hands over what the export did. Once.
  ExportResult Result();

 private:
  ExportResult result_;  // the thread's until it ends
  std::thread thread_;
};

}  // namespace velmora::ui
