#include "velmora/platform/file_system.h"

#include "joined_path_folder.h"
#include "velmora/platform/own_words.h"
#include "velmora/platform/paths.h"

namespace velmora::platform {

Error FileSystem::OpenFolder(const std::string& path, std::unique_ptr<Folder>* folder) {
  *folder = std::make_unique<JoinedPathFolder>(*this, path);
  return {};
}

FileSystem& FileSystemOr(FileSystem* files) { return files != nullptr ? *files : SystemFileSystem(); }

bool NameTheSameFile(FileSystem& files, const std::string& a, const std::string& b) {
  FileId id_a;
  FileId id_b;
  return files.IdentifyPath(a, &id_a).ok() && files.IdentifyPath(b, &id_b).ok() && id_a == id_b;
}

Error MakeFoldersBelow(FileSystem& files, const std::string& root, const std::string& below, Permissions limit,
                       std::string* failed) {
  *failed = root;
  if (Error error = files.MakeFolders(root, limit); !error.ok()) return error;
  std::unique_ptr<Folder> folder;
  if (Error error = files.OpenFolder(root, &folder); !error.ok()) return error;
  for (std::size_t start = 0; start < below.size();) {
    std::size_t end = start;
    while (end < below.size() && !IsPathSeparator(below[end])) ++end;
    const std::string name = below.substr(start, end - start);
    start = end + 1;
    if (name.empty() || name == ".") continue;
    std::unique_ptr<Folder> inside;
    Error error = folder->MakeSubfolder(name, limit);
    if (error.ok()) error = folder->OpenSubfolder(name, &inside);
    if (!error.ok()) {
      *failed = JoinPath(folder->path(), name);
      return error;
    }
    folder = std::move(inside);
  }
  return {};
}

}  // namespace velmora::platform
