// The words that tell what an export stopped from outside left behind: the
// console edition's line, and the dialog's on standard error.
#pragma once

#include <string>

#include "velmora/export.h"

namespace velmora {

// "stopped: OUTPUT holds 12 messages, the last one incomplete", or, where
// the message cut short left the file of an earlier run at its name,
// "stopped: OUTPUT holds 11 messages; message 12 was cut short and left
// OUTPUT/00012.eml as it was before", or, stopped before the export read
// the mailbox, "stopped: nothing was written to OUTPUT".
std::string StoppedSummary(const ExportStats& stats, const std::string& output);

}  // namespace velmora
