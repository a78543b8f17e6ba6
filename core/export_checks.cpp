#include "velmora/core/export_checks.h"

#include "velmora/platform/file_system.h"

namespace velmora {

PathCheck CheckExportPaths(const std::string& source, const std::string& destination, platform::FileSystem* files) {
  platform::FileSystem& system = files != nullptr ? *files : platform::SystemFileSystem();
  if (!system.IsExistingFile(source)) return PathCheck::kMissingSource;
  if (destination.empty()) return PathCheck::kEmptyDestination;
  // Another spelling of the mailbox (a link, a relative form) would be
  // emptied by the export just the same.
  if (destination == source || platform::NameTheSameFile(system, source, destination)) return PathCheck::kSameName;
  return PathCheck::kOk;
}

}  // namespace velmora
