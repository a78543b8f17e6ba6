// What an export or a listing came to: its counts, and what failed. Every
// layer reads these; the calls that make them are in velmora/export.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// What a scan of the mailbox found and how far it came, the same for the
// scan itself and for the result it ends in.
struct ScanCounts {
  std::uint64_t messages = 0;        // exports written (a message found twice counts twice)
  std::uint64_t inner_exports = 0;   // of them, those that started inside the message before
  std::uint64_t skipped_starts = 0;  // starts inside a message taken for its body, not exported
  std::uint64_t bytes_read = 0;      // of the mailbox, each byte counted once: how far the scan came
  std::uint64_t bytes_reread = 0;    // read again after going back to a start inside a message
  // The last message written ends where the export stopped or the mailbox
  // could no longer be read, not where the message ends.
  bool last_cut_short = false;
  // The last message ran on to the end of the mailbox without its end line.
  bool last_without_end_line = false;

  // Messages found off the 512-byte grid, in bytes outside every message
  // (docs/formats.md): exported with ExportOptions::deep (and then counted
  // in `messages` too), else only counted here.
  std::uint64_t off_grid = 0;
  // Of them, those found behind a cut: right after filler inside a message
  // that had not ended (docs/formats.md). mboxrd, eml and maildir end that
  // message there and export these always, the classic format only with
  // ExportOptions::deep (its message runs on through them as stored).
  std::uint64_t behind_cuts = 0;
  // Every byte scanned is in exactly one of these four.
  std::uint64_t message_bytes = 0;    // in the messages found at the grid, up to the end of their end lines
  std::uint64_t off_grid_bytes = 0;   // in the messages found off the grid
  std::uint64_t left_over_bytes = 0;  // outside every message: after an end line, up to the next boundary
  std::uint64_t unclaimed_bytes = 0;  // outside every message: in blocks no message starts in or runs through
  // The stretches of those outside bytes that hold data (not filler).
  std::uint64_t data_stretches = 0;
  std::uint64_t data_bytes = 0;
};

// The scan's counts and what the output side adds to them.
struct ExportStats : ScanCounts {
  std::uint64_t bytes_written = 0;  // bytes written to the output
  // Classic format with ExportOptions::count_misread only: of the messages,
  // those that mail readers opening the export as an mbox misread, each
  // once: with a line matching >*"From ", or run together with another,
  // having no empty line after their header section and another message
  // after them, or being that message (docs/formats.md). Then by cause.
  std::uint64_t misread_messages = 0;
  std::uint64_t misread_from_lines = 0;    // with a line matching >*"From "
  std::uint64_t misread_run_together = 0;  // the one without an empty line and the one after it
  // mboxrd, eml and maildir: messages whose header section ran straight
  // into its text, given the empty line after it (docs/formats.md).
  std::uint64_t empty_lines_added = 0;
  // maildir: of the messages, those an earlier export of the mailbox had
  // delivered there already, which were not delivered again.
  std::uint64_t already_there = 0;
  std::uint64_t bytes_salvaged = 0;  // written to ExportOptions::salvage_path, header lines included
  // eml: the file at the name of the message a failure or a stop cut short,
  // which that message did not replace and which is left as it was before
  // the export (the file of an earlier run); empty when there is none.
  std::string kept_file;
  // eml, Maildir: the existing output folders (a Maildir's cur/, new/ and
  // tmp/ among them) that allowed more than the mailbox and were narrowed
  // to its permissions.
  std::vector<std::string> narrowed_folders;
};

// What failed, so that a front end can choose its own words.
enum class ExportError {
  kNone,
  kMailboxOpen,        // the mailbox cannot be opened (or its size learnt)
  kMailboxRead,        // reading the mailbox failed
  kOutputOpen,         // the output (a file, the eml folder, a message file) cannot be opened or made
  kOutputPermissions,  // an existing output cannot be made as private as the mailbox: nothing was written
  kOutputWrite,        // writing the output failed (for eml and maildir also: setting a file's time)
  kOutputClose,        // closing the output failed: its data may not have reached the disk
  kOutputIsMailbox,    // the output names the mailbox itself, by some spelling: nothing was written
  kOutputIsProtected,  // the output names one of protected_files (another mailbox of a batch)
  kOutputIsSalvage,    // the output (or a message file of it) is the salvage file (salvage_path)
  kSalvageInOutput,    // the salvage file is the output, or lies in an output folder: nothing was written
  kOutputInUse,        // another export is writing the output (file or folder): nothing was written
  kOutputNotOwn,       // the eml folder holds a file no earlier export of this mailbox wrote: nothing was written
  kStopped,            // the progress callback asked the export to stop
  kMailboxChanged,     // the mailbox became shorter while it was read: what was found is written
  kOutOfMemory,        // memory ran short: before any output was touched when it was for the buffers
};

struct [[nodiscard]] ExportResult {
  int status = 0;  // 0: the whole mailbox was scanned; 1: failure or stopped
  ExportError kind = ExportError::kNone;
  std::string failed_path;        // on failure: the file the failure concerns
  std::string error;              // on failure: the system's words; empty where the kind says it all
  std::int64_t system_error = 0;  // the system's code (errno, GetLastError()); 0 for the engine's own kinds
  ExportStats stats;              // what was done, also on failure

  bool ok() const { return status == 0; }
  bool stopped() const { return kind == ExportError::kStopped; }
};

// "path: error" (just "error" for an empty path): the line every front end
// reports for a failure about a file, on the standard error stream, in the
// words the front end chose for the failure.
std::string DiagnosticLine(const std::string& path, const std::string& error);

}  // namespace velmora
