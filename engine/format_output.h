// How each format's export is put together: its row says how its output
// opens and what its messages need; the output it opens holds the last
// writers of the chain and closes itself. Export builds the rest of the
// chain (the writers asked for by the options) in front of it.
#pragma once

#include <memory>

#include "export_run.h"
#include "failure.h"
#include "message_writer.h"
#include "velmora/formats.h"

namespace velmora {

// An opened output: a file, or a folder that gets a file per message.
class FormatOutput {
 public:
  virtual ~FormatOutput() = default;
  // Where the scan's messages go (on the scan's thread); valid until the
  // output is destroyed.
  virtual MessageWriter& writer() = 0;
  // After the scan: writes out what it was handed, finishes and closes
  // everything, and says what it came to. May correct scanned's count of
  // messages to those that reached the output, when it failed.
  virtual Written Close(Scanned& scanned) = 0;
};

// Opens the output of run (checked, locked, made or emptied, its buffers
// taken first, so that a lack of memory fails before it is touched).
// Returns null with *failure set when it cannot.
using OpenOutput = std::unique_ptr<FormatOutput> (*)(const ExportRun& run, Failure* failure);

// A format's row: what users see of it, and how its export is assembled.
struct FormatParts {
  FormatInfo info;
  // A message start at a line start inside the message before it begins a
  // further message (true), or is taken for a line of that one unless
  // ExportOptions::every_start asks for every start (docs/formats.md).
  bool exports_every_start;
  // Whether ExportOptions::count_misread counts what mail readers misread.
  bool counts_misreading;
  OpenOutput open;
};

// The row of a format (the default's for an unknown value).
const FormatParts& PartsOf(Format format);

}  // namespace velmora
