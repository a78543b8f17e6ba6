#include "output_file.h"

namespace velmora {

int KeptFiles::Check(const platform::FileId& id) const {
  if (id == mailbox) return kOutputIsMailbox;
  for (const platform::FileId& other : others) {
    if (id == other) return kOutputIsProtected;
  }
  return 0;
}

int OpenOutputFile(const char* path, const KeptFiles& keep, platform::File* file) {
  platform::FileId id;
  if (platform::IdentifyPath(path, &id) == 0) {
    if (const int error = keep.Check(id)) return error;
  }
  int error = 0;
  platform::File opened = platform::File::Open(path, platform::OpenMode::kWriteCreate, &error);
  if (!opened.is_open()) return error;
  if ((error = opened.Identify(&id)) != 0) return error;
  if ((error = keep.Check(id)) != 0) return error;
  if ((error = opened.TruncateIfRegular()) != 0) return error;
  *file = std::move(opened);
  return 0;
}

std::string OutputErrorText(int error) {
  switch (error) {
    case kOutputIsMailbox: return "the output file is the mailbox itself";
    case kOutputIsProtected: return "the output file is one of the mailboxes being exported";
    default: return platform::ErrorText(error);
  }
}

}  // namespace velmora
