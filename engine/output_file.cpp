#include "output_file.h"

namespace velmora {

ExportError KeptFiles::Check(const platform::FileId& id) const {
  if (id == mailbox) return ExportError::kOutputIsMailbox;
  if (others != nullptr && others->Contains(id)) return ExportError::kOutputIsProtected;
  return ExportError::kNone;
}

void KeptFiles::LimitsFrom(platform::Permissions mailbox_permissions) {
  const std::uint32_t bits = mailbox_permissions.bits & 0777;
  file_limit.bits = bits & 0666;
  folder_limit.bits = bits | ((bits & 0444) >> 2);
}

Failure OpenOutputFile(platform::FileSystem& files, const std::string& path, const KeptFiles& keep,
                       std::unique_ptr<platform::File>* file) {
  file->reset();
  platform::FileId id;
  if (files.IdentifyPath(path, &id).ok()) {
    if (const ExportError refusal = keep.Check(id); refusal != ExportError::kNone) return {refusal, path, {}};
  }
  std::unique_ptr<platform::File> opened;
  platform::Error error = files.Open(path, platform::OpenMode::kWriteCreate, &opened, keep.file_limit);
  if (error.ok()) error = opened->Identify(&id);
  if (!error.ok()) return {ExportError::kOutputOpen, path, std::move(error)};
  if (const ExportError refusal = keep.Check(id); refusal != ExportError::kNone) return {refusal, path, {}};
  // Only once it is known to be no file that must be kept; a new file was
  // made within the limit already.
  if (error = opened->NarrowPermissions(keep.file_limit); !error.ok()) {
    return {ExportError::kOutputPermissions, path, std::move(error)};
  }
  if (error = opened->TruncateIfRegular(); !error.ok()) return {ExportError::kOutputOpen, path, std::move(error)};
  *file = std::move(opened);
  return {};
}

}  // namespace velmora
