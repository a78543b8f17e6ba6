#include "velmora/export.h"

#include <cstdio>
#include <memory>
#include <new>
#include <optional>

#include "classic_misreading.h"
#include "classic_writer.h"
#include "eml_folder.h"
#include "failure.h"
#include "file_stream.h"
#include "finish_behind.h"
#include "lf_text.h"
#include "list_writer.h"
#include "mailbox_format.h"
#include "maildir_delivery.h"
#include "mboxrd_writer.h"
#include "output_buffer.h"
#include "output_file.h"
#include "progress_tracking.h"
#include "scanner.h"
#include "stretch_output.h"
#include "velmora/platform/file_system.h"
#include "velmora/platform/paths.h"
#include "velmora/platform/system.h"
#include "write_behind.h"

namespace velmora {
namespace {

// result with the failure's kind, path and words; as it is when there is none.
ExportResult WithFailure(ExportResult result, Failure failure) {
  if (!failure.failed()) return result;
  result.status = 1;
  result.kind = failure.kind;
  result.failed_path = std::move(failure.path);
  result.system_error = failure.error.code();
  result.error = failure.error.ok() ? ExportErrorText(failure.kind)
                 : ExportErrorTextLeads(failure.kind)
                     ? std::string(ExportErrorText(failure.kind)) + ": " + failure.error.text()
                     : failure.error.text();
  return result;
}

// The opened mailbox and what it is.
struct Mailbox {
  std::unique_ptr<platform::File> file;
  platform::FileId id;
  std::uint64_t size = 0;
  platform::Permissions permissions;
};

Failure OpenMailbox(platform::FileSystem& files, const char* path, Mailbox* mailbox) {
  platform::Error error = files.Open(path, platform::OpenMode::kRead, &mailbox->file);
  if (error.ok()) error = mailbox->file->Identify(&mailbox->id);
  if (error.ok()) error = mailbox->file->Size(&mailbox->size);
  if (error.ok()) error = mailbox->file->GetPermissions(&mailbox->permissions);
  if (!error.ok()) return {ExportError::kMailboxOpen, path, std::move(error)};
  return {};
}

// How a scan ended, with what the mailbox's side of a failure was.
struct Scanned {
  ScanOutcome outcome;
  // The mailbox's side: kMailboxRead or kStopped when the reading ended the
  // scan early, kMailboxChanged when the mailbox became shorter meanwhile.
  Failure read_failure;
};

// The classic format exports every start; the others take one at a line
// start inside a message for a line of it, unless asked for every start.
InnerStarts InnerStartsFor(const ExportOptions& options) {
  return options.format == Format::kClassic || options.every_start ? InnerStarts::kExportAll
                                                                   : InnerStarts::kSkipLineStarts;
}

// What the scan does with the bytes outside every message: off-grid
// messages exported or not, and the stretches holding data written to the
// salvage file or handed to a listing (both read them again from the
// mailbox).
struct Outside {
  bool export_off_grid = false;
  OutputBuffer* salvage = nullptr;                                      // the salvage file, or null
  const std::function<void(const StretchInfo&)>* on_stretch = nullptr;  // a listing's, or null
};

// Runs the scan, with progress reports when they are asked for.
Scanned Scan(Mailbox& mailbox, const char* path, MessageWriter& writer, InnerStarts inner,
             const ProgressCallback& progress, const Outside& outside = {},
             std::size_t window_size = kDefaultWindowSize) {
  FileSource source(*mailbox.file, path, mailbox.size);
  Scanned scanned;
  OutsideScan settings;
  settings.export_off_grid = outside.export_off_grid;
  std::optional<SalvageWriter> salvage;
  std::optional<StretchLister> lister;
  if (outside.salvage != nullptr) settings.stretches = &salvage.emplace(source, *outside.salvage);
  if (outside.on_stretch != nullptr) settings.stretches = &lister.emplace(source, *outside.on_stretch);
  if (!progress) {
    scanned.outcome = ScanMailbox(source, writer, inner, settings, window_size);
  } else {
    MessageCounter counter(writer);
    ProgressSource reporting(source, path, mailbox.size, counter, progress);
    scanned.outcome = ScanMailbox(reporting, counter, inner, settings, window_size);
    reporting.Finish();
  }
  // A message cut short was ended by the scan (outcome.last_cut_short; when that
  // failed, the output's failure is the outcome).
  using Kind = ScanOutcome::Kind;
  if (scanned.outcome.kind == Kind::kReadFailed || scanned.outcome.kind == Kind::kStopped) {
    scanned.read_failure = scanned.outcome.status.TakeFailure();
  } else if (scanned.outcome.kind == Kind::kComplete && source.shrank()) {
    scanned.read_failure = {ExportError::kMailboxChanged, path, {}};
  }
  return scanned;
}

// What an output's side of an export came to: its failure, if any, and
// the bytes that reached it.
struct Written {
  Failure failure;
  std::uint64_t bytes_written = 0;
  std::uint64_t misread_messages = 0;  // classic only
};

Written ExportToFile(platform::FileSystem& files, Mailbox& mailbox, const char* src_path, const char* dst_path,
                     const Protection& protection, const ExportOptions& options, const Outside& outside,
                     Scanned* scanned) {
  Written written;
  // The buffer first: a lack of memory fails before the output is emptied.
  const std::string path = dst_path;
  FileSink sink;
  OutputBuffer out(sink);
  std::unique_ptr<platform::File> dst;
  if ((written.failure = OpenOutputFile(files, dst_path, protection, &dst)).failed()) return written;
  sink.Attach(dst.get(), path);
  ClassicWriter classic(out);
  MboxrdWriter mboxrd(out);
  MisreadingCounter counted_classic(classic);
  MessageWriter& writer = options.format == Format::kMboxrd ? static_cast<MessageWriter&>(mboxrd)
                          : options.count_misread           ? static_cast<MessageWriter&>(counted_classic)
                                                            : classic;
  *scanned = Scan(mailbox, src_path, writer, InnerStartsFor(options), options.progress, outside);
  written.misread_messages = counted_classic.misread();

  // Whatever was exported before a read failure is still handed over.
  if (scanned->outcome.kind == ScanOutcome::Kind::kWriteFailed) {
    written.failure = scanned->outcome.status.TakeFailure();
  } else {
    written.failure = out.Flush().TakeFailure();
  }
  platform::Error close_error = dst->Close();
  if (!written.failure.failed() && !close_error.ok()) {
    written.failure = {ExportError::kOutputClose, dst_path, std::move(close_error)};
  }
  written.bytes_written = sink.bytes_written();
  return written;
}

// How the lines of a message stand in its file: as stored (CR LF), or with
// CR LF as LF.
enum class LineEnds { kAsStored, kLf };

// Writes one file per message through writer into destination: the scan's
// messages (their lines turned to LF on the scan's thread, for kLf) are
// written on a thread of their own, and the files finished on another,
// where the system gives them.
Written ExportToMessageFiles(MessageFileWriter& writer, MessageFileDestination& destination, LineEnds line_ends,
                             Mailbox& mailbox, const char* src_path, const ExportOptions& options,
                             const Outside& outside, Scanned* scanned) {
  FinishBehind finishing(destination);
  const bool finish_behind = finishing.Start();
  if (finish_behind) writer.FinishOn(&finishing);
  WriteBehind behind(writer);
  const bool write_behind = behind.Start();
  MessageWriter& files = write_behind ? static_cast<MessageWriter&>(behind) : writer;
  std::optional<LfText> lf;
  if (line_ends == LineEnds::kLf) lf.emplace(files);
  *scanned = Scan(mailbox, src_path, lf ? static_cast<MessageWriter&>(*lf) : files, InnerStartsFor(options),
                  options.progress, outside);
  // Whatever the scan handed over before it ended is written out, and
  // every file written is finished.
  Status written_out = behind.Finish();
  Status finished = finishing.Finish();
  Written written;
  const bool finishing_failed = !finished.ok();
  if (finishing_failed) {
    // Its file came before any the writer failed at after it.
    written.failure = finished.TakeFailure();
  } else if (scanned->outcome.kind == ScanOutcome::Kind::kWriteFailed) {
    written.failure = scanned->outcome.status.TakeFailure();
  } else {
    written.failure = written_out.TakeFailure();
  }
  if (written.failure.failed()) {
    writer.Abandon();
    // The scan went on ahead of the writer, and the writer ahead of the
    // finishing: the messages are those up to the one that failed.
    if (finishing_failed) {
      scanned->outcome.messages = finishing.failed_at();
    } else if (write_behind) {
      scanned->outcome.messages = behind.messages_begun();
    }
  }
  writer.FinishOn(nullptr);
  written.bytes_written = writer.bytes_written() + finishing.bytes_written();
  return written;
}

Written ExportToEmlFolder(platform::FileSystem& files, Mailbox& mailbox, const char* src_path, const char* dst_path,
                          const Protection& protection, const ExportOptions& options, const Outside& outside,
                          Scanned* scanned) {
  EmlFolder folder(files, dst_path, protection);
  MessageFileWriter writer(folder);  // its buffer before the folder is made
  std::unique_ptr<platform::FolderLock> lock;
  if (Failure failure = PrepareOutputFolders(files, dst_path, {""}, protection, &lock); failure.failed())
    return {failure};
  return ExportToMessageFiles(writer, folder, LineEnds::kAsStored, mailbox, src_path, options, outside, scanned);
}

Written ExportToMaildir(platform::FileSystem& files, Mailbox& mailbox, const char* src_path, const char* dst_path,
                        const Protection& protection, const ExportOptions& options, const Outside& outside,
                        Scanned* scanned) {
  // The writer and its buffer before any folder is made.
  MaildirDeliverer deliverer{platform::Now, platform::ProcessId(), platform::HostName()};
  // Messages off the grid may lie closer together than blocks.
  const std::uint64_t most_messages = mailbox.size / (options.deep ? kEndLineSize : kBlockSize) + 1;
  MaildirDelivery maildir(files, dst_path, protection, std::move(deliverer), most_messages);
  MessageFileWriter writer(maildir);
  std::unique_ptr<platform::FolderLock> lock;
  if (Failure failure = PrepareOutputFolders(files, dst_path, {"", "cur", "new", "tmp"}, protection, &lock);
      failure.failed()) {
    return {failure};
  }
  return ExportToMessageFiles(writer, maildir, LineEnds::kLf, mailbox, src_path, options, outside, scanned);
}

// The salvage file: opened as any output, written through a buffer.
struct SalvageFile {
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

  ReserveScanBuffers();  // before any output is touched
  Protection protection;
  protection.mailbox = mailbox.id;
  protection.others = &options.protected_files.identities();
  protection.LimitsFrom(mailbox.permissions);
  if (options.make_missing_folders) {
    if (const std::string parent = platform::ParentFolder(dst_path); !parent.empty()) {
      if (platform::Error error = files.MakeFolders(parent, protection.folder_limit); !error.ok()) {
        return WithFailure(result, {ExportError::kOutputOpen, parent, std::move(error)});
      }
    }
  }

  // The salvage file is opened first, and no output may then be it.
  std::unique_ptr<SalvageFile> salvage;
  if (!options.salvage_path.empty()) {
    salvage = std::make_unique<SalvageFile>();
    salvage->path = options.salvage_path;
    if (Failure failure = salvage->Open(files, protection); failure.failed())
      return WithFailure(result, std::move(failure));
    protection.salvage = &salvage->id;
  }
  Outside outside;
  outside.export_off_grid = options.deep;
  if (salvage) outside.salvage = &salvage->out;

  Scanned scanned;
  Written written;
  switch (options.format) {
    case Format::kEml:
      written = ExportToEmlFolder(files, mailbox, src_path, dst_path, protection, options, outside, &scanned);
      break;
    case Format::kMaildir:
      written = ExportToMaildir(files, mailbox, src_path, dst_path, protection, options, outside, &scanned);
      break;
    case Format::kClassic:
    case Format::kMboxrd:
      written = ExportToFile(files, mailbox, src_path, dst_path, protection, options, outside, &scanned);
      break;
  }
  static_cast<ScanCounts&>(result.stats) = scanned.outcome;
  result.stats.bytes_written = written.bytes_written;
  result.stats.misread_messages = written.misread_messages;
  if (salvage) {
    // A failed write to the salvage file is already the export's failure.
    Failure closed = salvage->Close(written.failure.failed() && written.failure.path == salvage->path);
    result.stats.bytes_salvaged = salvage->sink.bytes_written();
    if (!written.failure.failed()) written.failure = std::move(closed);
  }
  return WithFailure(result, written.failure.failed() ? std::move(written.failure) : std::move(scanned.read_failure));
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
  MessageWriter& describe = describe_behind ? static_cast<MessageWriter&>(behind) : writer;
  Outside outside;
  outside.export_off_grid = true;
  const std::function<void(const StretchInfo&)> keep_stretch = [&describe](const StretchInfo& stretch) {
    describe.NoteStretch(stretch);
  };
  if (on_stretch) outside.on_stretch = &keep_stretch;
  Scanned scanned = Scan(mailbox, src_path, describe, InnerStarts::kExportAll, progress, outside, kListingWindow);
  Status described = behind.Finish();
  // Only running out of memory stops a description, and it is told as
  // where the description runs on the scan's thread.
  if (!described.ok()) return WithFailure({}, described.TakeFailure());
  writer.Finish();
  static_cast<ScanCounts&>(result.stats) = scanned.outcome;
  return WithFailure(result, std::move(scanned.read_failure));
}

}  // namespace

const char* ExportErrorText(ExportError kind) {
  switch (kind) {
    case ExportError::kNone: return "no error";
    case ExportError::kMailboxOpen: return "cannot open the mailbox";
    case ExportError::kMailboxRead: return "cannot read the mailbox";
    case ExportError::kMailboxChanged: return "changed while it was read (it became shorter)";
    case ExportError::kOutputOpen: return "cannot open the output";
    case ExportError::kOutputPermissions: return "cannot make the output as private as the mailbox";
    case ExportError::kOutputWrite: return "cannot write the output";
    case ExportError::kOutputClose: return "cannot close the output";
    case ExportError::kOutputIsMailbox: return "the output file is the mailbox itself";
    case ExportError::kOutputIsProtected: return "the output file is one of the mailboxes being exported";
    case ExportError::kOutputIsSalvage: return "the output file is the salvage file";
    case ExportError::kStopped: return "stopped";
    case ExportError::kOutOfMemory: return "not enough memory";
    case ExportError::kOutputInUse: return "in use: another export is writing to it";
  }
  return "unknown error";
}

bool ExportErrorTextLeads(ExportError kind) { return kind == ExportError::kOutputPermissions; }

ProtectedFiles::ProtectedFiles() : identities_(std::make_shared<Identities>()) {}

void ProtectedFiles::Add(const std::string& path, platform::FileSystem* file_system) {
  platform::FileId id;
  if (platform::FileSystemOr(file_system).IdentifyPath(path, &id).ok()) identities_->Insert(id);
}

std::string DiagnosticLine(const std::string& path, const std::string& error) {
  return path.empty() ? error : path + ": " + error;
}

std::string ExportResult::Diagnostic() const { return DiagnosticLine(failed_path, error); }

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
  if (!result.ok()) std::fprintf(stderr, "%s\n", result.Diagnostic().c_str());
  return result.status;
}
