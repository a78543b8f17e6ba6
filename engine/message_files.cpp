#include "message_files.h"

#include <iterator>

#include "text_scan.h"

namespace velmora {
namespace {

// Enough for the files of ordinary mail in one write each; a message file
// is written and closed before the next is made, so it need not be large.
constexpr std::size_t kMessageBuffer = 64 * 1024;
static_assert(kScratchSlack <= OutputBuffer::kSlack);

}  // namespace

Status FinishMessageFile(MessageFileDestination& destination, std::unique_ptr<platform::File> file,
                         const std::string& path, const std::string& message_path, std::optional<std::int64_t> date,
                         bool cut_short, Failure failure) {
  if (!failure.failed() && date) {
    if (platform::Error error = file->SetModificationTime(*date); !error.ok()) {
      failure = {ExportError::kOutputWrite, message_path, std::move(error)};
    }
  }
  platform::Error close_error = file->Close();
  if (!failure.failed() && !close_error.ok())
    failure = {ExportError::kOutputClose, message_path, std::move(close_error)};
  file.reset();
  if (failure.failed()) {
    destination.Abandon(path, message_path);
    return failure;
  }
  return cut_short ? destination.PlaceCut(path, message_path) : destination.Place(path, message_path);
}

// The digits and the zeros before them are set from the right in a buffer
// and appended at once: a push_back for each was most of the work.
void AppendPaddedNumber(std::string* text, std::uint64_t number, int width) {
  char digits[20];  // the most a 64-bit number has
  char* const end = std::end(digits);
  char* first = end;
  do {
    *--first = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  while (first != digits && end - first < width) *--first = '0';
  if (end - first < width) text->append(static_cast<std::size_t>(width - (end - first)), '0');
  text->append(first, static_cast<std::size_t>(end - first));
}

platform::Error OpenFolderOnce(platform::FileSystem& files, const std::string& path,
                               std::unique_ptr<platform::Folder>* folder) {
  return *folder ? platform::Error() : files.OpenFolder(path, folder);
}

platform::Error OpenFolderInsideOnce(platform::FileSystem& files, const std::string& path, const char* name,
                                     std::unique_ptr<platform::Folder>* folder) {
  if (*folder) return {};
  std::unique_ptr<platform::Folder> outer;
  platform::Error error = files.OpenFolder(path, &outer);
  return error.ok() ? outer->OpenSubfolder(name, folder) : error;
}

MessageFileWriter::MessageFileWriter(MessageFileDestination& destination)
    : destination_(destination), out_(sink_, kMessageBuffer) {}

Status MessageFileWriter::BeginMessage(std::uint64_t mailbox_offset) {
  // No file is made after one that could not be finished.
  if (finisher_ != nullptr) {
    if (Status failed = finisher_->Failed(); !failed.ok()) return failed;
  }
  headers_.Reset();
  cut_short_ = false;
  destination_.BeginFor(mailbox_offset);
  if (Status status = destination_.Create(&file_, &path_, &message_path_); !status.ok()) return status;
  sink_.Attach(file_.get(), message_path_);
  return {};
}

Status MessageFileWriter::Append(const char* data, std::size_t n) {
  headers_.Feed(data, n);
  return out_.Append(data, n);
}

// Filled in place, as the classic format's buffer is.
char* MessageFileWriter::Space(std::size_t* room) { return space_ = out_.Space(room); }

Status MessageFileWriter::Commit(std::size_t n) {
  headers_.Feed(space_, n);
  return out_.Commit(n);
}

Status MessageFileWriter::EndMessage(bool /*terminated*/) {
  // A file with little left to write is handed over with it; the rest are
  // written here first.
  Status written;
  if (finisher_ == nullptr || out_.held().size() > finisher_->largest_tail()) written = out_.Flush();
  if (finisher_ != nullptr && written.ok()) {
    Status handed = finisher_->HandOver(std::move(file_), path_, message_path_, out_.held(),
                                        MessageDate(headers_.text()), cut_short_);
    out_.Drop();
    return handed;
  }
  return FinishMessageFile(destination_, std::move(file_), path_, message_path_, MessageDate(headers_.text()),
                           cut_short_, written.TakeFailure());
}

void MessageFileWriter::Abandon() {
  if (!file_) return;
  static_cast<void>(file_->Close());
  file_.reset();
  destination_.Abandon(path_, message_path_);
}

}  // namespace velmora
