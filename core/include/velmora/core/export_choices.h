// What a user chose for an export, in whichever front end: the console's
// options, the dialog's fixed ones. One place turns them into the engine's
// options, so that every front end exports the same way.
#pragma once

#include <string>

#include "velmora/options.h"

namespace velmora {

struct ExportChoices {
  Format format = Format::kClassic;
  bool every_start = false;  // export each start inside a message, as classic does
  bool deep = false;         // also export the messages found off the block grid
  std::string salvage;       // where the data outside every message goes; empty: nowhere
  // The front end warns, after its summary, of messages that mail readers
  // misread in the classic format, so they are counted.
  bool warn_misread = false;
};

// The engine's options for choices, opening files through file_system
// (null: the system's).
ExportOptions ExportOptionsFor(const ExportChoices& choices, platform::FileSystem* file_system = nullptr);

}  // namespace velmora
