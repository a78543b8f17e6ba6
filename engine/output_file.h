// Opening an output file so that it can never be one of the files the
// export must keep: above all the mailbox itself, whatever name reaches it.
#pragma once

#include <string>
#include <vector>

#include "velmora/platform/file_system.h"

namespace velmora {

// Error values of our own, beside the system's (positive) error numbers.
inline constexpr int kOutputIsMailbox = -1;    // the output would overwrite the mailbox
inline constexpr int kOutputIsProtected = -2;  // ... another mailbox of the same batch

struct KeptFiles {
  platform::FileId mailbox;
  std::vector<platform::FileId> others;

  // 0, or the error for a file with this identity.
  int Check(const platform::FileId& id) const;
};

// Opens path for writing and empties it. The name is checked before it is
// opened, and the open file again before it is emptied, since the name may
// have been pointed elsewhere in between. Returns 0 or an error.
int OpenOutputFile(const char* path, const KeptFiles& keep, platform::File* file);

// The text for an error of the engine's outputs: ours or the system's.
std::string OutputErrorText(int error);

}  // namespace velmora
