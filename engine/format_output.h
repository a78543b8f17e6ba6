// A format's output, as the export sees it: made, then opened; it holds
// the last writers of the chain and closes itself. Export builds the rest
// of the chain (the writers asked for by the options) in front of it.
#pragma once

#include <memory>
#include <string>

#include "export_run.h"
#include "failure.h"
#include "message_writer.h"

namespace velmora {

// An output: a file, or a folder that gets a file per message. Made with
// every buffer and writer it needs, touching nothing; then opened.
class FormatOutput {
 public:
  virtual ~FormatOutput() = default;
  // Checks, locks, makes or empties the output (as OpenOutputFile and
  // PrepareOutputFolders say).
  virtual Failure Open() = 0;
  // Once open: whether a file at path would be the output, or lie in one
  // of its folders (the salvage file may be neither).
  virtual bool Holds(const std::string& path) const = 0;
  // Once open: where the scan's messages go (on the scan's thread); valid
  // until the output is destroyed.
  virtual MessageWriter& writer() = 0;
  // After the scan: writes out what it was handed, finishes and closes
  // everything, and says what it came to. May correct scanned's count of
  // messages to those that reached the output, when it failed.
  virtual Written Close(Scanned& scanned) = 0;
};

// Makes the output of run, not yet open: what it allocates is taken here,
// so that a lack of memory fails before anything is touched.
using MakeOutput = std::unique_ptr<FormatOutput> (*)(const ExportRun& run);

}  // namespace velmora
