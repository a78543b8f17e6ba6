#include "message_files_output.h"

#include <optional>
#include <vector>

#include "finish_behind.h"
#include "lf_text.h"
#include "velmora/platform/paths.h"
#include "write_behind.h"

namespace velmora {
namespace {

class MessageFilesOutput final : public FormatOutput {
 public:
  // Every writer and buffer, and the threads, before any folder is made.
  MessageFilesOutput(const ExportRun& run, std::unique_ptr<MessageFileDestination> destination,
                     std::span<const char* const> folders, LineEnds line_ends)
      : files_(run.files),
        protection_(run.protection),
        path_(run.output_path),
        folders_(folders),
        destination_(std::move(destination)),
        writer_(*destination_),
        finishing_(*destination_),
        behind_(writer_) {
    if (finishing_.Start()) writer_.FinishOn(&finishing_);
    write_behind_ = behind_.Start();
    head_ = write_behind_ ? static_cast<MessageWriter*>(&behind_) : &writer_;
    if (line_ends == LineEnds::kLf) head_ = &lf_.emplace(*head_);
  }

  Failure Open() override {
    if (Failure failure = PrepareOutputFolders(files_, path_, folders_, protection_, &lock_, &narrowed_);
        failure.failed()) {
      return failure;
    }
    for (const char* folder : folders_) {
      platform::FileId id;
      if (files_.IdentifyPath(platform::JoinPath(path_, folder), &id).ok()) folder_ids_.push_back(id);
    }
    return {};
  }

  bool Holds(const std::string& path) const override {
    const std::string parent = platform::ParentFolder(path);
    platform::FileId id;
    if (!files_.IdentifyPath(parent.empty() ? "." : parent, &id).ok()) return false;
    for (const platform::FileId& folder : folder_ids_) {
      if (folder == id) return true;
    }
    return false;
  }

  MessageWriter& writer() override { return *head_; }

  Written Close(Scanned& scanned) override {
    // Whatever the scan handed over before it ended is written out, and
    // every file written is finished.
    Status written_out = behind_.Drain();
    Status finished = finishing_.Finish();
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
      writer_.Abandon();
      // The scan went on ahead of the writer, and the writer ahead of the
      // finishing: the messages are those up to the one that failed.
      if (finishing_failed) {
        scanned.outcome.messages = finishing_.failed_at();
      } else if (write_behind_) {
        scanned.outcome.messages = behind_.messages_begun();
      }
    }
    writer_.FinishOn(nullptr);
    written.already_there = destination_->already_there();
    // Files dropped as there already were written but are not the output's.
    written.bytes_written =
        writer_.bytes_written() + finishing_.bytes_written() - writer_.bytes_dropped() - finishing_.bytes_dropped();
    written.kept_file = destination_->kept_path();
    written.narrowed_folders = std::move(narrowed_);
    return written;
  }

 private:
  platform::FileSystem& files_;
  const Protection& protection_;
  const std::string path_;
  const std::span<const char* const> folders_;
  std::vector<platform::FileId> folder_ids_;  // once open
  std::unique_ptr<platform::FolderLock> lock_;
  std::vector<std::string> narrowed_;  // by Open
  // In the order they are made; each thread ends before what it writes
  // through is destroyed.
  std::unique_ptr<MessageFileDestination> destination_;
  MessageFileWriter writer_;
  FinishBehind finishing_;    // its thread finishes the files
  WriteBehind behind_;        // its thread writes them
  std::optional<LfText> lf_;  // on the scan's thread
  MessageWriter* head_ = nullptr;
  bool write_behind_ = false;
};

}  // namespace

std::unique_ptr<FormatOutput> MakeMessageFilesOutput(const ExportRun& run,
                                                     std::unique_ptr<MessageFileDestination> destination,
                                                     std::span<const char* const> folders, LineEnds line_ends) {
  return std::make_unique<MessageFilesOutput>(run, std::move(destination), folders, line_ends);
}

}  // namespace velmora
