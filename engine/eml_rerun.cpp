#include "eml_rerun.h"

#include <cstdint>
#include <map>
#include <utility>

#include "format_parts.h"
#include "message_digest.h"
#include "message_writer.h"
#include "output_file.h"
#include "velmora/platform/paths.h"
#include "writer_chain.h"

namespace velmora {
namespace {

// What a file holds, as far as telling texts apart goes.
struct Content {
  std::uint64_t size = 0;
  std::uint64_t digest = kDigestStart;
  bool operator<(const Content& other) const { return size != other.size ? size < other.size : digest < other.digest; }
  bool operator==(const Content& other) const = default;
};

Failure ReadContent(platform::FileSystem& files, const std::string& path, std::vector<char>& buffer, Content* content) {
  std::unique_ptr<platform::File> file;
  if (platform::Error error = files.Open(path, platform::OpenMode::kRead, &file); !error.ok()) {
    return {ExportError::kOutputOpen, path, std::move(error)};
  }
  for (;;) {
    const platform::ReadResult read = file->ReadAt(content->size, buffer.data(), buffer.size());
    if (!read.error.ok()) return {ExportError::kOutputOpen, path, read.error};
    if (read.bytes == 0) break;
    content->digest = DigestOn(content->digest, {buffer.data(), read.bytes});
    content->size += read.bytes;
  }
  static_cast<void>(file->Close());  // read only: nothing to lose
  return {};
}

// The files found in the folder, by number, and which of them a text of
// the export accounts for.
struct EarlierFiles {
  std::map<std::uint64_t, Content> by_number;
  // The numbers of the files not yet accounted for, by what they hold (a
  // mailbox may hold one text many times).
  std::map<Content, std::vector<std::uint64_t>> by_content;
  std::vector<bool> accounted;  // [number]
  std::uint64_t left = 0;       // not yet accounted for
  std::uint64_t highest = 0;
};

// The end of a scan that compares each message's text with the files: it
// writes nothing, and ends the scan (with a stop of its own) once nothing
// is left to learn.
class TextsAgainstFiles final : public FinalWriter {
 public:
  TextsAgainstFiles(EarlierFiles& files, std::vector<bool>& same)
      : files_(files), same_(same), last_(files.by_number.at(files.highest)) {}

  Status BeginMessage(std::uint64_t /*mailbox_offset*/) override {
    ++messages_;
    text_ = {};
    start_ = {};
    return {};
  }
  Status Append(const char* data, std::size_t n) override {
    // The highest-numbered file may hold the start of a text: its digest
    // is taken where the file ends.
    if (text_.size < last_.size && text_.size + n >= last_.size) {
      start_ = {last_.size, DigestOn(text_.digest, {data, static_cast<std::size_t>(last_.size - text_.size)})};
    }
    text_.digest = DigestOn(text_.digest, {data, n});
    text_.size += n;
    return {};
  }
  Status EndMessage(bool /*terminated*/) override {
    if (const auto match = files_.by_content.find(text_); match != files_.by_content.end()) {
      for (const std::uint64_t number : match->second) Account(number);
      files_.by_content.erase(match);
    }
    if (const auto file = files_.by_number.find(messages_); file != files_.by_number.end() && file->second == text_) {
      same_[messages_] = true;
    }
    if (last_.size == 0 || (text_.size > last_.size && start_ == last_)) Account(files_.highest);
    if (files_.left == 0 && messages_ >= files_.highest) {
      done_ = true;
      return Status::Stopped({});
    }
    return {};
  }

  bool done() const { return done_; }
  std::uint64_t messages() const { return messages_; }

 private:
  void Account(std::uint64_t number) {
    if (files_.accounted[number]) return;
    files_.accounted[number] = true;
    --files_.left;
  }

  EarlierFiles& files_;
  std::vector<bool>& same_;
  const Content last_;  // the highest-numbered file's
  std::uint64_t messages_ = 0;
  Content text_;   // of the message being compared, so far
  Content start_;  // its start as long as the last file, once it is that long
  bool done_ = false;
};

// Every entry of the folder read into *earlier; a refusal for the first
// one that is no file the export names.
Failure ReadEarlierFiles(platform::FileSystem& files, const std::string& folder, const Protection& protection,
                         EarlierFiles* earlier) {
  std::vector<platform::FolderEntry> entries;
  if (platform::Error error = files.ListFolder(folder, &entries); !error.ok()) {
    return {ExportError::kOutputOpen, folder, std::move(error)};
  }
  std::vector<char> buffer(64 * 1024);
  for (const platform::FolderEntry& entry : entries) {
    const std::string path = platform::JoinPath(folder, entry.name);
    if (entry.kind == platform::FolderEntry::Kind::kUnexamined) return {ExportError::kOutputOpen, path, entry.error};
    // What an export stopped from outside left under a temporary name stays
    // as it is, as the export's own temporary names leave it.
    if (EmlFolder::IsTemporaryName(entry.name)) continue;
    const std::uint64_t number = EmlFolder::NumberOf(entry.name);
    // A FIFO is never opened, a folder never looked into.
    if (number == 0 || entry.kind != platform::FolderEntry::Kind::kFile) return {ExportError::kOutputNotOwn, path, {}};
    // The mailbox itself (or another protected file) at a message's name
    // is told as what it is.
    platform::FileId id;
    if (files.IdentifyPath(path, &id).ok()) {
      if (const ExportError refusal = protection.Check(id); refusal != ExportError::kNone) return {refusal, path, {}};
    }
    Content content;
    if (Failure failure = ReadContent(files, path, buffer, &content); failure.failed()) return failure;
    earlier->by_number.emplace(number, content);
    earlier->by_content[content].push_back(number);
    if (number > earlier->highest) earlier->highest = number;
  }
  earlier->left = earlier->by_number.size();
  return {};
}

class CheckedOutput final : public FormatOutput {
 public:
  CheckedOutput(const ExportRun& run, EmlFolder& folder, std::unique_ptr<FormatOutput> output)
      : run_(run), folder_(folder), output_(std::move(output)) {}

  Failure Open() override {
    std::vector<bool> same;
    if (Failure failure = CheckEmlFolder(run_, &same); failure.failed()) return failure;
    folder_.KeepSame(std::move(same));
    return output_->Open();
  }
  bool Holds(const std::string& path) const override { return output_->Holds(path); }
  MessageWriter& writer() override { return output_->writer(); }
  Written Close(Scanned& scanned) override { return output_->Close(scanned); }

 private:
  const ExportRun& run_;
  EmlFolder& folder_;
  std::unique_ptr<FormatOutput> output_;
};

}  // namespace

Failure CheckEmlFolder(const ExportRun& run, std::vector<bool>* same) {
  same->clear();
  const std::string folder = run.output_path;
  // A missing folder holds nothing; what stands there in its place is the
  // output's opening to refuse.
  if (!run.files.IsFolder(folder)) return {};
  // Another export writing the folder is told as such, not as files that
  // are none of this one's. The output takes the lock again when it opens.
  {
    std::unique_ptr<platform::FolderLock> lock;
    if (platform::Error error = run.files.LockFolder(folder, &lock); platform::InUse(error)) {
      return {ExportError::kOutputInUse, folder, {}};
    }
  }
  EarlierFiles earlier;
  if (Failure failure = ReadEarlierFiles(run.files, folder, run.protection, &earlier); failure.failed()) return failure;
  if (earlier.by_number.empty()) return {};
  earlier.accounted.assign(earlier.highest + 1, false);
  same->assign(earlier.highest + 1, false);

  // The scan the export will make, into the comparison instead of files.
  // Its reports say that nothing is exported yet, so that the bar and the
  // counts of the export's own scan do not run twice; they are there for
  // a stop, which may be asked for long before this scan ends.
  ExportOptions options = run.options;
  options.count_misread = false;
  const ProgressCallback& told = run.options.progress;
  if (told) {
    options.progress = [&told](const Progress& checked) {
      Progress nothing_yet;
      nothing_yet.mailbox_size = checked.mailbox_size;
      return told(nothing_yet);
    };
  }
  const FormatParts& parts = PartsOf(Format::kEml);
  TextsAgainstFiles comparison(earlier, *same);
  WriterChain chain(comparison, options, &parts);
  Outside outside = run.outside;
  outside.salvage = nullptr;
  outside.note_stretches = false;
  Scanned scanned = Scan(run.mailbox, run.mailbox_path, chain.head(), InnerStartsFor(parts, options), options.progress,
                         chain.counter(), outside);
  if (comparison.done()) return {};
  if (scanned.mailbox_ending.failed()) return std::move(scanned.mailbox_ending);
  for (const auto& [number, content] : earlier.by_number) {
    if (!earlier.accounted[number] || number > comparison.messages()) {
      return {ExportError::kOutputNotOwn, platform::JoinPath(folder, EmlFolder::FileName(number)), {}};
    }
  }
  return {};
}

std::unique_ptr<FormatOutput> CheckedEmlOutput(const ExportRun& run, EmlFolder& folder,
                                               std::unique_ptr<FormatOutput> output) {
  return std::make_unique<CheckedOutput>(run, folder, std::move(output));
}

}  // namespace velmora
