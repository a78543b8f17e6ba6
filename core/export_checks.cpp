#include "velmora/core/export_checks.h"

#include "velmora/core/extension.h"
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
  if (IsExistingMailboxFile(destination, &system)) return PathCheck::kMailboxAsOutput;
  return PathCheck::kOk;
}

bool IsExistingMailboxFile(const std::string& output, platform::FileSystem* files) {
  return HasMailboxExtension(platform::BaseName(platform::NormalPath(output))) &&
         platform::FileSystemOr(files).IsExistingFile(output);
}

std::string SameNameReason(const std::string& mailbox, const std::string& output) {
  std::string reason = "is the mailbox itself";
  if (platform::NameKey(output) == platform::NameKey(mailbox)) return reason;
  // Two names that meet once "." and ".." are resolved differ only in how
  // they are spelt; any other pair reaches one file through a link.
  const bool spelling =
      platform::NameKey(platform::NormalPath(output)) == platform::NameKey(platform::NormalPath(mailbox));
  return reason.append(spelling ? " (another spelling of " : " (a link to ").append(mailbox).append(")");
}

bool NamesTheMailbox(const std::string& mailbox, const std::string& output, platform::FileSystem* files) {
  return platform::NameKey(output) == platform::NameKey(mailbox) ||
         platform::NameTheSameFile(platform::FileSystemOr(files), mailbox, output);
}

}  // namespace velmora
