#include "velmora/core/extension.h"

#include "velmora/platform/ascii.h"
#include "velmora/platform/paths.h"

namespace velmora {
namespace {

// The Windows separators end an extension on every system, so that a
// Windows path gives the same name wherever it is typed.
bool EndsExtension(char c) { return c == '.' || c == '\\' || c == ':' || platform::IsPathSeparator(c); }

}  // namespace

std::string ReplaceExtension(std::string_view path, std::string_view extension) {
  std::size_t found = path.size();
  while (found > 0 && !EndsExtension(path[found - 1])) --found;
  const bool has_extension = found > 0 && path[found - 1] == '.';
  std::string result(has_extension ? path.substr(0, found - 1) : path);
  result += extension;
  return result;
}

std::string DerivedOutputName(std::string_view mailbox, Format format) {
  const FormatInfo& info = InfoOf(format);
  if (info.output == OutputKind::kFile) return ReplaceExtension(mailbox, info.extension);
  // A name that is only an extension (".mbx") would leave no name at all,
  // or the folder the mailbox is in: it keeps it, with ".d".
  std::string folder = ReplaceExtension(mailbox, "");
  if (folder.empty() || EndsExtension(folder.back())) folder = std::string(mailbox) + ".d";
  return folder;
}

bool HasMailboxExtension(std::string_view name) { return platform::EndsWithIgnoringAsciiCase(name, ".mbx"); }

}  // namespace velmora
