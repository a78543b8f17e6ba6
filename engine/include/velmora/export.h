// The export engine: turns one Velmora mailbox file (".mbx") into one UNIX
// mailbox text file (or a folder of message files), without the client's
// index. The file formats are described in docs/formats.md.
//
// Every call is complete in itself: it opens both files, scans the whole
// mailbox, closes both files and returns. Nothing is kept between calls,
// nothing is shown, no exception leaves the engine. The mailbox is only
// ever read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// What the output looks like (docs/formats.md).
enum class Format {
  kClassic,  // one file: each message behind "From export", as stored (CR LF)
  kMboxrd,   // one file: the standard UNIX mailbox ("From SENDER DATE", LF, ">From " quoting)
  kEml,      // a folder: one file per message, 00001.eml, 00002.eml, ...
};

// How far a scan has come.
struct Progress {
  std::uint64_t bytes_scanned = 0;  // of the mailbox, from its start
  std::uint64_t mailbox_size = 0;
  std::uint64_t messages = 0;  // found so far
};

// Called every few MiB of the mailbox and once when the scan is over. It
// runs on the caller's thread and must not throw.
using ProgressCallback = std::function<void(const Progress&)>;

struct ExportOptions {
  Format format = Format::kClassic;
  ProgressCallback progress;  // may be empty
  // Further files that no output may overwrite (the other mailboxes of a
  // batch), besides the mailbox being exported.
  std::vector<std::string> protected_paths;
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

// The same with a choice of format. For Format::kEml, dst_path is a folder,
// created when missing; files in it with the names written are replaced,
// and each file's modification time is the message's date when it has one.
ExportResult Export(const char* src_path, const char* dst_path, const ExportOptions& options);

// One message as a listing sees it. Header values are unfolded and as
// stored: encoded words are not decoded, no character set is converted.
struct MessageInfo {
  std::uint64_t offset = 0;  // where the message starts in the mailbox
  std::uint64_t size = 0;    // bytes of its text, as the classic format writes it
  bool terminated = false;   // ended with its end line, or ran on to the end of the mailbox
  std::string date;
  std::string from;
  std::string subject;
};

// Scans the mailbox as an export would, writing nothing, and hands each
// message found to on_message in mailbox order. stats.bytes_written is 0.
ExportResult ListMailbox(const char* src_path, const std::function<void(const MessageInfo&)>& on_message,
                         const ProgressCallback& progress = {});

}  // namespace velmora

// The classic entry point: the same export, reporting a failure as one
// line "path: error" on the standard error stream.
// Returns 0 on success, 1 on failure.
int ExportMailbox(const char* srcPath, const char* dstPath);
