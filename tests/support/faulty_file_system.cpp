#include "faulty_file_system.h"

namespace velmora::testing {
namespace {

bool EndsWith(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

class FaultyFile final : public platform::File {
 public:
  FaultyFile(FaultyFileSystem& files, std::string path, std::unique_ptr<platform::File> real)
      : files_(files), path_(std::move(path)), real_(std::move(real)) {}

  platform::ReadResult ReadAt(std::uint64_t offset, char* buffer, std::size_t n) override {
    if (platform::Error error = files_.Check(FileOperation::kRead, path_); !error.ok()) return {0, error};
    return real_->ReadAt(offset, buffer, n);
  }
  platform::Error WriteAll(const char* data, std::size_t n) override {
    if (platform::Error error = files_.Check(FileOperation::kWrite, path_); !error.ok()) return error;
    return real_->WriteAll(data, n);
  }
  platform::Error TruncateIfRegular() override {
    if (platform::Error error = files_.Check(FileOperation::kTruncate, path_); !error.ok()) return error;
    return real_->TruncateIfRegular();
  }
  platform::Error Identify(platform::FileId* id) const override {
    if (platform::Error error = files_.Check(FileOperation::kIdentify, path_); !error.ok()) return error;
    return real_->Identify(id);
  }
  platform::Error Size(std::uint64_t* size) const override {
    if (platform::Error error = files_.Check(FileOperation::kSize, path_); !error.ok()) return error;
    return real_->Size(size);
  }
  platform::Error GetPermissions(platform::Permissions* permissions) const override {
    return real_->GetPermissions(permissions);
  }
  platform::Error NarrowPermissions(platform::Permissions limit) override {
    if (platform::Error error = files_.Check(FileOperation::kNarrowPermissions, path_); !error.ok()) return error;
    return real_->NarrowPermissions(limit);
  }
  platform::Error LockForWriting() override {
    if (platform::Error error = files_.Check(FileOperation::kLock, path_); !error.ok()) return error;
    return real_->LockForWriting();
  }
  platform::Error SetModificationTime(std::int64_t seconds) override {
    if (platform::Error error = files_.Check(FileOperation::kSetTime, path_); !error.ok()) return error;
    return real_->SetModificationTime(seconds);
  }
  platform::Error Close() override {
    platform::Error closed = real_->Close();
    if (platform::Error error = files_.Check(FileOperation::kClose, path_); !error.ok()) return error;
    return closed;
  }

 private:
  FaultyFileSystem& files_;
  std::string path_;
  std::unique_ptr<platform::File> real_;
};

}  // namespace

const char* OperationName(FileOperation operation) {
  switch (operation) {
    case FileOperation::kOpen: return "open";
    case FileOperation::kRead: return "read";
    case FileOperation::kWrite: return "write";
    case FileOperation::kTruncate: return "truncate";
    case FileOperation::kIdentify: return "identify";
    case FileOperation::kSize: return "size";
    case FileOperation::kSetTime: return "set time";
    case FileOperation::kNarrowPermissions: return "narrow permissions";
    case FileOperation::kLock: return "lock";
    case FileOperation::kNarrowFolderPermissions: return "narrow folder permissions";
    case FileOperation::kClose: return "close";
    case FileOperation::kIdentifyPath: return "identify path";
    case FileOperation::kMakeFolders: return "make folders";
    case FileOperation::kListFolder: return "list folder";
    case FileOperation::kRename: return "rename";
    case FileOperation::kRemove: return "remove";
    case FileOperation::kOpenFolder: return "open folder";
  }
  return "?";
}

platform::Error FaultyFileSystem::Check(FileOperation operation, const std::string& path) {
  if (watcher_) watcher_(operation, path);
  const std::lock_guard<std::mutex> lock(mutex_);
  for (std::size_t k = 0; k < faults_.size(); ++k) {
    const PlantedFault& fault = faults_[k];
    const bool hit =
        fault.anywhere ? path.find(fault.path_ending) != std::string::npos : EndsWith(path, fault.path_ending);
    if (fault.operation != operation || !hit) continue;
    if (++calls_[{k, operation}] == fault.call) {
      ++struck_;
      return platform::Error(kFaultCode, kFaultText);
    }
  }
  return {};
}

platform::Error FaultyFileSystem::Open(const std::string& path, platform::OpenMode mode,
                                       std::unique_ptr<platform::File>* file, platform::Permissions limit) {
  file->reset();
  if (platform::Error error = Check(FileOperation::kOpen, path); !error.ok()) return error;
  std::unique_ptr<platform::File> real;
  if (platform::Error error = system_.Open(path, mode, &real, limit); !error.ok()) return error;
  *file = std::make_unique<FaultyFile>(*this, path, std::move(real));
  return {};
}

platform::Error FaultyFileSystem::IdentifyPath(const std::string& path, platform::FileId* id) {
  if (platform::Error error = Check(FileOperation::kIdentifyPath, path); !error.ok()) return error;
  return system_.IdentifyPath(path, id);
}

bool FaultyFileSystem::IsExistingFile(const std::string& path) { return system_.IsExistingFile(path); }

bool FaultyFileSystem::IsFolder(const std::string& path) { return system_.IsFolder(path); }

platform::Error FaultyFileSystem::MakeFolders(const std::string& path, platform::Permissions limit) {
  if (platform::Error error = Check(FileOperation::kMakeFolders, path); !error.ok()) return error;
  return system_.MakeFolders(path, limit);
}

platform::Error FaultyFileSystem::ListFolder(const std::string& path, std::vector<platform::FolderEntry>* entries) {
  entries->clear();
  if (platform::Error error = Check(FileOperation::kListFolder, path); !error.ok()) return error;
  return system_.ListFolder(path, entries);
}

platform::Error FaultyFileSystem::NarrowFolderPermissions(const std::string& path, platform::Permissions limit,
                                                          bool* narrowed) {
  if (platform::Error error = Check(FileOperation::kNarrowFolderPermissions, path); !error.ok()) return error;
  return system_.NarrowFolderPermissions(path, limit, narrowed);
}

platform::Error FaultyFileSystem::LockFolder(const std::string& path, std::unique_ptr<platform::FolderLock>* lock) {
  lock->reset();
  if (platform::Error error = Check(FileOperation::kLock, path); !error.ok()) return error;
  return system_.LockFolder(path, lock);
}

platform::Error FaultyFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
  if (platform::Error error = Check(FileOperation::kRename, to); !error.ok()) return error;
  return system_.RenameNoReplace(from, to);
}

platform::Error FaultyFileSystem::RenameReplacing(const std::string& from, const std::string& to) {
  if (platform::Error error = Check(FileOperation::kRename, to); !error.ok()) return error;
  return system_.RenameReplacing(from, to);
}

platform::Error FaultyFileSystem::RemoveFile(const std::string& path) {
  if (platform::Error error = Check(FileOperation::kRemove, path); !error.ok()) return error;
  return system_.RemoveFile(path);
}

platform::Error FaultyFileSystem::OpenFolder(const std::string& path, std::unique_ptr<platform::Folder>* folder) {
  folder->reset();
  if (platform::Error error = Check(FileOperation::kOpenFolder, path); !error.ok()) return error;
  return platform::FileSystem::OpenFolder(path, folder);
}

}  // namespace velmora::testing
