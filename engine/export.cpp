#include "velmora/export.h"

#include <cstdio>
#include <memory>
#include <new>
#include <optional>

#include "export_run.h"
#include "failure.h"
#include "file_stream.h"
#include "format_parts.h"
#include "list_writer.h"
#include "output_buffer.h"
#include "output_file.h"
#include "scanner.h"
#include "stretch_output.h"
#include "velmora/platform/file_system.h"
#include "velmora/platform/paths.h"
#include "write_behind.h"
#include "writer_chain.h"

namespace velmora {
namespace {

// result with the failure's kind, path and words; as it is when there is none.
ExportResult WithFailure(ExportResult result, Failure failure) {
  if (!failure.failed()) return result;
  result.status = 1;
  result.kind = failure.kind;
  result.failed_path = std::move(failure.path);
  result.system_error = failure.error.code();
  result.error = failure.error.text();
  return result;
}

// Scans the mailbox into the chain in front of the format's open output
// and closes the output.
Written ExportThrough(const ExportRun& run, const FormatParts& parts, FormatOutput& output, WriterChain& chain,
                      Scanned* scanned) {
  *scanned = Scan(run.mailbox, run.mailbox_path, chain.head(), InnerStartsFor(parts, run.options), run.options.progress,
                  chain.counter(), run.outside);
  chain.Finish(&scanned->outcome);
  Written written = output.Close(*scanned);
  written.misread_messages = chain.misread();
  written.misread_from_lines = chain.misread_from_lines();
  written.misread_run_together = chain.misread_run_together();
  written.empty_lines_added = chain.empty_lines_added();
  return written;
}

// The salvage file: opened as any output, written through a buffer.
struct SalvageFile {
  explicit SalvageFile(std::string salvage_path) : path(std::move(salvage_path)) {}

  std::string path;
  std::unique_ptr<platform::File> file;
  platform::FileId id;
  FileSink sink;
  OutputBuffer out{sink};

  Failure Open(platform::FileSystem& files, const Protection& protection) {
    if (Failure failure = OpenOutputFile(files, path, protection, &file); failure.failed()) return failure;
    sink.Attach(file.get(), path);
    if (platform::Error error = file->Identify(&id); !error.ok()) return {ExportError::kOutputOpen, path, error};
    return {};
  }
  // Flushes (unless a write failed before) and closes.
  Failure Close(bool write_failed) {
    Failure failure = write_failed ? Failure{} : out.Flush().TakeFailure();
    platform::Error close_error = file->Close();
    if (!failure.failed() && !close_error.ok()) failure = {ExportError::kOutputClose, path, std::move(close_error)};
    return failure;
  }
};

ExportResult ExportTo(const char* src_path, const char* dst_path, const ExportOptions& options) {
  platform::FileSystem& files = platform::FileSystemOr(options.file_system);
  ExportResult result;
  Mailbox mailbox;
  if (Failure failure = OpenMailbox(files, src_path, &mailbox); failure.failed()) {
    return WithFailure(result, std::move(failure));
  }
  Protection protection;
  protection.mailbox = mailbox.id;
  protection.others = &options.protected_files.identities();
  protection.LimitsFrom(mailbox.permissions);
  // What stands at the salvage file's name now is no output either.
  platform::FileId salvage_before;
  bool salvage_made = !options.salvage_path.empty();  // no file stood at its name
  if (!options.salvage_path.empty() && files.IdentifyPath(options.salvage_path, &salvage_before).ok()) {
    protection.salvage = &salvage_before;
    salvage_made = false;
  }
  ExportRun run{files, mailbox, src_path, dst_path, protection, options, {}};
  run.outside.export_off_grid = options.deep;

  // Every buffer before anything is touched, so that a lack of memory
  // fails first; then the output, checked and locked; the salvage file
  // last, so that no refusal empties it. The scan's buffers wait in the
  // pool after the others are made, which might take one of their size.
  const FormatParts& parts = PartsOf(options.format);
  run.outside.hidden = parts.cuts_at_hidden_starts ? HiddenStarts::kCut
                       : options.deep              ? HiddenStarts::kAlsoExport
                                                   : HiddenStarts::kNotLooked;
  const std::unique_ptr<FormatOutput> output = parts.make(run);
  WriterChain chain(output->writer(), run.options, &parts);  // with a thread's batches, where the row has one
  std::unique_ptr<SalvageFile> salvage;
  if (!options.salvage_path.empty()) salvage = std::make_unique<SalvageFile>(options.salvage_path);
  ReserveScanBuffers();
  if (salvage) ReserveSalvageBuffer();
  if (const std::string& root = options.make_folders_below; !root.empty()) {
    // dst_path lies under root: what its folder has beyond root is made
    // below it.
    const std::string parent = platform::ParentFolder(dst_path);
    const std::string below =
        parent.size() > root.size() && parent.compare(0, root.size(), root) == 0 ? parent.substr(root.size()) : "";
    std::string failed;
    if (platform::Error error = platform::MakeFoldersBelow(files, root, below, protection.folder_limit, &failed);
        !error.ok()) {
      return WithFailure(result, {ExportError::kOutputOpen, failed, std::move(error)});
    }
  }
  if (Failure failure = output->Open(); failure.failed()) return WithFailure(result, std::move(failure));
  if (salvage) {
    if (output->Holds(salvage->path)) return WithFailure(result, {ExportError::kSalvageInOutput, salvage->path, {}});
    protection.salvage = nullptr;  // what stood there is the salvage file's to replace
    if (Failure failure = salvage->Open(files, protection); failure.failed()) {
      return WithFailure(result, std::move(failure));
    }
    protection.salvage = &salvage->id;
    run.outside.salvage = &salvage->out;
  }

  Scanned scanned;
  Written written = ExportThrough(run, parts, *output, chain, &scanned);
  static_cast<ScanCounts&>(result.stats) = scanned.outcome;
  result.stats.bytes_written = written.bytes_written;
  result.stats.misread_messages = written.misread_messages;
  result.stats.misread_from_lines = written.misread_from_lines;
  result.stats.misread_run_together = written.misread_run_together;
  result.stats.kept_file = std::move(written.kept_file);
  result.stats.narrowed_folders = std::move(written.narrowed_folders);
  result.stats.empty_lines_added = written.empty_lines_added;
  result.stats.already_there = written.already_there;
  if (salvage) {
    // A failed write to the salvage file is already the export's failure.
    Failure closed = salvage->Close(written.failure.failed() && written.failure.path == salvage->path);
    result.stats.bytes_salvaged = salvage->sink.bytes_written();
    const bool closed_ok = !closed.failed();
    if (!written.failure.failed()) written.failure = std::move(closed);
    // Nothing to salvage: the file made for it goes again (one that stood
    // there before, which may be a device, is left as it is).
    platform::FileId now;
    if (result.stats.bytes_salvaged == 0 && salvage_made && closed_ok && files.IdentifyPath(salvage->path, &now).ok() &&
        now == salvage->id) {
      static_cast<void>(files.RemoveFile(salvage->path));
    }
  }
  return WithFailure(result, written.failure.failed() ? std::move(written.failure) : std::move(scanned.mailbox_ending));
}

// A listing's reads are small enough that the scan finds each in its own
// cache, where the kernel put it: it only looks at the bytes, and looks at
// all of them (large reads go out to memory before the scan reaches them).
constexpr std::size_t kListingWindow = 64 * 1024;

ExportResult ListWithoutCatching(const char* src_path, const std::function<void(const MessageInfo&)>& on_message,
                                 const std::function<void(const StretchInfo&)>& on_stretch,
                                 const ProgressCallback& progress, platform::FileSystem* file_system) {
  platform::FileSystem& files = platform::FileSystemOr(file_system);
  ExportResult result;
  Mailbox mailbox;
  if (Failure failure = OpenMailbox(files, src_path, &mailbox); failure.failed()) {
    return WithFailure(result, std::move(failure));
  }
  // The messages are described (and handed to on_message) on a thread of
  // their own where the system gives one, while the scan reads on.
  ListWriter writer(on_message, on_stretch);
  WriteBehind behind(writer, WriteBehind::kForListing);
  const bool describe_behind = behind.Start();
  ExportOptions listing;
  listing.progress = progress;
  WriterChain chain(describe_behind ? static_cast<MessageWriter&>(behind) : writer, listing, nullptr);
  Outside outside;
  outside.export_off_grid = true;
  outside.hidden = HiddenStarts::kAlsoExport;  // each start the classic format exports with --deep
  outside.note_stretches = static_cast<bool>(on_stretch);
  Scanned scanned = Scan(mailbox, src_path, chain.head(), InnerStarts::kExportAll, progress, chain.counter(), outside,
                         kListingWindow);
  Status described = behind.Drain();
  // Only running out of memory stops a description, and it is told as
  // where the description runs on the scan's thread.
  if (!described.ok()) return WithFailure({}, described.TakeFailure());
  writer.HandOnLast();
  static_cast<ScanCounts&>(result.stats) = scanned.outcome;
  return WithFailure(result, std::move(scanned.mailbox_ending));
}

}  // namespace

ProtectedFiles::ProtectedFiles() : identities_(std::make_shared<Identities>()) {}

void ProtectedFiles::Add(const std::string& path, platform::FileSystem* file_system) {
  platform::FileId id;
  if (platform::FileSystemOr(file_system).IdentifyPath(path, &id).ok()) identities_->Insert(id);
}

std::string DiagnosticLine(const std::string& path, const std::string& error) {
  return path.empty() ? error : path + ": " + error;
}

ExportResult Export(const char* src_path, const char* dst_path) { return Export(src_path, dst_path, {}); }

ExportResult Export(const char* src_path, const char* dst_path, const ExportOptions& options) {
  // The engine's buffers and names are its only allocations; none failing
  // may end the program.
  try {
    return ExportTo(src_path, dst_path, options);
  } catch (const std::bad_alloc&) {
    return WithFailure({}, {ExportError::kOutOfMemory, "", {}});
  }
}

ExportResult ListMailbox(const char* src_path, const std::function<void(const MessageInfo&)>& on_message,
                         const ProgressCallback& progress, platform::FileSystem* file_system) {
  return ListMailbox(src_path, on_message, {}, progress, file_system);
}

ExportResult ListMailbox(const char* src_path, const std::function<void(const MessageInfo&)>& on_message,
                         const std::function<void(const StretchInfo&)>& on_stretch, const ProgressCallback& progress,
                         platform::FileSystem* file_system) {
  try {
    return ListWithoutCatching(src_path, on_message, on_stretch, progress, file_system);
  } catch (const std::bad_alloc&) {
    return WithFailure({}, {ExportError::kOutOfMemory, "", {}});
  }
}

}  // namespace velmora

int ExportMailbox(const char* srcPath, const char* dstPath) {
  const velmora::ExportResult result = velmora::Export(srcPath, dstPath);
  if (!result.ok()) {
    const std::string line =
        result.error.empty() ? result.failed_path : velmora::DiagnosticLine(result.failed_path, result.error);
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  return result.status;
}
