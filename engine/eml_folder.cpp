#include "eml_folder.h"

#include <limits>

#include "eml_rerun.h"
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

std::uint64_t EmlFolder::NumberOf(std::string_view name) {
  constexpr std::string_view kExtension = ".eml";
  if (name.size() <= kExtension.size() || !name.ends_with(kExtension)) return 0;
  std::uint64_t number = 0;
  for (const char c : name.substr(0, name.size() - kExtension.size())) {
    if (c < '0' || c > '9' || number > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) return 0;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return number > 0 && FileName(number) == name ? number : 0;
}

bool EmlFolder::IsTemporaryName(std::string_view name) {
  constexpr std::string_view kEnd = ".tmp";
  if (name.size() <= 1 + kEnd.size() || name[0] != '.' || !name.ends_with(kEnd)) return false;
  std::string_view own = name.substr(1, name.size() - 1 - kEnd.size());
  if (NumberOf(own) != 0) return true;
  // ".00001.eml.3.tmp": a later try's.
  const std::size_t dot = own.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == own.size()) return false;
  for (const char c : own.substr(dot + 1)) {
    if (c < '0' || c > '9') return false;
  }
  return NumberOf(own.substr(0, dot)) != 0;
}

Status EmlFolder::Create(std::uint64_t number, std::uint64_t /*mailbox_offset*/, std::unique_ptr<platform::File>* file,
                         std::string* path, std::string* message_path) {
  // Built into the caller's strings, kept from message to message.
  const std::string name = FileName(number);
  message_path->assign(prefix_);
  *message_path += name;
  // A free name is taken by the exclusive create itself, which follows no
  // link and opens no FIFO; only a taken one needs a temporary name.
  path->assign(*message_path);
  platform::Error error = folder_open_.Open(files_, folder_);
  if (!error.ok()) return Failure{ExportError::kOutputOpen, *message_path, std::move(error)};
  error = folder_open_->CreateNew(name, file, protection_.file_limit);
  for (int attempt = 0; !error.ok(); ++attempt) {
    if (!platform::AlreadyExists(error) || attempt == kNameTries) {
      return Failure{ExportError::kOutputOpen, *message_path, std::move(error)};
    }
    const std::string tried = attempt == 0 ? "." + name + ".tmp" : "." + name + "." + std::to_string(attempt) + ".tmp";
    *path = platform::JoinPath(folder_, tried);
    error = folder_open_->CreateNew(tried, file, protection_.file_limit);
  }
  return {};
}

// message_path is where the file goes.
Status EmlFolder::Place(const std::string& path, const std::string& message_path) {
  if (path == message_path) return {};  // made at its own name
  // The name is taken: replaced, unless it is a protected file.
  const std::string temporary = path.substr(prefix_.size());
  const std::string own = message_path.substr(prefix_.size());
  // What stands there is this message's file from an earlier export.
  if (const std::uint64_t number = NumberOf(own); number < placing_.same.size() && placing_.same[number]) {
    static_cast<void>(folder_open_->RemoveFile(temporary));
    ++placing_.already_there;
    return {};
  }
  platform::FileId id;
  if (folder_open_->IdentifyName(own, &id).ok()) {
    if (const ExportError refusal = protection_.Check(id); refusal != ExportError::kNone) {
      static_cast<void>(folder_open_->RemoveFile(temporary));
      return Failure{refusal, message_path, {}};
    }
  }
  platform::Error error = folder_open_->RenameReplacing(temporary, *folder_open_, own);
  if (error.ok()) return {};
  static_cast<void>(folder_open_->RemoveFile(temporary));
  return Failure{ExportError::kOutputOpen, message_path, std::move(error)};
}

Status EmlFolder::PlaceCut(const std::string& path, const std::string& message_path) {
  if (path == message_path) return {};  // made at its own name: it replaces nothing
  static_cast<void>(folder_open_->RemoveFile(path.substr(prefix_.size())));
  placing_.kept_path = message_path;
  return {};
}

void EmlFolder::Abandon(const std::string& path, const std::string& message_path) {
  static_cast<void>(PlaceCut(path, message_path));
}

// The file was made new by the export, at its name or a temporary one.
void EmlFolder::Discard(const std::string& path, const std::string& /*message_path*/) {
  static_cast<void>(folder_open_->RemoveFile(path.substr(prefix_.size())));
}

std::unique_ptr<FormatOutput> MakeEmlOutput(const ExportRun& run) {
  static constexpr const char* kFolders[] = {""};
  auto folder = std::make_unique<EmlFolder>(run.files, run.output_path, run.protection);
  EmlFolder& checked = *folder;
  return CheckedEmlOutput(run, checked, MakeMessageFilesOutput(run, std::move(folder), kFolders, LineEnds::kAsStored));
}

}  // namespace velmora
