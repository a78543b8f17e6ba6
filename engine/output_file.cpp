#include "output_file.h"

#include "velmora/platform/paths.h"

namespace velmora {

ExportError Protection::Check(const platform::FileId& id) const {
  if (id == mailbox) return ExportError::kOutputIsMailbox;
  if (others != nullptr && others->Contains(id)) return ExportError::kOutputIsProtected;
  if (salvage != nullptr && id == *salvage) return ExportError::kOutputIsSalvage;
  return ExportError::kNone;
}

void Protection::LimitsFrom(platform::Permissions mailbox_permissions) {
  const std::uint32_t bits = mailbox_permissions.bits & 0777;
  file_limit.bits = bits & 0666;
  folder_limit.bits = bits | ((bits & 0444) >> 2);
}

Failure OpenOutputFile(platform::FileSystem& files, const std::string& path, const Protection& protection,
                       std::unique_ptr<platform::File>* file) {
  file->reset();
  platform::FileId id;
  if (files.IdentifyPath(path, &id).ok()) {
    if (const ExportError refusal = protection.Check(id); refusal != ExportError::kNone) return {refusal, path, {}};
  }
  std::unique_ptr<platform::File> opened;
  platform::Error error = files.Open(path, platform::OpenMode::kWriteCreate, &opened, protection.file_limit);
  if (error.ok()) error = opened->Identify(&id);
  if (platform::InUse(error)) return {ExportError::kOutputInUse, path, {}};  // Windows: open for writing elsewhere
  if (!error.ok()) return {ExportError::kOutputOpen, path, std::move(error)};
  if (const ExportError refusal = protection.Check(id); refusal != ExportError::kNone) return {refusal, path, {}};
  // A second export into the same output is refused before it empties
  // what the first is writing; the lock lasts until the file is closed.
  if (error = opened->LockForWriting(); !error.ok()) {
    return {platform::InUse(error) ? ExportError::kOutputInUse : ExportError::kOutputOpen, path,
            platform::InUse(error) ? platform::Error() : std::move(error)};
  }
  // Only once it is known to be no protected file; a new file was
  // made within the limit already.
  if (error = opened->NarrowPermissions(protection.file_limit); !error.ok()) {
    return {ExportError::kOutputPermissions, path, std::move(error)};
  }
  if (error = opened->TruncateIfRegular(); !error.ok()) return {ExportError::kOutputOpen, path, std::move(error)};
  *file = std::move(opened);
  return {};
}

Failure PrepareOutputFolders(platform::FileSystem& files, const std::string& path, std::span<const char* const> below,
                             const Protection& protection, std::unique_ptr<platform::FolderLock>* lock,
                             std::vector<std::string>* narrowed) {
  lock->reset();
  narrowed->clear();
  if (platform::Error error = files.MakeFolders(path, protection.folder_limit); !error.ok()) {
    return {ExportError::kOutputOpen, path, std::move(error)};
  }
  if (platform::Error error = files.LockFolder(path, lock); !error.ok()) {
    if (platform::InUse(error)) return {ExportError::kOutputInUse, path, {}};
    return {ExportError::kOutputOpen, path, std::move(error)};
  }
  // An existing folder is narrowed as an existing file is: its names and
  // times tell of the mail. Those inside the output are reached from its
  // own folder, never through a link: one there could make the export
  // narrow and fill a folder anywhere.
  std::unique_ptr<platform::Folder> own;
  for (const char* name : below) {
    const std::string folder = *name == '\0' ? path : platform::JoinPath(path, name);
    bool was_narrowed = false;
    if (*name == '\0') {
      if (platform::Error error = files.NarrowFolderPermissions(folder, protection.folder_limit, &was_narrowed);
          !error.ok()) {
        return {ExportError::kOutputPermissions, folder, std::move(error)};
      }
      if (was_narrowed) narrowed->push_back(folder);
      continue;
    }
    std::unique_ptr<platform::Folder> inside;
    platform::Error error = own ? platform::Error() : files.OpenFolder(path, &own);
    if (error.ok()) error = own->MakeSubfolder(name, protection.folder_limit);
    if (error.ok()) error = own->OpenSubfolder(name, &inside);
    if (!error.ok()) return {ExportError::kOutputOpen, folder, std::move(error)};
    if (error = inside->NarrowPermissions(protection.folder_limit, &was_narrowed); !error.ok()) {
      return {ExportError::kOutputPermissions, folder, std::move(error)};
    }
    if (was_narrowed) narrowed->push_back(folder);
  }
  return {};
}

}  // namespace velmora
