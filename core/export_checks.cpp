#include "velmora/core/export_checks.h"

#include "velmora/platform/file_system.h"

namespace velmora {

PathCheck CheckExportPaths(const std::string& source, const std::string& destination) {
  if (!platform::IsExistingFile(source.c_str())) return PathCheck::kMissingSource;
  if (destination.empty()) return PathCheck::kEmptyDestination;
  if (destination == source) return PathCheck::kSameName;
  // Another spelling of the mailbox (a link, a relative form) would be
  // emptied by the export just the same.
  platform::FileId source_id;
  platform::FileId destination_id;
  if (platform::IdentifyPath(source.c_str(), &source_id) == 0 &&
      platform::IdentifyPath(destination.c_str(), &destination_id) == 0 && source_id == destination_id) {
    return PathCheck::kSameName;
  }
  return PathCheck::kOk;
}

}  // namespace velmora
