// The export engine: turns one Velmora mailbox file (".mbx") into one UNIX
// mailbox text file, without the client's index. Both file formats are
// described in docs/formats.md.
//
// Every call is complete in itself: it opens both files, scans the whole
// mailbox, closes both files and returns. Nothing is kept between calls,
// nothing is shown, no exception leaves the engine. The mailbox is only
// ever read.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

struct ExportStats {
  std::uint64_t messages = 0;       // exports written (a message found twice counts twice)
  std::uint64_t bytes_read = 0;     // bytes read from the mailbox
  std::uint64_t bytes_written = 0;  // bytes written to the output
};

struct ExportResult {
  int status = 0;           // 0: the whole mailbox was scanned; 1: failure
  std::string failed_path;  // on failure: the file the failure concerns
  std::string error;        // on failure: what went wrong, in the system's words
  ExportStats stats;        // what was done, also on failure

  bool ok() const { return status == 0; }
  // "path: error" (just "error" for an empty path), the line the engine's
  // callers report on the standard error stream.
  std::string Diagnostic() const;
};

// Exports the mailbox at src_path into dst_path (created, or emptied when it
// exists). Paths are native NUL-terminated byte strings, never null.
//
// Fails, before the output is opened, when dst_path names the mailbox
// itself by any spelling (a link, a relative form): the mailbox is never
// emptied. Fails when a file cannot be opened, read or written, including
// when the final flush or close of the output fails; what was written
// before a failure stays in the output.
ExportResult Export(const char* src_path, const char* dst_path);

}  // namespace velmora

// The classic entry point: the same export, reporting a failure as one
// line "path: error" on the standard error stream.
// Returns 0 on success, 1 on failure.
int ExportMailbox(const char* srcPath, const char* dstPath);
