// The files an output must never be: above all the mailbox itself,
// whatever name reaches it; and opening the one output file of a format
// that writes one, or the output folders of one that writes many.
#pragma once

#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "failure.h"
#include "velmora/options.h"
#include "velmora/platform/file_system.h"

namespace velmora {

class ProtectedFiles::Identities {
 public:
  void Insert(const platform::FileId& id) { ids_.insert(id); }
  bool Contains(const platform::FileId& id) const { return ids_.count(id) != 0; }

 private:
  std::set<platform::FileId> ids_;
};

// What the outputs of one export must respect: they are never the mailbox
// or another protected file, and allow no more than the mailbox does.
struct Protection {
  platform::FileId mailbox;
  const ProtectedFiles::Identities* others = nullptr;  // may be null; outlives the export
  const platform::FileId* salvage = nullptr;           // the salvage file, once it is open; may be null
  // The most an output may allow: no permission that the mailbox lacks, so
  // that private mail stays private (LimitsFrom).
  platform::Permissions file_limit;
  platform::Permissions folder_limit;

  // Sets both limits from the mailbox's permissions: files get its read and
  // write permissions, folders also search permission wherever they get read.
  void LimitsFrom(platform::Permissions mailbox_permissions);

  // kNone, kOutputIsMailbox, kOutputIsProtected or kOutputIsSalvage for a
  // file with this identity.
  ExportError Check(const platform::FileId& id) const;
};

// Opens the output file path for writing and empties it (classic, mboxrd:
// a file the user named, written through, so that a device or a pipe can
// be one). The name is checked before it is opened, and the open file
// again before it is emptied, since the name may have been pointed
// elsewhere in between. An existing file is narrowed to protection.file_limit
// before it is emptied, and locked for writing until it is closed (a second
// export into it is refused). Returns no failure, or one of kOutputOpen,
// kOutputInUse, kOutputPermissions, kOutputIsMailbox, kOutputIsProtected,
// kOutputIsSalvage; *file is open only on success.
Failure OpenOutputFile(platform::FileSystem& files, const std::string& path, const Protection& protection,
                       std::unique_ptr<platform::File>* file);

// Makes the output folder path when it is missing and locks it for the
// time *lock lives (a second export into it is refused), then makes or
// narrows it and each folder below it (names relative to it; "" for path
// itself) to protection.folder_limit. Returns no failure, or one of
// kOutputOpen, kOutputInUse, kOutputPermissions. *narrowed gets the paths
// of the existing folders that allowed more, and were narrowed.
Failure PrepareOutputFolders(platform::FileSystem& files, const std::string& path, std::span<const char* const> below,
                             const Protection& protection, std::unique_ptr<platform::FolderLock>* lock,
                             std::vector<std::string>* narrowed);

}  // namespace velmora
