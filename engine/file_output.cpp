#include "file_output.h"

#include <string>

#include "file_stream.h"
#include "output_buffer.h"

namespace velmora {
namespace {

class FileOutput final : public FormatOutput {
 public:
  explicit FileOutput(std::string path) : path_(std::move(path)) {}

  Failure Open(const ExportRun& run, MakeFileWriter make_writer) {
    writer_ = make_writer(out_);
    if (Failure failure = OpenOutputFile(run.files, path_, run.protection, &file_); failure.failed()) return failure;
    sink_.Attach(file_.get(), path_);
    return {};
  }

  MessageWriter& writer() override { return *writer_; }

  Written Close(Scanned& scanned) override {
    Written written;
    // Whatever was exported before a read failure is still handed over.
    if (scanned.outcome.kind == ScanOutcome::Kind::kWriteFailed) {
      written.failure = scanned.outcome.status.TakeFailure();
    } else {
      written.failure = out_.Flush().TakeFailure();
    }
    platform::Error close_error = file_->Close();
    if (!written.failure.failed() && !close_error.ok()) {
      written.failure = {ExportError::kOutputClose, path_, std::move(close_error)};
    }
    written.bytes_written = sink_.bytes_written();
    return written;
  }

 private:
  const std::string path_;
  FileSink sink_;
  OutputBuffer out_{sink_};
  std::unique_ptr<MessageWriter> writer_;
  std::unique_ptr<platform::File> file_;
};

}  // namespace

std::unique_ptr<FormatOutput> OpenFileOutput(const ExportRun& run, MakeFileWriter make_writer, Failure* failure) {
  // The buffer first: a lack of memory fails before the output is emptied.
  auto output = std::make_unique<FileOutput>(run.output_path);
  if ((*failure = output->Open(run, make_writer)).failed()) return nullptr;
  return output;
}

}  // namespace velmora
