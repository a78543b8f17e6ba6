#include "velmora/platform/file_system.h"

#include "velmora/platform/own_words.h"
#include "velmora/platform/paths.h"

namespace velmora::platform {
namespace {

// A folder whose names are reached by their joined paths, through the
// file system's own calls (and so through whatever a test's file system
// does with a path).
class JoinedPathFolder final : public Folder {
 public:
  JoinedPathFolder(FileSystem& files, std::string path) : Folder(std::move(path)), files_(files) {}

  Error CreateNew(const std::string& name, std::unique_ptr<File>* file, Permissions limit) override {
    return files_.Open(JoinPath(path(), name), OpenMode::kCreateNew, file, limit);
  }
  Error IdentifyName(const std::string& name, FileId* id) override {
    return files_.IdentifyPath(JoinPath(path(), name), id);
  }
  Error RenameNoReplace(const std::string& name, const Folder& to, const std::string& to_name) override {
    return files_.RenameNoReplace(JoinPath(path(), name), JoinPath(to.path(), to_name));
  }
  Error RenameReplacing(const std::string& name, const Folder& to, const std::string& to_name) override {
    return files_.RenameReplacing(JoinPath(path(), name), JoinPath(to.path(), to_name));
  }
  Error RemoveFile(const std::string& name) override { return files_.RemoveFile(JoinPath(path(), name)); }
  Error MakeSubfolder(const std::string& name, Permissions limit) override {
    if (Error refused = RefuseUnlessFolder(name); !refused.ok() && refused.code() != kMissing) return refused;
    return files_.MakeFolders(JoinPath(path(), name), limit);
  }
  Error OpenSubfolder(const std::string& name, std::unique_ptr<Folder>* folder) override {
    folder->reset();
    if (Error refused = RefuseUnlessFolder(name); !refused.ok()) return refused;
    return files_.OpenFolder(JoinPath(path(), name), folder);
  }
  Error NarrowPermissions(Permissions limit, bool* narrowed) override {
    return files_.NarrowFolderPermissions(path(), limit, narrowed);
  }

 private:
  static constexpr Error::Code kMissing = -2;
  // What the listing of this folder says stands at name: a folder (OK), a
  // link, something else, or nothing (kMissing). Only the listing tells a
  // link from what it points to through these calls.
  Error RefuseUnlessFolder(const std::string& name) {
    std::vector<FolderEntry> entries;
    if (Error error = files_.ListFolder(path(), &entries); !error.ok()) return error;
    for (const FolderEntry& entry : entries) {
      if (entry.name != name) continue;
      if (entry.kind == FolderEntry::Kind::kFolder) return {};
      if (entry.kind == FolderEntry::Kind::kLinkedFolder) return LinkRefused();
      if (entry.kind == FolderEntry::Kind::kFile) return Error(-1, Words(OwnWords::kNotFolderFile));
      return entry.error.ok() ? Error(-1, Words(OwnWords::kNotFolder)) : entry.error;
    }
    return Error(kMissing, "not found");
  }

  FileSystem& files_;
};

}  // namespace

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
