// The export engine: turns one Velmora mailbox file (".mbx") into one UNIX
// mailbox text file (or a folder of message files), without the client's
// index. The file formats are described in docs/formats.md.
//
// Every call is complete in itself: it opens both files, scans the whole
// mailbox, closes both files and returns. No exception leaves the engine,
// and it shows nothing. The mailbox is only ever read.
//
// Paths are UTF-8, NUL-terminated, never null, on every system (the
// platform layer converts them to the system's own form).
//
// Threads: the engine holds no global state. Calls may run at once on
// different threads (for different outputs); the callbacks of a call run on
// the thread that made it. Error texts are made thread-safely.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace velmora::platform {
class FileSystem;
}  // namespace velmora::platform

namespace velmora {

struct ExportStats {
  std::uint64_t messages = 0;        // exports written (a message found twice counts twice)
  std::uint64_t inner_exports = 0;   // of them, those that started inside the message before
  std::uint64_t skipped_starts = 0;  // starts inside a message taken for its body, not exported
  std::uint64_t bytes_read = 0;      // of the mailbox, each byte counted once: how far the scan came
  std::uint64_t bytes_reread = 0;    // read again after going back to a start inside a message
  std::uint64_t bytes_written = 0;   // bytes written to the output
  // Classic format with ExportOptions::count_misread only: of the messages,
  // those that mail readers opening the export as an mbox misread: with a
  // line matching >*"From ", or with no empty line after their header
  // section and another message after them (docs/formats.md).
  std::uint64_t misread_messages = 0;
  // The last message written ends where the export stopped or the mailbox
  // could no longer be read, not where the message ends.
  bool last_cut_short = false;

  // Messages found off the 512-byte grid, in bytes outside every message
  // (docs/formats.md): exported with ExportOptions::deep (and then counted
  // in `messages` too), else only counted here.
  std::uint64_t off_grid = 0;
  // Every byte scanned is in exactly one of these four.
  std::uint64_t message_bytes = 0;    // in the messages found at the grid, up to the end of their end lines
  std::uint64_t off_grid_bytes = 0;   // in the messages found off the grid
  std::uint64_t left_over_bytes = 0;  // outside every message: after an end line, up to the next boundary
  std::uint64_t unclaimed_bytes = 0;  // outside every message: in blocks no message starts in or runs through
  // The stretches of those outside bytes that hold data (not filler).
  std::uint64_t data_stretches = 0;
  std::uint64_t data_bytes = 0;
  std::uint64_t bytes_salvaged = 0;  // written to ExportOptions::salvage_path, header lines included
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
  kOutputInUse,        // another export is writing the output (file or folder): nothing was written
  kStopped,            // the progress callback asked the export to stop
  kMailboxChanged,     // the mailbox became shorter while it was read: what was found is written
  kOutOfMemory,        // memory ran short: before any output was touched when it was for the buffers
};

// The engine's English words for a kind ("the output file is the mailbox
// itself"); for kinds the system explains, what the engine was doing.
const char* ExportErrorText(ExportError kind);

// Whether a failure's words begin with ExportErrorText(kind), since the
// system's words alone would not say what failed ("Operation not
// permitted" from narrowing an output's permissions).
bool ExportErrorTextLeads(ExportError kind);

struct [[nodiscard]] ExportResult {
  int status = 0;  // 0: the whole mailbox was scanned; 1: failure or stopped
  ExportError kind = ExportError::kNone;
  std::string failed_path;        // on failure: the file the failure concerns
  std::string error;              // on failure: the system's words, else ExportErrorText(kind); both
                                  // ("cannot ...: the system's words") where ExportErrorTextLeads(kind)
  std::int64_t system_error = 0;  // the system's code (errno, GetLastError()); 0 for the engine's own kinds
  ExportStats stats;              // what was done, also on failure

  bool ok() const { return status == 0; }
  bool stopped() const { return kind == ExportError::kStopped; }
  // DiagnosticLine(failed_path, error).
  std::string Diagnostic() const;
};

// "path: error" (just "error" for an empty path): the line every front end
// reports for a failure about a file, on the standard error stream.
std::string DiagnosticLine(const std::string& path, const std::string& error);

// What the output looks like (docs/formats.md).
enum class Format {
  kClassic,  // one file: each message behind "From export", as stored (CR LF)
  kMboxrd,   // one file: the standard UNIX mailbox ("From SENDER DATE", LF, ">From " quoting)
  kEml,      // a folder: one file per message, 00001.eml, 00002.eml, ...
  kMaildir,  // a Maildir: each message delivered into cur/ as unread, LF
};

// Whether a format's output is one file or a folder of files.
enum class OutputKind { kFile, kFolder };

// A format as the front ends present it: the one list of formats that the
// options, the help, the derived output names and the benchmark read.
struct FormatInfo {
  const char* name;  // as --format takes it: "classic"
  Format format;
  OutputKind output;
  // What replaces the mailbox's extension in the output's name: ".txt";
  // "" for a folder (see DerivedOutputName).
  const char* extension;
  const char* help;  // one line of --help, after the name
};

// Every format, the default (classic) first.
std::span<const FormatInfo> Formats();

// The entry of a format, and the one a name picks (null for none).
const FormatInfo& InfoOf(Format format);
const FormatInfo* FindFormat(std::string_view name);

// How far a scan has come.
struct Progress {
  std::uint64_t bytes_scanned = 0;  // of the mailbox, from its start
  std::uint64_t mailbox_size = 0;
  std::uint64_t messages = 0;  // found so far
};

enum class ProgressReply { kGoOn, kStop };

// Called every few MiB of the mailbox and once when the scan is over. It
// runs on the caller's thread and must not throw. kStop (a cancel button,
// Ctrl-C) ends the export at the next report: the result is kStopped, and
// what was written until then stays, flushed and closed. The report after
// the scan is over cannot stop it any more.
using ProgressCallback = std::function<ProgressReply(const Progress&)>;

// Files that no output may overwrite, besides the mailbox being exported:
// the other mailboxes of a batch. Each file is identified once, when it is
// added, so that every export of a batch checks its outputs against all of
// them without looking at their names again. Copies share one set.
class ProtectedFiles {
 public:
  class Identities;  // the engine's own

  ProtectedFiles();
  // Identifies the file that path names now (through file_system; null:
  // the system's). A path that names nothing is left out: there is nothing
  // there to overwrite.
  void Add(const std::string& path, platform::FileSystem* file_system = nullptr);
  const Identities& identities() const { return *identities_; }

 private:
  std::shared_ptr<Identities> identities_;
};

struct ExportOptions {
  Format format = Format::kClassic;
  // Every format but the classic one takes a message start found at a line
  // start inside the message before it for a line of that message, and
  // skips it (docs/formats.md). With every_start, each start is exported,
  // as the classic format always does.
  bool every_start = false;
  // Classic format: count ExportStats::misread_messages, which costs one
  // more look at the exported text (a few per cent of the export's time).
  bool count_misread = false;
  // Also export the messages found off the block grid, each where it lies
  // in mailbox order; what the block scan exports stays the same.
  bool deep = false;
  // When not empty: a file written with every stretch outside every
  // message that holds data, as stored, each behind a line naming it
  // (docs/formats.md). Made as any output is, with the same checks; it may
  // not be the output itself.
  std::string salvage_path;
  ProgressCallback progress;  // may be empty
  // The missing folders above dst_path are made (before the output is
  // touched), allowing no more than the mailbox, as the output's own are:
  // a batch's outputs under an output folder.
  bool make_missing_folders = false;
  ProtectedFiles protected_files;
  // Where files are opened; null: the system's. Tests pass one that fails
  // on purpose. Must outlive the call.
  platform::FileSystem* file_system = nullptr;
};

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
// emptied (kOutputPermissions when it cannot be).
ExportResult Export(const char* src_path, const char* dst_path);

// The same with a choice of format. For Format::kEml, dst_path is a folder,
// created when missing; files in it with the names written are replaced,
// and each file's modification time is the message's date when it has one.
// For Format::kMaildir, dst_path is a Maildir, created (with cur/, new/ and
// tmp/) when missing; each message gets a new name in cur/, nothing there
// is ever replaced, and the files' times are the messages' dates too.
ExportResult Export(const char* src_path, const char* dst_path, const ExportOptions& options);

// One message as a listing sees it. Header values are unfolded and as
// stored: encoded words are not decoded, no character set is converted.
struct MessageInfo {
  std::uint64_t offset = 0;  // where the message starts in the mailbox
  std::uint64_t size = 0;    // bytes of its text, as the classic format writes it
  bool terminated = false;   // true: ended with its end line; false: ran on to the end of the mailbox
  // Set when the message starts inside the one listed before it, which was
  // still being copied: whether a line of that one starts here too, which
  // makes every format but the classic one skip this start.
  bool inside_previous = false;
  bool at_line_start = false;
  // What makes mail readers misread it in the classic format (see
  // ExportStats::misread_messages): a line matching >*"From "; no empty
  // line after its header section, while another message follows, which
  // readers would take for part of it.
  bool from_line = false;
  bool no_empty_line = false;
  bool off_grid = false;  // found off the block grid, in bytes outside every message
  std::string date;
  std::string from;
  std::string subject;
};

// A stretch of bytes outside every message that holds data.
struct StretchInfo {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  bool left_over = false;    // true: after an end line, up to the next block boundary; false: unclaimed blocks
  bool holds_start = false;  // a line of it begins with a message-start prefix
  std::string first_line;    // its first line as stored (leading NULs left out), at most 200 bytes, without CR LF
};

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
// line "path: error" on the standard error stream.
// Returns 0 on success, 1 on failure.
[[nodiscard]] int ExportMailbox(const char* srcPath, const char* dstPath);
