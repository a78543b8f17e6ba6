// The folder whose names are reached by their joined paths, through the
// file system's own calls: the default of FileSystem::OpenFolder, and the
// base of a system's own folder that changes some of the calls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "velmora/platform/file_system.h"
#include "velmora/platform/own_words.h"
#include "velmora/platform/paths.h"

namespace velmora::platform {

// A folder whose names are reached by their joined paths, through the
// file system's own calls (and so through whatever a test's file system
// does with a path).
class JoinedPathFolder : public Folder {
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

 protected:
  FileSystem& files() { return files_; }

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

}  // namespace velmora::platform
