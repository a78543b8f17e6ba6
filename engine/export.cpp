#include "velmora/export.h"

#include <cstdio>

#include "classic_writer.h"
#include "file_stream.h"
#include "output_buffer.h"
#include "platform/file_system.h"
#include "scanner.h"

namespace velmora {
namespace {

// Opening the output empties it, so an output that is the mailbox under
// another name would destroy the very mail being rescued.
constexpr char kOutputIsMailbox[] = "the output file is the mailbox itself";

ExportResult Failure(ExportResult result, const char* path, std::string error) {
  result.status = 1;
  result.failed_path = path;
  result.error = std::move(error);
  return result;
}

}  // namespace

std::string ExportResult::Diagnostic() const { return failed_path.empty() ? error : failed_path + ": " + error; }

ExportResult Export(const char* src_path, const char* dst_path) {
  using platform::ErrorText;
  using platform::File;
  using platform::FileId;
  using platform::OpenMode;

  ExportResult result;
  int error = 0;
  File src = File::Open(src_path, OpenMode::kRead, &error);
  if (!src.is_open()) return Failure(result, src_path, ErrorText(error));
  FileId src_id;
  if ((error = src.Identify(&src_id)) != 0) return Failure(result, src_path, ErrorText(error));

  FileId dst_id;
  if (platform::IdentifyPath(dst_path, &dst_id) == 0 && dst_id == src_id) {
    return Failure(result, dst_path, kOutputIsMailbox);
  }
  File dst = File::Open(dst_path, OpenMode::kWriteCreate, &error);
  if (!dst.is_open()) return Failure(result, dst_path, ErrorText(error));
  // Asked again of the open file, before emptying it: the name may have been
  // pointed at the mailbox since the first look.
  if ((error = dst.Identify(&dst_id)) != 0) return Failure(result, dst_path, ErrorText(error));
  if (dst_id == src_id) return Failure(result, dst_path, kOutputIsMailbox);
  if ((error = dst.TruncateIfRegular()) != 0) return Failure(result, dst_path, ErrorText(error));

  FileSource source(src);
  FileSink sink(dst);
  OutputBuffer out(sink);
  ClassicWriter writer(out);
  const ScanOutcome scan = ScanMailbox(source, writer);

  // Whatever was exported before a read failure is still handed over.
  int write_error = scan.kind == ScanOutcome::Kind::kWriteFailed ? scan.error : out.Flush();
  const int close_error = dst.Close();
  if (write_error == 0) write_error = close_error;

  result.stats.messages = scan.messages;
  result.stats.bytes_read = scan.bytes_read;
  result.stats.bytes_written = sink.bytes_written();
  if (write_error != 0) return Failure(result, dst_path, ErrorText(write_error));
  if (scan.kind == ScanOutcome::Kind::kReadFailed) return Failure(result, src_path, ErrorText(scan.error));
  return result;
}

}  // namespace velmora

int ExportMailbox(const char* srcPath, const char* dstPath) {
  const velmora::ExportResult result = velmora::Export(srcPath, dstPath);
  if (!result.ok()) std::fprintf(stderr, "%s\n", result.Diagnostic().c_str());
  return result.status;
}
