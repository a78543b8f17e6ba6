#include "file_output.h"

#include <string>

#include "file_stream.h"
#include "output_buffer.h"

namespace velmora {
namespace {

class FileOutput final : public FormatOutput {
 public:
  FileOutput(const ExportRun& run, MakeFileWriter make_writer)
      : files_(run.files), protection_(run.protection), path_(run.output_path), writer_(make_writer(out_)) {}

  Failure Open() override {
    if (Failure failure = OpenOutputFile(files_, path_, protection_, &file_); failure.failed()) return failure;
    sink_.Attach(file_.get(), path_);
    if (platform::Error error = file_->Identify(&id_); !error.ok()) return {ExportError::kOutputOpen, path_, error};
    return {};
  }

  bool Holds(const std::string& path) const override {
    platform::FileId id;
    return files_.IdentifyPath(path, &id).ok() && id == id_;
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
  platform::FileSystem& files_;
  const Protection& protection_;
  const std::string path_;
  FileSink sink_;
  OutputBuffer out_{sink_};
  std::unique_ptr<MessageWriter> writer_;
  std::unique_ptr<platform::File> file_;
  platform::FileId id_;
};

}  // namespace

std::unique_ptr<FormatOutput> MakeFileOutput(const ExportRun& run, MakeFileWriter make_writer) {
  return std::make_unique<FileOutput>(run, make_writer);
}

}  // namespace velmora
