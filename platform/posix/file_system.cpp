#include "velmora/platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "make_folders.h"
#include "rename_no_replace.h"
#include "velmora/platform/own_words.h"
#include "velmora/platform/paths.h"
#include "velmora/platform/signals.h"

namespace velmora::platform {
namespace {

Error LastError() { return Error::FromSystem(errno); }

// What a file of this kind is instead of a regular file or a folder.
Error NotARegularFile(mode_t mode) {
  const OwnWords kind = S_ISFIFO(mode)   ? OwnWords::kNotRegularFifo
                        : S_ISCHR(mode)  ? OwnWords::kNotRegularCharacterDevice
                        : S_ISBLK(mode)  ? OwnWords::kNotRegularBlockDevice
                        : S_ISSOCK(mode) ? OwnWords::kNotRegularSocket
                                         : OwnWords::kNotRegularOther;
  return Error(EINVAL, Words(kind));
}

// An exclusive flock(), refused at once when another holder has it; a file
// system without locks (some network ones) leaves the file unlocked.
Error LockDescriptor(int descriptor) {
  int result;
  do {
    result = ::flock(descriptor, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0 || errno != EWOULDBLOCK) return {};
  return LastError();
}

// A mailbox is read by blocks, at offsets: only a regular file or a block
// device can be. Anything else (a FIFO, a terminal, /dev/zero, which never
// ends) is refused before an output is touched. The descriptor is made
// blocking again for the reads.
Error RefuseUnlessRegular(int descriptor) {
  struct stat st;
  if (::fstat(descriptor, &st) != 0) return LastError();
  if (S_ISDIR(st.st_mode)) return Error::FromSystem(EISDIR);
  if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode)) return NotARegularFile(st.st_mode);
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) return LastError();
  return {};
}

// Takes from the folder st describes every permission beyond limit, by
// change(new mode), as NarrowFolderPermissions says.
template <typename Change>
Error NarrowFolder(const struct stat& st, Permissions limit, bool* narrowed, Change change) {
  if (narrowed != nullptr) *narrowed = false;
  const mode_t bits = st.st_mode & 0777;
  // A folder shared on purpose (sticky, as /tmp is) is no output's own.
  if (!S_ISDIR(st.st_mode) || (st.st_mode & S_ISVTX) != 0 || (bits & ~limit.bits) == 0) return {};
  // The set-group-ID bit stays: it says which group new files get.
  if (change((st.st_mode & 07000) | (bits & limit.bits)) != 0) return LastError();
  if (narrowed != nullptr) *narrowed = true;
  return {};
}

FileId IdOf(const struct stat& st) {
  FileId id;
  id.volume = static_cast<std::uint64_t>(st.st_dev);
  id.file[0] = static_cast<std::uint64_t>(st.st_ino);
  return id;
}

class PosixFile final : public File {
 public:
  explicit PosixFile(int descriptor) : descriptor_(descriptor) {}
  ~PosixFile() override {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  ReadResult ReadAt(std::uint64_t offset, char* buffer, std::size_t n) override {
    ReadResult result;
    while (result.bytes < n) {
      const ssize_t got =
          ::pread(descriptor_, buffer + result.bytes, n - result.bytes, static_cast<off_t>(offset + result.bytes));
      if (got < 0) {
        if (errno == EINTR && RetryAfterInterruption()) continue;
        result.error = LastError();
        break;
      }
      if (got == 0) break;
      result.bytes += static_cast<std::size_t>(got);
    }
    return result;
  }

  Error WriteAll(const char* data, std::size_t n) override {
    while (n > 0) {
      const ssize_t put = ::write(descriptor_, data, n);
      if (put < 0) {
        if (errno == EINTR && RetryAfterInterruption()) continue;
        return LastError();
      }
      data += put;
      n -= static_cast<std::size_t>(put);
      // A signal that interrupts a write to a pipe after some bytes makes
      // it return them: once that was a request to stop, nothing more waits.
      if (n > 0 && !RetryAfterInterruption()) return Error::FromSystem(EINTR);
    }
    return {};
  }

  Error TruncateIfRegular() override {
    struct stat st;
    if (::fstat(descriptor_, &st) != 0) return LastError();
    // An empty file is left alone: some file systems (ext4) take a truncation
    // as a sign that a file is being replaced and flush it to disk on close.
    if (!S_ISREG(st.st_mode) || st.st_size == 0) return {};
    return ::ftruncate(descriptor_, 0) == 0 ? Error() : LastError();
  }

  Error Identify(FileId* id) const override {
    struct stat st;
    if (::fstat(descriptor_, &st) != 0) return LastError();
    *id = IdOf(st);
    return {};
  }

  Error Size(std::uint64_t* size) const override {
    struct stat st;
    if (::fstat(descriptor_, &st) != 0) return LastError();
    *size = static_cast<std::uint64_t>(st.st_size);
    return {};
  }

  Error GetPermissions(Permissions* permissions) const override {
    struct stat st;
    if (::fstat(descriptor_, &st) != 0) return LastError();
    permissions->bits = static_cast<std::uint32_t>(st.st_mode & 07777);
    return {};
  }

  Error NarrowPermissions(Permissions limit) override {
    struct stat st;
    if (::fstat(descriptor_, &st) != 0) return LastError();
    const mode_t bits = st.st_mode & 07777;
    if (!S_ISREG(st.st_mode) || (bits & ~limit.bits) == 0) return {};
    return ::fchmod(descriptor_, bits & limit.bits) == 0 ? Error() : LastError();
  }

  Error LockForWriting() override { return LockDescriptor(descriptor_); }

  Error SetModificationTime(std::int64_t seconds) override {
    struct timespec times[2];
    times[0].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    return ::futimens(descriptor_, times) == 0 ? Error() : LastError();
  }

  Error Close() override {
    const int descriptor = std::exchange(descriptor_, -1);
    if (descriptor < 0) return {};
    // POSIX leaves the descriptor closed even when close() reports an error,
    // so it is never retried.
    return ::close(descriptor) == 0 ? Error() : LastError();
  }

 private:
  int descriptor_;
};

class PosixFolderLock final : public FolderLock {
 public:
  explicit PosixFolderLock(int descriptor) : descriptor_(descriptor) {}
  ~PosixFolderLock() override { ::close(descriptor_); }
  PosixFolderLock(const PosixFolderLock&) = delete;
  PosixFolderLock& operator=(const PosixFolderLock&) = delete;

 private:
  int descriptor_;
};

// Opens path, relative to the folder at (or AT_FDCWD), as FileSystem::Open
// says.
Error OpenAt(int at, const char* path, OpenMode mode, std::unique_ptr<File>* file, Permissions limit) {
  file->reset();
  // Without a writer, opening a FIFO would wait for one: O_NONBLOCK
  // returns at once, and the kind is checked next.
  const int flags = mode == OpenMode::kRead          ? (O_RDONLY | O_NONBLOCK)
                    : mode == OpenMode::kWriteCreate ? (O_WRONLY | O_CREAT)
                                                     : (O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
  int descriptor;
  do {
    descriptor = ::openat(at, path, flags | O_CLOEXEC, 0666 & limit.bits);
  } while (descriptor < 0 && errno == EINTR && RetryAfterInterruption());
  if (descriptor < 0) return LastError();
  Error refused = mode == OpenMode::kRead ? RefuseUnlessRegular(descriptor) : Error();
  if (!refused.ok()) {
    ::close(descriptor);
    return refused;
  }
  *file = std::make_unique<PosixFile>(descriptor);
  return {};
}

// Gives from (in the folder from_at) the name to (in to_at), never
// replacing anything.
Error RenameNoReplaceAt(int from_at, const char* from, int to_at, const char* to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(from_at, from, to_at, to, RENAME_NOREPLACE) == 0) return {};
  // Only a system or file system that cannot refuse to replace is
  // worked around.
  if (errno != EINVAL && errno != ENOSYS) return LastError();
#endif
  return posix::RenameByLink(from_at, from, to_at, to);
}

// renameat() replaces the name itself: a link there is not followed, and
// a folder there is refused (EISDIR).
Error RenameReplacingAt(int from_at, const char* from, int to_at, const char* to) {
  return ::renameat(from_at, from, to_at, to) == 0 ? Error() : LastError();
}

// A folder held open by a descriptor that only reaches names in it: O_PATH
// asks for no permission on the folder itself, so that what the path-based
// calls may do there, these may too.
#if defined(O_PATH)
constexpr int kFolderAccess = O_PATH;
#elif defined(O_SEARCH)
constexpr int kFolderAccess = O_SEARCH;
#else
constexpr int kFolderAccess = O_RDONLY;
#endif

class PosixFolder final : public Folder {
 public:
  // can_change: the descriptor was opened for reading, so that fchmod()
  // takes it (one opened O_PATH does not).
  PosixFolder(std::string path, int descriptor, bool can_change = false)
      : Folder(std::move(path)), descriptor_(descriptor), can_change_(can_change) {}
  ~PosixFolder() override { ::close(descriptor_); }
  PosixFolder(const PosixFolder&) = delete;
  PosixFolder& operator=(const PosixFolder&) = delete;

  Error CreateNew(const std::string& name, std::unique_ptr<File>* file, Permissions limit = {}) override {
    return OpenAt(descriptor_, name.c_str(), OpenMode::kCreateNew, file, limit);
  }

  Error IdentifyName(const std::string& name, FileId* id) override {
    struct stat st;
    if (::fstatat(descriptor_, name.c_str(), &st, 0) != 0) return LastError();
    *id = IdOf(st);
    return {};
  }

  Error RenameNoReplace(const std::string& name, const Folder& to, const std::string& to_name) override {
    const PosixFolder* target = dynamic_cast<const PosixFolder*>(&to);
    if (target == nullptr) return Error::FromSystem(EXDEV);
    return RenameNoReplaceAt(descriptor_, name.c_str(), target->descriptor_, to_name.c_str());
  }

  Error RenameReplacing(const std::string& name, const Folder& to, const std::string& to_name) override {
    const PosixFolder* target = dynamic_cast<const PosixFolder*>(&to);
    if (target == nullptr) return Error::FromSystem(EXDEV);
    return RenameReplacingAt(descriptor_, name.c_str(), target->descriptor_, to_name.c_str());
  }

  Error RemoveFile(const std::string& name) override {
    return ::unlinkat(descriptor_, name.c_str(), 0) == 0 ? Error() : LastError();
  }

  Error MakeSubfolder(const std::string& name, Permissions limit) override {
    if (::mkdirat(descriptor_, name.c_str(), 0777 & limit.bits) == 0) return {};
    if (errno != EEXIST) return LastError();
    struct stat st;
    if (::fstatat(descriptor_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return LastError();
    return KindRefused(st);
  }

  // O_NOFOLLOW refuses a link at the name itself; O_DIRECTORY anything but
  // a folder; neither waits on a FIFO. Opened for reading, so that the
  // folder can be narrowed through its descriptor.
  Error OpenSubfolder(const std::string& name, std::unique_ptr<Folder>* folder) override {
    folder->reset();
    const int descriptor =
        ::openat(descriptor_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
      const int code = errno;
      struct stat st;
      if ((code == ELOOP || code == ENOTDIR) && ::fstatat(descriptor_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        return KindRefused(st);
      }
      return Error::FromSystem(code);
    }
    *folder = std::make_unique<PosixFolder>(JoinPath(path(), name), descriptor, true);
    return {};
  }

  Error NarrowPermissions(Permissions limit, bool* narrowed) override {
    struct stat st;
    if (::fstat(descriptor_, &st) != 0) return LastError();
    if (can_change_) {
      return NarrowFolder(st, limit, narrowed, [this](mode_t mode) { return ::fchmod(descriptor_, mode); });
    }
    return NarrowFolder(st, limit, narrowed, [this](mode_t mode) { return ::chmod(path().c_str(), mode); });
  }

 private:
  // What stands at a name instead of a folder.
  static Error KindRefused(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return {};
    if (S_ISLNK(st.st_mode)) return LinkRefused();
    return Error(ENOTDIR, Words(S_ISREG(st.st_mode) ? OwnWords::kNotFolderFile : OwnWords::kNotFolder));
  }

  int descriptor_;
  bool can_change_;
};

class PosixFileSystem final : public FileSystem {
 public:
  Error Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file, Permissions limit = {}) override {
    return OpenAt(AT_FDCWD, path.c_str(), mode, file, limit);
  }

  Error IdentifyPath(const std::string& path, FileId* id) override {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return LastError();
    *id = IdOf(st);
    return {};
  }

  bool IsExistingFile(const std::string& path) override {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
  }

  bool IsFolder(const std::string& path) override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  Error MakeFolders(const std::string& path, Permissions limit = {}) override {
    FolderSteps steps;
    steps.root_length = !path.empty() && path[0] == '/' ? 1 : 0;
    steps.is_folder = [this](const std::string& folder) { return IsFolder(folder); };
    steps.make_one = [limit](const std::string& folder, bool* taken) {
      if (::mkdir(folder.c_str(), 0777 & limit.bits) == 0) return Error();
      *taken = errno == EEXIST;
      return LastError();
    };
    steps.not_found = ENOENT;
    steps.not_a_folder = ENOTDIR;
    return MakeFoldersOneByOne(path, steps);
  }

  Error NarrowFolderPermissions(const std::string& path, Permissions limit, bool* narrowed) override {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return LastError();
    return NarrowFolder(st, limit, narrowed, [&path](mode_t mode) { return ::chmod(path.c_str(), mode); });
  }

  Error LockFolder(const std::string& path, std::unique_ptr<FolderLock>* lock) override {
    lock->reset();
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return LastError();
    if (Error error = LockDescriptor(descriptor); !error.ok()) {
      ::close(descriptor);
      return error;
    }
    *lock = std::make_unique<PosixFolderLock>(descriptor);
    return {};
  }

  Error ListFolder(const std::string& path, std::vector<FolderEntry>* entries) override {
    entries->clear();
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr) return LastError();
    Error error;
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(folder);
      if (entry == nullptr) {
        if (errno != 0) error = LastError();
        break;
      }
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      FolderEntry item;
      item.name = name;
      // Looked at relative to the open folder, so that the length of the
      // folder's own path does not matter.
      struct stat own;
      struct stat target;
      if (::fstatat(::dirfd(folder), name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0) {
        item.kind = FolderEntry::Kind::kUnexamined;
        item.error = LastError();
      } else if (::fstatat(::dirfd(folder), name.c_str(), &target, 0) != 0) {
        const int code = errno;
        if (code != ENOENT) {
          item.kind = FolderEntry::Kind::kUnexamined;
          item.error = Error::FromSystem(code);
        } else if (S_ISLNK(own.st_mode)) {
          item.error = Error(code, Words(OwnWords::kBrokenLink, ErrorText(code)));
        } else {
          item.error = Error::FromSystem(code);  // gone since it was listed
        }
      } else if (S_ISREG(target.st_mode)) {
        item.kind = FolderEntry::Kind::kFile;
      } else if (S_ISDIR(target.st_mode)) {
        item.kind = S_ISLNK(own.st_mode) ? FolderEntry::Kind::kLinkedFolder : FolderEntry::Kind::kFolder;
      } else {
        item.error = NotARegularFile(target.st_mode);
      }
      entries->push_back(std::move(item));
    }
    ::closedir(folder);
    std::sort(entries->begin(), entries->end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return error;
  }

  Error RenameNoReplace(const std::string& from, const std::string& to) override {
    return RenameNoReplaceAt(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str());
  }

  Error RenameReplacing(const std::string& from, const std::string& to) override {
    return RenameReplacingAt(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str());
  }

  Error RemoveFile(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? Error() : LastError(); }

  // The folder's path is walked once, here; "" is the current folder, as
  // for JoinPath.
  Error OpenFolder(const std::string& path, std::unique_ptr<Folder>* folder) override {
    folder->reset();
    const int descriptor = ::open(path.empty() ? "." : path.c_str(), kFolderAccess | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return LastError();
    *folder = std::make_unique<PosixFolder>(path, descriptor);
    return {};
  }
};

}  // namespace

namespace posix {

Error RenameByLink(int from_folder, const char* from, int to_folder, const char* to) {
  if (::linkat(from_folder, from, to_folder, to, 0) != 0) return LastError();
  return ::unlinkat(from_folder, from, 0) == 0 ? Error() : LastError();
}

}  // namespace posix

Error LinkRefused() { return Error(ELOOP, Words(OwnWords::kSymbolicLinkInOutput)); }

bool AlreadyExists(const Error& error) { return error.code() == EEXIST; }

bool InUse(const Error& error) { return error.code() == EWOULDBLOCK; }

FileSystem& SystemFileSystem() {
  static PosixFileSystem system;
  return system;
}

}  // namespace velmora::platform
