#include "velmora/core/output_check.h"

#include "velmora/platform/file_system.h"
#include "velmora/platform/paths.h"

namespace velmora {

OutputRefusal RefuseUnwritableOutput(const std::string& output, platform::FileSystem* files) {
  platform::FileSystem& system = platform::FileSystemOr(files);
  switch (platform::ReachOfName(output)) {
    case platform::NameReach::kDevice: return OutputRefusal::kDevice;
    case platform::NameReach::kStream: return OutputRefusal::kStream;
    case platform::NameReach::kDiskName: break;
  }
  if (system.IsFolder(output)) return OutputRefusal::kFolder;
  // A relative name without a folder is in the current one, which exists.
  if (const std::string parent = platform::ParentFolder(output); !parent.empty() && !system.IsFolder(parent)) {
    return OutputRefusal::kFolderMissing;
  }
  return OutputRefusal::kNone;
}

TextId RefusalText(OutputRefusal refusal) {
  switch (refusal) {
    case OutputRefusal::kDevice: return TextId::kOutputIsDevice;
    case OutputRefusal::kStream: return TextId::kOutputIsFileStream;
    case OutputRefusal::kFolder: return TextId::kOutputIsFolder;
    case OutputRefusal::kFolderMissing:
    // kNone is no refusal and has no sentence; callers ask only for one.
    case OutputRefusal::kNone: break;
  }
  return TextId::kOutputFolderMissing;
}

}  // namespace velmora
