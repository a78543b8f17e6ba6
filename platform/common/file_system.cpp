#include "velmora/platform/file_system.h"

namespace velmora::platform {

FileSystem& FileSystemOr(FileSystem* files) { return files != nullptr ? *files : SystemFileSystem(); }

bool NameTheSameFile(FileSystem& files, const std::string& a, const std::string& b) {
  FileId id_a;
  FileId id_b;
  return files.IdentifyPath(a, &id_a).ok() && files.IdentifyPath(b, &id_b).ok() && id_a == id_b;
}

}  // namespace velmora::platform
