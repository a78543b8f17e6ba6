// What the platform layer says of a failure itself, where the system's
// words would mislead ("access denied" for a folder) or say too little:
// named here, worded by the program's catalog of texts, which hands its
// words over once (SetOwnWords) so that they come in the user's language.
#pragma once

#include <string>
#include <string_view>

namespace velmora::platform {

enum class OwnWords {
  kNotRegularFifo,             // "not a regular file (a FIFO)"
  kNotRegularCharacterDevice,  // "not a regular file (a character device)"
  kNotRegularBlockDevice,
  kNotRegularSocket,
  kNotRegularOther,       // of another kind
  kNotRegularFile,        // of no kind told
  kBrokenLink,            // detail: the system's words
  kIsFolder,              // "is a folder"
  kIsDevice,              // "is a device"
  kIsDeviceNamed,         // detail: the device's name, "\\.\NUL"
  kAlternateStream,       // a name with ":" past its root
  kNotFolder,             // what stands inside an output where a folder should
  kNotFolderFile,         // "not a folder (a file)"
  kSymbolicLinkInOutput,  // a symbolic link where an output's folder should be
  kLinkInOutput,          // a junction or symbolic link there (Windows)
  kIsDeviceNotOnDisk,     // detail: a name in the object namespace, "\\?\GLOBALROOT\..."
};

using OwnWordsFunction = std::string (*)(OwnWords what, std::string_view detail);

// The words for what, with detail in them where it has a place. Until
// SetOwnWords is called: detail alone, or the number of what.
std::string Words(OwnWords what, std::string_view detail = {});

// Where Words takes its words from. Call before any other thread runs.
void SetOwnWords(OwnWordsFunction words);

}  // namespace velmora::platform
