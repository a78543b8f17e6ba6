#include "velmora/core/export_checks.h"

#include "velmora/core/extension.h"
#include "velmora/core/texts.h"
#include "velmora/platform/file_system.h"
#include "velmora/platform/paths.h"

namespace velmora {

std::string MissingSourceReason(const std::string& source, platform::FileSystem* files) {
  if (source.empty()) return Text(TextId::kNameIsEmpty);
  platform::FileId id;
  if (const platform::Error error = platform::FileSystemOr(files).IdentifyPath(source, &id); !error.ok()) {
    // "-" names no file here: a mailbox is read by blocks, out of order,
    // which standard input cannot do.
    if (source == "-") return TextWith(TextId::kNotFromStandardInput, {error.text()});
    return error.text();
  }
  return Text(platform::FileSystemOr(files).IsFolder(source) ? TextId::kFolderNotMailbox : TextId::kNotMailbox);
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
  if (platform::NameKey(output) == platform::NameKey(mailbox)) return Text(TextId::kIsTheMailbox);
  // Two names that meet once "." and ".." are resolved differ only in how
  // they are spelt; any other pair reaches one file through a link.
  const bool spelling =
      platform::NameKey(platform::NormalPath(output)) == platform::NameKey(platform::NormalPath(mailbox));
  return TextWith(spelling ? TextId::kIsTheMailboxSpelling : TextId::kIsTheMailboxLink, {mailbox});
}

bool NamesTheMailbox(const std::string& mailbox, const std::string& output, platform::FileSystem* files) {
  return platform::NameKey(output) == platform::NameKey(mailbox) ||
         platform::NameTheSameFile(platform::FileSystemOr(files), mailbox, output);
}

}  // namespace velmora
