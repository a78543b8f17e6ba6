#include "message_files_output.h"

#include <optional>

#include "finish_behind.h"
#include "lf_text.h"
#include "write_behind.h"

namespace velmora {
namespace {

class MessageFilesOutput final : public FormatOutput {
 public:
  // The writer and its buffer before any folder is made.
  explicit MessageFilesOutput(std::unique_ptr<MessageFileDestination> destination)
      : destination_(std::move(destination)), files_(*destination_) {}

  Failure Open(const ExportRun& run, std::initializer_list<const char*> folders, LineEnds line_ends) {
    if (Failure failure = PrepareOutputFolders(run.files, run.output_path, folders, run.protection, &lock_);
        failure.failed()) {
      return failure;
    }
    finishing_.emplace(*destination_);
    if (finishing_->Start()) files_.FinishOn(&*finishing_);
    behind_.emplace(files_);
    write_behind_ = behind_->Start();
    head_ = write_behind_ ? static_cast<MessageWriter*>(&*behind_) : &files_;
    if (line_ends == LineEnds::kLf) head_ = &lf_.emplace(*head_);
    return {};
  }

  MessageWriter& writer() override { return *head_; }

  Written Close(Scanned& scanned) override {
    // Whatever the scan handed over before it ended is written out, and
    // every file written is finished.
    Status written_out = behind_->Finish();
    Status finished = finishing_->Finish();
    Written written;
    const bool finishing_failed = !finished.ok();
    if (finishing_failed) {
      // Its file came before any the writer failed at after it.
      written.failure = finished.TakeFailure();
    } else if (scanned.outcome.kind == ScanOutcome::Kind::kWriteFailed) {
      written.failure = scanned.outcome.status.TakeFailure();
    } else {
      written.failure = written_out.TakeFailure();
    }
    if (written.failure.failed()) {
      files_.Abandon();
      // The scan went on ahead of the writer, and the writer ahead of the
      // finishing: the messages are those up to the one that failed.
      if (finishing_failed) {
        scanned.outcome.messages = finishing_->failed_at();
      } else if (write_behind_) {
        scanned.outcome.messages = behind_->messages_begun();
      }
    }
    files_.FinishOn(nullptr);
    written.bytes_written = files_.bytes_written() + finishing_->bytes_written();
    return written;
  }

 private:
  // Declared in the order they are made; the threads end before what they
  // write through is destroyed.
  std::unique_ptr<MessageFileDestination> destination_;
  MessageFileWriter files_;
  std::unique_ptr<platform::FolderLock> lock_;
  std::optional<FinishBehind> finishing_;  // its thread finishes the files
  std::optional<WriteBehind> behind_;      // its thread writes them
  std::optional<LfText> lf_;               // on the scan's thread
  MessageWriter* head_ = nullptr;
  bool write_behind_ = false;
};

}  // namespace

std::unique_ptr<FormatOutput> OpenMessageFilesOutput(const ExportRun& run,
                                                     std::unique_ptr<MessageFileDestination> destination,
                                                     std::initializer_list<const char*> folders, LineEnds line_ends,
                                                     Failure* failure) {
  auto output = std::make_unique<MessageFilesOutput>(std::move(destination));
  if ((*failure = output->Open(run, folders, line_ends)).failed()) return nullptr;
  return output;
}

}  // namespace velmora
