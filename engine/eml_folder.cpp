#include "eml_folder.h"

#include "message_files_output.h"
#include "velmora/platform/paths.h"

namespace velmora {
namespace {

// Temporary names tried before giving up; another run's, or one planted,
// makes the next one be tried.
constexpr int kNameTries = 16;

}  // namespace

EmlFolder::EmlFolder(platform::FileSystem& files, std::string folder, const Protection& protection)
    : files_(files), folder_(std::move(folder)), prefix_(platform::JoinPath(folder_, "")), protection_(protection) {}

std::string EmlFolder::FileName(std::uint64_t number) {
  std::string name;
  AppendPaddedNumber(&name, number, 5);
  return name + ".eml";
}

Status EmlFolder::Create(std::unique_ptr<platform::File>* file, std::string* path, std::string* name) {
  own_ = FileName(++count_);
  // Built into the strings kept from message to message.
  name_.assign(prefix_);
  name_ += own_;
  *name = name_;
  // A free name is taken by the exclusive create itself, which follows no
  // link and opens no FIFO; only a taken one needs a temporary name.
  *path = name_;
  platform::Error error = OpenFolderOnce(files_, folder_, &open_);
  if (!error.ok()) return Failure{ExportError::kOutputOpen, name_, std::move(error)};
  error = open_->CreateNew(own_, file, protection_.file_limit);
  for (int attempt = 0; !error.ok(); ++attempt) {
    if (!platform::AlreadyExists(error) || attempt == kNameTries) {
      return Failure{ExportError::kOutputOpen, name_, std::move(error)};
    }
    const std::string tried = attempt == 0 ? "." + own_ + ".tmp" : "." + own_ + "." + std::to_string(attempt) + ".tmp";
    *path = platform::JoinPath(folder_, tried);
    error = open_->CreateNew(tried, file, protection_.file_limit);
  }
  return {};
}

// name is where the file goes.
Status EmlFolder::Place(const std::string& path, const std::string& name) {
  if (path == name) return {};  // made at its own name
  // The name is taken: replaced, unless it is a protected file.
  const std::string temporary = path.substr(prefix_.size());
  const std::string own = name.substr(prefix_.size());
  platform::FileId id;
  if (open_->IdentifyName(own, &id).ok()) {
    if (const ExportError refusal = protection_.Check(id); refusal != ExportError::kNone) {
      static_cast<void>(open_->RemoveFile(temporary));
      return Failure{refusal, name, {}};
    }
  }
  platform::Error error = open_->RenameReplacing(temporary, *open_, own);
  if (error.ok()) return {};
  static_cast<void>(open_->RemoveFile(temporary));
  return Failure{ExportError::kOutputOpen, name, std::move(error)};
}

Status EmlFolder::PlaceCut(const std::string& path, const std::string& name) {
  if (path == name) return {};  // made at its own name: it replaces nothing
  static_cast<void>(open_->RemoveFile(path.substr(prefix_.size())));
  kept_name_ = name;
  return {};
}

void EmlFolder::Abandon(const std::string& path, const std::string& name) { static_cast<void>(PlaceCut(path, name)); }

// The file was made new by the export, at its name or a temporary one.
void EmlFolder::Discard(const std::string& path, const std::string& /*name*/) {
  static_cast<void>(open_->RemoveFile(path.substr(prefix_.size())));
}

std::unique_ptr<FormatOutput> MakeEmlOutput(const ExportRun& run) {
  static constexpr const char* kFolders[] = {""};
  auto folder = std::make_unique<EmlFolder>(run.files, run.output_path, run.protection);
  return MakeMessageFilesOutput(run, std::move(folder), kFolders, LineEnds::kAsStored);
}

}  // namespace velmora
