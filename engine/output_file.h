// Opening an output file so that it can never be one of the files the
// export must keep: above all the mailbox itself, whatever name reaches it;
// and ending a file that holds one message.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "failure.h"
#include "velmora/platform/file_system.h"

namespace velmora {

class ProtectedFiles::Identities {
 public:
  void Insert(const platform::FileId& id) { ids_.insert(id); }
  bool Contains(const platform::FileId& id) const { return ids_.count(id) != 0; }

 private:
  std::set<platform::FileId> ids_;
};

struct KeptFiles {
  platform::FileId mailbox;
  const ProtectedFiles::Identities* others = nullptr;  // may be null; outlives the export
  // The most an output may allow: no permission that the mailbox lacks, so
  // that private mail stays private (LimitsFrom).
  platform::Permissions file_limit;
  platform::Permissions folder_limit;

  // Sets both limits from the mailbox's permissions: files get its read and
  // write permissions, folders also search permission wherever they get read.
  void LimitsFrom(platform::Permissions mailbox_permissions);

  // kNone, kOutputIsMailbox or kOutputIsProtected for a file with this identity.
  ExportError Check(const platform::FileId& id) const;
};

enum class OutputOpen {
  kReplace,    // an existing file of that name is emptied
  kCreateNew,  // the name must be new: a taken one fails (platform::AlreadyExists)
};

// Opens path for writing and empties it. The name is checked before it is
// opened, and the open file again before it is emptied, since the name may
// have been pointed elsewhere in between. An existing file is narrowed to
// keep.file_limit before it is emptied. Returns no failure, or one of
// kOutputOpen, kOutputPermissions, kOutputIsMailbox, kOutputIsProtected;
// *file is open only on success.
Failure OpenOutputFile(platform::FileSystem& files, const std::string& path, const KeptFiles& keep,
                       std::unique_ptr<platform::File>* file, OutputOpen how = OutputOpen::kReplace);

// Ends a file that holds one message (eml, maildir), once its text has been
// handed to it or that failed (failure): unless failure is set, gives the
// file the message's date when its headers have one; closes it in every
// case. Returns the first failure, about path: the one given, kOutputWrite
// for the date, or kOutputClose.
Failure FinishMessageFile(platform::File& file, std::string_view headers, const std::string& path, Failure failure);

}  // namespace velmora
