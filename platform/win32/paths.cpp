#include "velmora/platform/paths.h"

#include <algorithm>

#include "wide_path.h"

namespace velmora::platform {

bool IsPathSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return IsPathSeparator(folder.back()) ? folder + name : folder + "\\" + name;
}

std::string BaseName(const std::string& path) {
  const std::size_t root = win32::RootLength(path);
  const std::size_t slash = path.find_last_of("\\/");
  return path.substr(slash == std::string::npos || slash < root ? root : slash + 1);
}

std::string ParentFolder(const std::string& path) {
  const std::size_t root = win32::RootLength(path);
  const std::size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos || slash < root) return path.substr(0, root);
  return path.substr(0, std::max(slash, root));
}

}  // namespace velmora::platform
