// The output of a format that writes one file per message (eml, Maildir):
// a folder the destination makes its files in. The scan's messages (their
// lines turned to LF on the scan's thread, where the format stores LF) are
// written on a thread of their own, and the files finished on another,
// where the system gives them.
#pragma once

#include <memory>
#include <span>

#include "format_output.h"
#include "message_files.h"

namespace velmora {

// How the lines of a message stand in its file: as stored (CR LF), or with
// CR LF as LF.
enum class LineEnds { kAsStored, kLf };

// run's output folder, with the folders below it (names relative to it,
// "" for the folder itself, which must outlive the output): opening makes them, locked while the export
// writes, and each message goes into destination.
std::unique_ptr<FormatOutput> MakeMessageFilesOutput(const ExportRun& run,
                                                     std::unique_ptr<MessageFileDestination> destination,
                                                     std::span<const char* const> folders, LineEnds line_ends);

}  // namespace velmora
