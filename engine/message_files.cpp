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

Failure CloseMessageFile(std::unique_ptr<platform::File> file, const std::string& message_path,
                         std::optional<std::int64_t> date, Failure failure) {
  if (!failure.failed() && date) {
    if (platform::Error error = file->SetModificationTime(*date); !error.ok()) {
      failure = {ExportError::kOutputWrite, message_path, std::move(error)};
    }
  }
  platform::Error close_error = file->Close();
  if (!failure.failed() && !close_error.ok())
    failure = {ExportError::kOutputClose, message_path, std::move(close_error)};
  return failure;
}

Status PlaceMessageFile(MessageFileDestination& destination, const std::string& path, const std::string& message_path,
                        bool cut_short, Failure failure, std::uint64_t size, std::uint64_t* dropped) {
  if (failure.failed()) {
    destination.Abandon(path, message_path);
    return failure;
  }
  // Places are one at a time: the count moves only for this file.
  const std::uint64_t there = destination.already_there();
  Status placed = cut_short ? destination.PlaceCut(path, message_path) : destination.Place(path, message_path);
  if (destination.already_there() != there) *dropped += size;
  return placed;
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

platform::Error FolderOnce::Open(platform::FileSystem& files, const std::string& path, const char* inside) {
  if (open_.load(std::memory_order_acquire)) return {};
  const std::lock_guard<std::mutex> lock(mutex_);
  if (folder_) return {};
  platform::Error error;
  if (inside == nullptr) {
    error = files.OpenFolder(path, &folder_);
  } else {
    std::unique_ptr<platform::Folder> outer;
    error = files.OpenFolder(path, &outer);
    if (error.ok()) error = outer->OpenSubfolder(inside, &folder_);
  }
  if (error.ok()) open_.store(true, std::memory_order_release);
  return error;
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
  ++number_;
  offset_ = mailbox_offset;
  begun_at_ = out_.bytes_appended();
  // Where the finisher takes messages whole, the file waits until the
  // text is longer than that; else it is made now.
  largest_whole_ = finisher_ != nullptr ? finisher_->largest_whole() : 0;
  return largest_whole_ > 0 ? Status() : MakeFile();
}

Status MessageFileWriter::MakeFile() {
  if (file_) return {};
  if (Status status = destination_.Create(number_, offset_, &file_, &path_, &message_path_); !status.ok()) {
    return status;
  }
  sink_.Attach(file_.get(), message_path_);
  return {};
}

Status MessageFileWriter::Append(const char* data, std::size_t n) {
  headers_.Feed(data, n);
  // The file is made before the buffer could flush into it.
  if (!file_ && out_.held().size() + n > largest_whole_) {
    if (Status made = MakeFile(); !made.ok()) return made;
  }
  return out_.Append(data, n);
}

// Filled in place, as the classic format's buffer is.
char* MessageFileWriter::Space(std::size_t* room) { return space_ = out_.Space(room); }

Status MessageFileWriter::Commit(std::size_t n) {
  headers_.Feed(space_, n);
  if (!file_ && out_.held().size() + n > largest_whole_) {
    if (Status made = MakeFile(); !made.ok()) return made;
  }
  return out_.Commit(n);
}

Status MessageFileWriter::EndMessage(bool /*terminated*/) {
  const std::optional<std::int64_t> date = MessageDate(headers_.text());
  const std::uint64_t size = out_.bytes_appended() - begun_at_;
  if (finisher_ != nullptr && !file_) {
    // The whole text goes to the finisher, which makes the file.
    static const std::string kNone;
    Status handed = finisher_->HandOver(number_, offset_, nullptr, kNone, kNone, out_.held(), size, date, cut_short_);
    out_.Drop();
    return handed;
  }
  // A file with little left to write is handed over with it; the rest are
  // written here first.
  Status written;
  if (finisher_ == nullptr || out_.held().size() > finisher_->largest_tail()) written = out_.Flush();
  if (finisher_ != nullptr && written.ok()) {
    Status handed = finisher_->HandOver(number_, offset_, std::move(file_), path_, message_path_, out_.held(), size,
                                        date, cut_short_);
    out_.Drop();
    return handed;
  }
  Failure closed = CloseMessageFile(std::move(file_), message_path_, date, written.TakeFailure());
  return PlaceMessageFile(destination_, path_, message_path_, cut_short_, std::move(closed), size, &bytes_dropped_);
}

void MessageFileWriter::Abandon() {
  out_.Drop();
  if (!file_) return;
  static_cast<void>(file_->Close());
  file_.reset();
  destination_.Abandon(path_, message_path_);
}

}  // namespace velmora
