// A file system for tests that works like the system's, except where a
// fault is planted: the planted call fails with kFaultCode and kFaultText
// and (but for Close, which still closes) does nothing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "velmora/platform/file_system.h"

namespace velmora::testing {

enum class FileOperation {
  kOpen,
  kRead,
  kWrite,  // every WriteAll: a small export's only one is the final flush
  kTruncate,
  kIdentify,  // of an open file
  kSize,
  kSetTime,
  kNarrowPermissions,
  kLock,  // of an open file, or of a folder
  kNarrowFolderPermissions,
  kClose,
  kIdentifyPath,
  kMakeFolders,
  kListFolder,
  kRename,
  kRemove,
  kOpenFolder,  // the calls in an open folder are checked as the calls on their joined paths
};

const char* OperationName(FileOperation operation);

struct PlantedFault {
  FileOperation operation;
  std::string path_ending;  // hits only paths ending like this; "" any path
  int call = 1;             // which call of the operation on such paths, from 1
  bool anywhere = false;    // path_ending may stand anywhere in the path (a Maildir name's number)
};

class FaultyFileSystem final : public platform::FileSystem {
 public:
  static constexpr platform::Error::Code kFaultCode = 5;  // EIO
  static constexpr char kFaultText[] = "planted fault";

  FaultyFileSystem() = default;
  explicit FaultyFileSystem(PlantedFault fault) { Plant(std::move(fault)); }

  void Plant(PlantedFault fault) { faults_.push_back(std::move(fault)); }
  // Called with every operation before it runs (on whichever thread makes
  // it); set before the file system is used.
  void Watch(std::function<void(FileOperation, const std::string& path)> watcher) { watcher_ = std::move(watcher); }
  // How many planted faults have struck.
  int struck() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return struck_;
  }

  // The call that this operation on this path is; fails when a fault is
  // planted there. Used by the files this file system opens.
  platform::Error Check(FileOperation operation, const std::string& path);

  platform::Error Open(const std::string& path, platform::OpenMode mode, std::unique_ptr<platform::File>* file,
                       platform::Permissions limit = {}) override;
  platform::Error IdentifyPath(const std::string& path, platform::FileId* id) override;
  bool IsExistingFile(const std::string& path) override;
  bool IsFolder(const std::string& path) override;
  platform::Error MakeFolders(const std::string& path, platform::Permissions limit = {}) override;
  platform::Error ListFolder(const std::string& path, std::vector<platform::FolderEntry>* entries) override;
  platform::Error NarrowFolderPermissions(const std::string& path, platform::Permissions limit,
                                          bool* narrowed = nullptr) override;
  platform::Error LockFolder(const std::string& path, std::unique_ptr<platform::FolderLock>* lock) override;
  platform::Error RenameNoReplace(const std::string& from, const std::string& to) override;  // checks `to`
  platform::Error RenameReplacing(const std::string& from, const std::string& to) override;  // checks `to`
  platform::Error RemoveFile(const std::string& path) override;
  // The default folder, whose calls come back here with their joined paths.
  platform::Error OpenFolder(const std::string& path, std::unique_ptr<platform::Folder>* folder) override;

 private:
  platform::FileSystem& system_ = platform::SystemFileSystem();
  std::vector<PlantedFault> faults_;
  std::function<void(FileOperation, const std::string& path)> watcher_;
  std::map<std::pair<std::size_t, FileOperation>, int> calls_;  // per fault
  int struck_ = 0;
  // An export writes message files on a thread of its own while it reads.
  mutable std::mutex mutex_;
};

}  // namespace velmora::testing
