// One export as it runs: the mailbox being read, where the output goes,
// what protects what, and the scan that hands the messages on. Each
// format's output (format_output.h) is assembled from one of these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "failure.h"
#include "output_file.h"
#include "scanner.h"
#include "velmora/options.h"
#include "velmora/platform/file_system.h"

namespace velmora {

class MessageCounter;
class MessageWriter;
class OutputBuffer;

// The opened mailbox and what it is.
struct Mailbox {
  std::unique_ptr<platform::File> file;
  platform::FileId id;
  std::uint64_t size = 0;
  platform::Permissions permissions;
};

// Opens path for reading and learns what it is; kMailboxOpen on failure.
Failure OpenMailbox(platform::FileSystem& files, const char* path, Mailbox* mailbox);

// What the scan does with the bytes outside every message: off-grid
// messages exported or not, and the stretches holding data written to the
// salvage file or noted to the scan's writer, for a listing (both read
// them again from the mailbox).
struct Outside {
  bool export_off_grid = false;
  HiddenStarts hidden = HiddenStarts::kNotLooked;
  OutputBuffer* salvage = nullptr;  // the salvage file, or null
  bool note_stretches = false;      // the writer is told NoteStretch
};

// Everything one export needs from the moment its output is opened. All
// of it is the caller's and outlives the export.
struct ExportRun {
  platform::FileSystem& files;
  Mailbox& mailbox;
  const char* mailbox_path;
  const char* output_path;
  const Protection& protection;
  const ExportOptions& options;
  Outside outside;
};

// How a scan ended, with what the mailbox's side of a failure was.
struct Scanned {
  ScanOutcome outcome;
  // The mailbox's side of the ending: kMailboxRead or kStopped when the
  // reading ended the scan early, kMailboxChanged when the mailbox became
  // shorter meanwhile; none otherwise.
  Failure mailbox_ending;
};

// What an output's side of an export came to: its failure, if any, and
// the bytes that reached it.
struct Written {
  Failure failure;
  std::uint64_t bytes_written = 0;
  std::uint64_t misread_messages = 0;  // when misreadings were counted
  std::uint64_t misread_from_lines = 0;
  std::uint64_t misread_run_together = 0;
  std::uint64_t empty_lines_added = 0;  // after header sections that ran into their text
  std::uint64_t already_there = 0;      // found in the output from an earlier export, not written again
  std::string kept_file = {};           // ExportStats::kept_file
  std::vector<std::string> narrowed_folders = {};
};

// Runs the scan of the mailbox into writer. With counter (the chain's
// message counter, which must stand in it) the scan reports its progress
// to progress.
Scanned Scan(Mailbox& mailbox, const char* path, MessageWriter& writer, InnerStarts inner,
             const ProgressCallback& progress, const MessageCounter* counter, const Outside& outside,
             std::size_t window_size = kDefaultWindowSize);

}  // namespace velmora
