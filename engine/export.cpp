#include "velmora/export.h"

#include <cstdio>
#include <memory>

#include "classic_writer.h"
#include "eml_writer.h"
#include "file_stream.h"
#include "list_writer.h"
#include "mboxrd_writer.h"
#include "output_buffer.h"
#include "output_file.h"
#include "progress_tracking.h"
#include "scanner.h"
#include "velmora/platform/file_system.h"

namespace velmora {
namespace {

ExportResult Failure(ExportResult result, const std::string& path, std::string error) {
  result.status = 1;
  result.failed_path = path;
  result.error = std::move(error);
  return result;
}

// The opened mailbox and what it is.
struct Mailbox {
  platform::File file;
  platform::FileId id;
  std::uint64_t size = 0;
};

int OpenMailbox(const char* path, Mailbox* mailbox) {
  int error = 0;
  mailbox->file = platform::File::Open(path, platform::OpenMode::kRead, &error);
  if (error == 0) error = mailbox->file.Identify(&mailbox->id);
  if (error == 0) error = mailbox->file.Size(&mailbox->size);
  return error;
}

// Runs the scan, with progress reports when they are asked for.
ScanOutcome Scan(Mailbox& mailbox, MessageWriter& writer, const ProgressCallback& progress) {
  FileSource source(mailbox.file);
  if (!progress) return ScanMailbox(source, writer);
  CountingWriter counter(writer);
  ProgressSource reporting(source, mailbox.size, counter, progress);
  const ScanOutcome outcome = ScanMailbox(reporting, counter);
  reporting.Finish();
  return outcome;
}

// Where a format's bytes go: one output file, or one file per message.
struct WriteOutcome {
  int error = 0;
  std::string path;  // the file the error concerns
  std::uint64_t bytes_written = 0;
};

WriteOutcome ExportToFile(Mailbox& mailbox, const char* dst_path, const KeptFiles& keep, const ExportOptions& options,
                          ScanOutcome* scan) {
  WriteOutcome outcome;
  outcome.path = dst_path;
  platform::File dst;
  if ((outcome.error = OpenOutputFile(dst_path, keep, &dst)) != 0) return outcome;

  FileSink sink(dst);
  OutputBuffer out(sink);
  ClassicWriter classic(out);
  MboxrdWriter mboxrd(out);
  MessageWriter& writer = options.format == Format::kMboxrd ? static_cast<MessageWriter&>(mboxrd) : classic;
  *scan = Scan(mailbox, writer, options.progress);

  // Whatever was exported before a read failure is still handed over.
  outcome.error = scan->kind == ScanOutcome::Kind::kWriteFailed ? scan->error : out.Flush();
  const int close_error = dst.Close();
  if (outcome.error == 0) outcome.error = close_error;
  outcome.bytes_written = sink.bytes_written();
  return outcome;
}

WriteOutcome ExportToFolder(Mailbox& mailbox, const char* dst_path, const KeptFiles& keep, const ExportOptions& options,
                            ScanOutcome* scan) {
  WriteOutcome outcome;
  outcome.path = dst_path;
  if ((outcome.error = platform::MakeFolders(dst_path)) != 0) return outcome;
  EmlWriter writer(dst_path, keep);
  *scan = Scan(mailbox, writer, options.progress);
  if (scan->kind == ScanOutcome::Kind::kWriteFailed) {
    writer.Abandon();
    outcome.error = scan->error;
    outcome.path = writer.current_path();
  }
  outcome.bytes_written = writer.bytes_written();
  return outcome;
}

}  // namespace

std::string ExportResult::Diagnostic() const { return failed_path.empty() ? error : failed_path + ": " + error; }

ExportResult Export(const char* src_path, const char* dst_path) { return Export(src_path, dst_path, {}); }

ExportResult Export(const char* src_path, const char* dst_path, const ExportOptions& options) {
  ExportResult result;
  Mailbox mailbox;
  if (const int error = OpenMailbox(src_path, &mailbox)) return Failure(result, src_path, platform::ErrorText(error));

  KeptFiles keep;
  keep.mailbox = mailbox.id;
  for (const std::string& path : options.protected_paths) {
    platform::FileId id;
    if (platform::IdentifyPath(path.c_str(), &id) == 0) keep.others.push_back(id);
  }

  ScanOutcome scan;
  const WriteOutcome written = options.format == Format::kEml ? ExportToFolder(mailbox, dst_path, keep, options, &scan)
                                                              : ExportToFile(mailbox, dst_path, keep, options, &scan);
  result.stats.messages = scan.messages;
  result.stats.bytes_read = scan.bytes_read;
  result.stats.bytes_written = written.bytes_written;
  if (written.error != 0) return Failure(result, written.path, OutputErrorText(written.error));
  if (scan.kind == ScanOutcome::Kind::kReadFailed) {
    return Failure(result, src_path, platform::ErrorText(scan.error));
  }
  return result;
}

ExportResult ListMailbox(const char* src_path, const std::function<void(const MessageInfo&)>& on_message,
                         const ProgressCallback& progress) {
  ExportResult result;
  Mailbox mailbox;
  if (const int error = OpenMailbox(src_path, &mailbox)) return Failure(result, src_path, platform::ErrorText(error));
  ListWriter writer(on_message);
  const ScanOutcome scan = Scan(mailbox, writer, progress);
  result.stats.messages = scan.messages;
  result.stats.bytes_read = scan.bytes_read;
  if (scan.kind != ScanOutcome::Kind::kComplete) {
    return Failure(result, src_path, platform::ErrorText(scan.error));
  }
  return result;
}

}  // namespace velmora

int ExportMailbox(const char* srcPath, const char* dstPath) {
  const velmora::ExportResult result = velmora::Export(srcPath, dstPath);
  if (!result.ok()) std::fprintf(stderr, "%s\n", result.Diagnostic().c_str());
  return result.status;
}
