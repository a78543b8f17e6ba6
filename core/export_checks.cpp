#include "velmora/core/export_checks.h"

#include "velmora/platform/file_system.h"

namespace velmora {

PathCheck CheckExportPaths(const std::string& source, const std::string& destination) {
  platform::FileSystem& files = platform::SystemFileSystem();
  if (!files.IsExistingFile(source)) return PathCheck::kMissingSource;
  if (destination.empty()) return PathCheck::kEmptyDestination;
  if (destination == source) return PathCheck::kSameName;
  // Another spelling of the mailbox (a link, a relative form) would be
  // emptied by the export just the same.
  platform::FileId source_id;
  platform::FileId destination_id;
  if (files.IdentifyPath(source, &source_id).ok() && files.IdentifyPath(destination, &destination_id).ok() &&
      source_id == destination_id) {
    return PathCheck::kSameName;
  }
  return PathCheck::kOk;
}

}  // namespace velmora
