#include "velmora/platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace velmora::platform {

File::~File() {
  if (handle_ >= 0) ::close(handle_);
}

File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (handle_ >= 0) ::close(handle_);
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

File File::Open(const char* path, OpenMode mode, int* error) {
  const int flags = mode == OpenMode::kRead ? O_RDONLY : (O_WRONLY | O_CREAT);
  int handle;
  do {
    handle = ::open(path, flags | O_CLOEXEC, 0666);
  } while (handle < 0 && errno == EINTR);
  *error = handle < 0 ? errno : 0;
  return File(handle);
}

ReadResult File::ReadAt(std::uint64_t offset, char* buffer, std::size_t n) {
  ReadResult result;
  while (result.bytes < n) {
    const ssize_t got =
        ::pread(handle_, buffer + result.bytes, n - result.bytes, static_cast<off_t>(offset + result.bytes));
    if (got < 0) {
      if (errno == EINTR) continue;
      result.error = errno;
      break;
    }
    if (got == 0) break;
    result.bytes += static_cast<std::size_t>(got);
  }
  return result;
}

int File::WriteAll(const char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t put = ::write(handle_, data, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += put;
    n -= static_cast<std::size_t>(put);
  }
  return 0;
}

int File::TruncateIfRegular() {
  struct stat st;
  if (::fstat(handle_, &st) != 0) return errno;
  // An empty file is left alone: some file systems (ext4) take a truncation
  // as a sign that a file is being replaced and flush it to disk on close.
  if (!S_ISREG(st.st_mode) || st.st_size == 0) return 0;
  return ::ftruncate(handle_, 0) == 0 ? 0 : errno;
}

int File::Identify(FileId* id) const {
  struct stat st;
  if (::fstat(handle_, &st) != 0) return errno;
  *id = FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return 0;
}

int File::Size(std::uint64_t* size) const {
  struct stat st;
  if (::fstat(handle_, &st) != 0) return errno;
  *size = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

int File::SetModificationTime(std::int64_t seconds) {
  struct timespec times[2];
  times[0].tv_sec = static_cast<time_t>(seconds);
  times[0].tv_nsec = 0;
  times[1] = times[0];
  return ::futimens(handle_, times) == 0 ? 0 : errno;
}

int File::Close() {
  const int handle = std::exchange(handle_, -1);
  if (handle < 0) return 0;
  // POSIX leaves the descriptor closed even when close() reports an error,
  // so it is never retried.
  return ::close(handle) == 0 ? 0 : errno;
}

int IdentifyPath(const char* path, FileId* id) {
  struct stat st;
  if (::stat(path, &st) != 0) return errno;
  *id = FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return 0;
}

bool IsExistingFile(const char* path) {
  struct stat st;
  return path[0] != '\0' && ::stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ParentFolder(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? "" : path.substr(0, slash);
}

bool IsFolder(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

int MakeFolders(const char* path) {
  std::string partial(path);
  while (partial.size() > 1 && partial.back() == '/') partial.pop_back();
  if (partial.empty()) return ENOENT;
  if (IsFolder(partial.c_str())) return 0;
  const std::size_t slash = partial.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    if (const int error = MakeFolders(partial.substr(0, slash).c_str())) return error;
  }
  if (::mkdir(partial.c_str(), 0777) == 0) return 0;
  const int error = errno;
  if (error == EEXIST) return IsFolder(partial.c_str()) ? 0 : ENOTDIR;
  return error;
}

int ListFolder(const char* path, std::vector<FolderEntry>* entries) {
  entries->clear();
  DIR* folder = ::opendir(path);
  if (folder == nullptr) return errno;
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry item;
    item.name = name;
    struct stat own;
    struct stat target;
    const std::string full = JoinPath(path, name);
    if (::lstat(full.c_str(), &own) == 0 && ::stat(full.c_str(), &target) == 0) {
      if (S_ISREG(target.st_mode)) item.kind = FolderEntry::Kind::kFile;
      if (S_ISDIR(target.st_mode) && !S_ISLNK(own.st_mode)) item.kind = FolderEntry::Kind::kFolder;
    }
    entries->push_back(std::move(item));
  }
  ::closedir(folder);
  std::sort(entries->begin(), entries->end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return error;
}

std::string ErrorText(int error) { return std::strerror(error); }

}  // namespace velmora::platform
