// The export engine: turns one Velmora mailbox file (".mbx") into one UNIX
// mailbox text file (or a folder of message files), without the client's
// index. The file formats are described in docs/formats.md. The words the
// calls speak (results, options, formats, progress, listings) have headers
// of their own beside this one.
//
// Every call is complete in itself: it opens both files, scans the whole
// mailbox, closes both files and returns. No exception leaves the engine,
// and it shows nothing. The mailbox is only ever read.
//
// Paths are UTF-8, NUL-terminated, never null, on every system (the
// platform layer converts them to the system's own form).
//
// Threads: the engine holds no global state. Calls may run at once on
// different threads (for different outputs). A progress callback runs on
// the thread that made the call; a listing's on_message and on_stretch may
// run on a thread of the engine's own (see ListMailbox). Error texts are
// made thread-safely.
#pragma once

#include <functional>

#include "velmora/formats.h"
#include "velmora/listing.h"
#include "velmora/options.h"
#include "velmora/progress.h"
#include "velmora/result.h"

namespace velmora {

// Exports the mailbox at src_path into dst_path (created, or emptied when it
// exists).
//
// Fails, before the output is opened, when src_path names anything but a
// regular file or a block device (kMailboxOpen; a FIFO is not waited on),
// and when dst_path names the mailbox itself by any spelling (a link, a
// relative form), one of protected_files or the salvage file: the mailbox
// is never emptied. Fails before the output is touched when memory is too
// short for the export's buffers (kOutOfMemory), and when another export is
// writing to the output (kOutputInUse: the output is locked while it is
// written). Fails when a file cannot be opened, read or written,
// including when the final flush or close of the output fails, and when
// the mailbox became shorter while it was read (kMailboxChanged); what was
// written before a failure stays in the output. What the export creates
// allows no permission that the mailbox lacks (folders get search where
// they get read), and an existing output is narrowed to that before it is
// emptied (kOutputPermissions when it cannot be). The salvage file is
// opened last, once the output is checked, made and locked: a refused run
// leaves it as it was; it may not lie in an output folder (eml, Maildir),
// which is refused before any message is written (kSalvageInOutput).
ExportResult Export(const char* src_path, const char* dst_path);

// The same with a choice of format. For Format::kEml, dst_path is a folder,
// created when missing; files in it with the names written are replaced,
// and each file's modification time is the message's date when it has one.
// For Format::kMaildir, dst_path is a Maildir, created (with cur/, new/ and
// tmp/) when missing; each message gets a new name in cur/, nothing there
// is ever replaced, and the files' times are the messages' dates too.
ExportResult Export(const char* src_path, const char* dst_path, const ExportOptions& options);

// Scans the mailbox as the classic export does, writing nothing, and hands
// each message found to on_message in mailbox order (each once the next one
// has begun, or the scan is over), those found off the grid too
// (MessageInfo::off_grid), and each stretch outside every message that
// holds data to on_stretch (when not empty), in the same order. The two
// may be called on a thread of the engine's own, one call at a time, and
// all before ListMailbox returns; progress is called on the caller's.
// stats.bytes_written is 0.
ExportResult ListMailbox(const char* src_path, const std::function<void(const MessageInfo&)>& on_message,
                         const ProgressCallback& progress = {}, platform::FileSystem* file_system = nullptr);
ExportResult ListMailbox(const char* src_path, const std::function<void(const MessageInfo&)>& on_message,
                         const std::function<void(const StretchInfo&)>& on_stretch, const ProgressCallback& progress,
                         platform::FileSystem* file_system = nullptr);

}  // namespace velmora

// The classic entry point: the same export, reporting a failure as one
// line "path: the system's words" on the standard error stream (just the
// path for a failure the system has no words for).
// Returns 0 on success, 1 on failure.
[[nodiscard]] int ExportMailbox(const char* srcPath, const char* dstPath);
