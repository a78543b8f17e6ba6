#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string ErrorText(int error) { return std::strerror(error); }

}  // namespace velmora::platform
