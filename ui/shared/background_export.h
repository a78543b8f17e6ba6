// The export the dialog runs, on a thread of its own, so that the window
// keeps painting, moving and answering the window system while it runs;
// and the caption that shows how far it is. Free of any toolkit: each
// edition hands the reports on to its user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace velmora::ui {

// Receives the share of the mailbox scanned so far, in whole per cent.
using PercentReport = std::function<void(int percent)>;

// The export the execute button runs: source and destination path in, 0 for
// success, anything else for failure. It reports its progress through
// `progress` on the thread it runs on.
using ExportFunction = std::function<int(const char* source, const char* destination, const PercentReport& progress)>;

// The engine's export (ExportMailbox with progress reports): a failure is
// also written as its "path: error" line to the standard error stream. Each
// report carries a new percentage, rounded down, so that 100 comes only
// when the whole mailbox has been scanned.
int ExportWithProgress(const char* source, const char* destination, const PercentReport& progress);

// 0 to 100, rounded down; an empty mailbox is 100 once it has been scanned.
int PercentScanned(std::uint64_t scanned, std::uint64_t size);

// The window's caption while the export runs: "45% - Export from Velmora".
std::string CaptionWithPercent(int percent);

// One export on a thread of its own. `progress` and `finished` (with the
// export's status) are called on that thread, `finished` last: each edition
// posts them to its user-interface thread. The destructor waits for the
// thread, so whatever the callbacks use must outlive this object.
class BackgroundExport {
 public:
  BackgroundExport(const ExportFunction& run, std::string source, std::string destination, PercentReport progress,
                   std::function<void(int status)> finished);
  ~BackgroundExport();
  BackgroundExport(const BackgroundExport&) = delete;
  BackgroundExport& operator=(const BackgroundExport&) = delete;

 private:
  std::thread thread_;
};

}  // namespace velmora::ui
