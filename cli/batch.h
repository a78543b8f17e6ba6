// `velmora-export --batch`: many mailboxes in one run, each to its own
// output; one failing does not stop the others.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "options.h"
#include "velmora/platform/file_system.h"

namespace velmora::cli {

class ProgressLine;

struct BatchItem {
  std::string mailbox;
  std::string output;
  // Set when the item cannot be exported: a folder that cannot be listed or
  // an entry that cannot be examined (output then empty), an output that
  // would be the mailbox itself or another mailbox's output.
  std::string problem;
};

// The mailboxes that the paths name: each file as it is, and in each
// folder, recursively, every file whose name ends in ".mbx" (any case),
// in name order; a mailbox reached twice is planned once. Outputs are
// derived beside each mailbox, or placed under output_folder keeping the
// folders below the named path.
std::vector<BatchItem> PlanBatch(const std::vector<std::string>& paths, Format format, const std::string& output_folder,
                                 platform::FileSystem& files = platform::SystemFileSystem());

// Exports every item, one line each on err, until stop (when set) tells of
// a request to stop: the export then running stops, and no other starts.
// Returns the exit status.
int RunBatch(const Options& options, platform::FileSystem& files, std::ostream& err, ProgressLine* progress,
             const std::function<int()>& stop = {});

}  // namespace velmora::cli
