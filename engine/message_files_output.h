// The output of a format that writes one file per message (eml, Maildir):
// a folder the destination makes its files in. The scan's messages (their
// lines turned to LF on the scan's thread, where the format stores LF) are
// written on a thread of their own, and the files finished on another,
// where the system gives them.
#pragma once

#include <initializer_list>
#include <memory>

#include "format_output.h"
#include "message_files.h"

namespace velmora {

// How the lines of a message stand in its file: as stored (CR LF), or with
// CR LF as LF.
enum class LineEnds { kAsStored, kLf };

// Makes the folders of run's output (the output itself, "", and those
// below it), locked while the export writes, and writes each message into
// destination. The buffers are taken before any folder is made. Null with
// *failure set when the folders cannot be made.
std::unique_ptr<FormatOutput> OpenMessageFilesOutput(const ExportRun& run,
                                                     std::unique_ptr<MessageFileDestination> destination,
                                                     std::initializer_list<const char*> folders, LineEnds line_ends,
                                                     Failure* failure);

}  // namespace velmora
