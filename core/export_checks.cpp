#include "velmora/core/export_checks.h"

#include "velmora/platform/file_system.h"
#include "velmora/platform/paths.h"

namespace velmora {

std::string MissingSourceReason(const std::string& source, platform::FileSystem* files) {
  if (source.empty()) return "the name is empty";
  platform::FileId id;
  if (const platform::Error error = platform::FileSystemOr(files).IdentifyPath(source, &id); !error.ok()) {
    // "-" names no file here: a mailbox is read by blocks, out of order,
    // which standard input cannot do.
    if (source == "-") return error.text() + " (a mailbox cannot be read from standard input)";
    return error.text();
  }
  return platform::FileSystemOr(files).IsFolder(source) ? "a folder, not a mailbox file" : "not a mailbox file";
}

PathCheck CheckExportPaths(const std::string& source, const std::string& destination, platform::FileSystem* files) {
  platform::FileSystem& system = platform::FileSystemOr(files);
  if (!system.IsExistingFile(source)) return PathCheck::kMissingSource;
  if (destination.empty()) return PathCheck::kEmptyDestination;
  if (NamesTheMailbox(source, destination, &system)) return PathCheck::kSameName;
  return PathCheck::kOk;
}

bool NamesTheMailbox(const std::string& mailbox, const std::string& output, platform::FileSystem* files) {
  return platform::NameKey(output) == platform::NameKey(mailbox) ||
         platform::NameTheSameFile(platform::FileSystemOr(files), mailbox, output);
}

}  // namespace velmora
