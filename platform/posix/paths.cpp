#include "velmora/platform/paths.h"

#include <filesystem>
#include <system_error>

namespace velmora::platform {

bool IsPathSeparator(char c) { return c == '/'; }

bool FileNameCanHold(char c) { return c != '/' && c != '\0'; }

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Names differ in any byte: POSIX file systems compare bytes.
std::string NameKey(const std::string& path) { return path; }

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ParentFolder(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? "" : path.substr(0, slash);
}

std::string NormalPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return path;
  std::string normal = absolute.lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

NameReach ReachOfName(const std::string& /*path*/) { return NameReach::kDiskName; }

}  // namespace velmora::platform
