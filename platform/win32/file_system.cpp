#include "velmora/platform/file_system.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "handle_folder.h"
#include "make_folders.h"
#include "output_names.h"
#include "velmora/platform/console.h"
#include "velmora/platform/own_words.h"
#include "velmora/platform/paths.h"
#include "wide_path.h"

namespace velmora::platform {
namespace {

Error LastError() { return Error::FromSystem(static_cast<Error::Code>(::GetLastError())); }
Error NotUtf8() { return Error::FromSystem(ERROR_NO_UNICODE_TRANSLATION); }

// The volume and the file's number on it. FILE_ID_INFO carries the full
// 128-bit number (ReFS); where the system lacks it, the 64-bit index of
// BY_HANDLE_FILE_INFORMATION is the whole number (NTFS, FAT).
Error IdentifyHandle(HANDLE handle, FileId* id) {
  FILE_ID_INFO info;
  if (::GetFileInformationByHandleEx(handle, FileIdInfo, &info, sizeof info)) {
    *id = FileId{};
    id->volume = info.VolumeSerialNumber;
    std::uint64_t halves[2];
    static_assert(sizeof halves == sizeof info.FileId);
    std::memcpy(halves, &info.FileId, sizeof halves);
    id->file = {halves[0], halves[1]};
    return {};
  }
  BY_HANDLE_FILE_INFORMATION classic;
  if (!::GetFileInformationByHandle(handle, &classic)) return LastError();
  *id = FileId{};
  id->volume = classic.dwVolumeSerialNumber;
  id->file[0] = (std::uint64_t{classic.nFileIndexHigh} << 32) | classic.nFileIndexLow;
  return {};
}

DWORD Attributes(const std::string& path) {
  std::wstring wide;
  if (path.empty() || !win32::ToSystemPath(path, &wide)) return INVALID_FILE_ATTRIBUTES;
  return ::GetFileAttributesW(wide.c_str());
}

class Win32File final : public File {
 public:
  explicit Win32File(HANDLE handle) : handle_(handle) {}
  ~Win32File() override {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  Win32File(const Win32File&) = delete;
  Win32File& operator=(const Win32File&) = delete;

  ReadResult ReadAt(std::uint64_t offset, char* buffer, std::size_t n) override {
    ReadResult result;
    while (result.bytes < n) {
      // The offset travels in the OVERLAPPED structure, all 64 bits of it.
      const std::uint64_t at = offset + result.bytes;
      OVERLAPPED where = {};
      where.Offset = static_cast<DWORD>(at);
      where.OffsetHigh = static_cast<DWORD>(at >> 32);
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - result.bytes, kLargestCall));
      DWORD got = 0;
      if (!::ReadFile(handle_, buffer + result.bytes, want, &got, &where)) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_HANDLE_EOF && error != ERROR_BROKEN_PIPE) result.error = Error::FromSystem(error);
        break;
      }
      if (got == 0) break;
      result.bytes += got;
    }
    return result;
  }

  Error WriteAll(const char* data, std::size_t n) override {
    while (n > 0) {
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, kLargestCall));
      DWORD put = 0;
      if (!::WriteFile(handle_, data, want, &put, nullptr)) return LastError();
      data += put;
      n -= put;
    }
    return {};
  }

  Error TruncateIfRegular() override {
    if (::GetFileType(handle_) != FILE_TYPE_DISK) return {};  // NUL, a console, a pipe
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(handle_, &size)) return LastError();
    if (size.QuadPart == 0) return {};
    const LARGE_INTEGER start = {};
    if (!::SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle_)) return LastError();
    return {};
  }

  Error Identify(FileId* id) const override { return IdentifyHandle(handle_, id); }

  // Access on Windows is the folder's access list, which a new file inherits.
  Error GetPermissions(Permissions* permissions) const override {
    *permissions = Permissions();
    return {};
  }
  Error NarrowPermissions(Permissions) override { return {}; }
  // An output is opened with write sharing refused: a second writer cannot open it.
  Error LockForWriting() override { return {}; }

  Error Size(std::uint64_t* size) const override {
    LARGE_INTEGER value;
    if (!::GetFileSizeEx(handle_, &value)) return LastError();
    *size = static_cast<std::uint64_t>(value.QuadPart);
    return {};
  }

  Error SetModificationTime(std::int64_t seconds) override {
    // FILETIME counts 100-nanosecond steps since 1601-01-01 UTC.
    constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
    constexpr std::int64_t kLatest = (INT64_MAX / 10000000) - kSecondsFrom1601To1970;
    if (seconds < -kSecondsFrom1601To1970 || seconds > kLatest) return Error::FromSystem(ERROR_INVALID_PARAMETER);
    const std::uint64_t ticks = static_cast<std::uint64_t>(seconds + kSecondsFrom1601To1970) * 10000000;
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return ::SetFileTime(handle_, nullptr, &time, &time) ? Error() : LastError();
  }

  Error Close() override {
    const HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
    if (handle == INVALID_HANDLE_VALUE) return {};
    return ::CloseHandle(handle) ? Error() : LastError();
  }

 private:
  static constexpr std::size_t kLargestCall = std::size_t{1} << 30;  // a DWORD count, with room
  HANDLE handle_;
};

class Win32FolderLock final : public FolderLock {
 public:
  explicit Win32FolderLock(HANDLE handle) : handle_(handle) {}
  ~Win32FolderLock() override { ::CloseHandle(handle_); }
  Win32FolderLock(const Win32FolderLock&) = delete;
  Win32FolderLock& operator=(const Win32FolderLock&) = delete;

 private:
  HANDLE handle_;
};

class Win32FileSystem final : public FileSystem {
 public:
  Error Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file, Permissions = {}) override {
    file->reset();
    std::wstring wide;
    if (!win32::ToSystemPath(path, &wide)) return NotUtf8();
    HANDLE handle;
    if (mode == OpenMode::kRead) {
      // The mail client may hold its mailbox open, write to it or rename it
      // meanwhile: every kind of sharing is allowed.
      handle = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    } else {
      if (Error refused = win32::RefuseForWriting(path); !refused.ok()) return refused;
      // CREATE_NEW fails on any existing name, a link included, which is
      // not followed.
      const bool create_new = mode == OpenMode::kCreateNew;
      handle =
          ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, create_new ? CREATE_NEW : OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL | (create_new ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
      // The system's words for a folder would be "access denied".
      if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED && IsFolder(path)) {
        return Error(ERROR_ACCESS_DENIED, Words(OwnWords::kIsFolder));
      }
    }
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    // A mailbox is read by blocks, at offsets: a pipe or a console (CON)
    // cannot be, and is refused before an output is touched. An output is
    // a file on a disk too: what a device name reached (CONIN$) is left.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
      ::CloseHandle(handle);
      return mode == OpenMode::kRead ? Error(ERROR_INVALID_FUNCTION, Words(OwnWords::kNotRegularFile))
                                     : Error(ERROR_INVALID_HANDLE, Words(OwnWords::kIsDevice));
    }
    *file = std::make_unique<Win32File>(handle);
    return {};
  }

  Error IdentifyPath(const std::string& path, FileId* id) override {
    std::wstring wide;
    if (!win32::ToSystemPath(path, &wide)) return NotUtf8();
    // A device is no file: "aux.mbx" is told to be one, not taken for the
    // same file as "aux.txt".
    if (Error device = win32::RefuseDevice(path); !device.ok()) return device;
    // No access asked and all sharing allowed, so that a file others hold
    // open can be identified; backup semantics opens a folder too.
    const HANDLE handle = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    Error error = IdentifyHandle(handle, id);
    ::CloseHandle(handle);
    return error;
  }

  bool IsExistingFile(const std::string& path) override {
    if (!win32::RefuseDevice(path).ok()) return false;
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }

  bool IsFolder(const std::string& path) override {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }

  Error MakeFolders(const std::string& path, Permissions = {}) override {
    FolderSteps steps;
    steps.root_length = win32::RootLength(path);
    steps.refuse = [](const std::string& folder) { return win32::RefuseForWriting(folder); };
    steps.is_folder = [this](const std::string& folder) { return IsFolder(folder); };
    steps.make_one = [](const std::string& folder, bool* taken) {
      std::wstring wide;
      if (!win32::ToSystemPath(folder, &wide)) return NotUtf8();
      if (::CreateDirectoryW(wide.c_str(), nullptr)) return Error();
      *taken = ::GetLastError() == ERROR_ALREADY_EXISTS;
      return LastError();
    };
    steps.not_found = ERROR_PATH_NOT_FOUND;
    steps.not_a_folder = ERROR_DIRECTORY;
    return MakeFoldersOneByOne(path, steps);
  }

  Error NarrowFolderPermissions(const std::string&, Permissions, bool* narrowed) override {
    if (narrowed != nullptr) *narrowed = false;
    return {};
  }

  Error LockFolder(const std::string& path, std::unique_ptr<FolderLock>* lock) override {
    lock->reset();
    std::wstring wide;
    if (!win32::ToSystemPath(path, &wide)) return NotUtf8();
    // The right to add files, with that right refused to others: a second
    // lock is a sharing violation, while files are still made inside and
    // the folder can still be listed.
    const HANDLE handle = ::CreateFileW(wide.c_str(), FILE_ADD_FILE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    *lock = std::make_unique<Win32FolderLock>(handle);
    return {};
  }

  Error ListFolder(const std::string& path, std::vector<FolderEntry>* entries) override {
    entries->clear();
    std::wstring pattern;
    if (!win32::ToSystemPath(JoinPath(path, "*"), &pattern)) return NotUtf8();
    WIN32_FIND_DATAW found;
    const HANDLE search =
        ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return LastError();
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      FolderEntry item;
      item.name = win32::ToUtf8(name);
      const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      // A linked folder (junction, symbolic link) is not walked into.
      item.kind = !folder ? FolderEntry::Kind::kFile
                  : link  ? FolderEntry::Kind::kLinkedFolder
                          : FolderEntry::Kind::kFolder;
      entries->push_back(std::move(item));
    } while (::FindNextFileW(search, &found));
    Error error;
    if (::GetLastError() != ERROR_NO_MORE_FILES) error = LastError();
    ::FindClose(search);
    std::sort(entries->begin(), entries->end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return error;
  }

  Error RenameNoReplace(const std::string& from, const std::string& to) override {
    std::wstring wide_from;
    std::wstring wide_to;
    if (!win32::ToSystemPath(from, &wide_from) || !win32::ToSystemPath(to, &wide_to)) return NotUtf8();
    // Without MOVEFILE_REPLACE_EXISTING an existing name is never replaced.
    return ::MoveFileExW(wide_from.c_str(), wide_to.c_str(), 0) ? Error() : LastError();
  }

  // A link at `to` is replaced itself, not followed; a folder there is refused.
  Error RenameReplacing(const std::string& from, const std::string& to) override {
    std::wstring wide_from;
    std::wstring wide_to;
    if (!win32::ToSystemPath(from, &wide_from) || !win32::ToSystemPath(to, &wide_to)) return NotUtf8();
    if (::MoveFileExW(wide_from.c_str(), wide_to.c_str(), MOVEFILE_REPLACE_EXISTING)) return {};
    // The system's words for a folder would be "access denied".
    if (::GetLastError() == ERROR_ACCESS_DENIED && IsFolder(to))
      return Error(ERROR_ACCESS_DENIED, Words(OwnWords::kIsFolder));
    return LastError();
  }

  Error RemoveFile(const std::string& path) override {
    std::wstring wide;
    if (!win32::ToSystemPath(path, &wide)) return NotUtf8();
    return ::DeleteFileW(wide.c_str()) ? Error() : LastError();
  }

  Error OpenFolder(const std::string& path, std::unique_ptr<Folder>* folder) override {
    return win32::OpenHandleFolder(*this, path, folder);
  }
};

}  // namespace

std::optional<FileId> StandardStreamFile(StandardStream stream) {
  const HANDLE handle = ::GetStdHandle(stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_DISK)
    return std::nullopt;
  FileId id;
  if (!IdentifyHandle(handle, &id).ok()) return std::nullopt;
  return id;
}

bool InUse(const Error& error) {
  return error.code() == ERROR_SHARING_VIOLATION || error.code() == ERROR_LOCK_VIOLATION;
}

// A junction, a symbolic link or another reparse point, as the listing
// tells it.
Error LinkRefused() { return Error(ERROR_DIRECTORY, Words(OwnWords::kLinkInOutput)); }

bool AlreadyExists(const Error& error) {
  return error.code() == ERROR_FILE_EXISTS || error.code() == ERROR_ALREADY_EXISTS;
}

FileSystem& SystemFileSystem() {
  static Win32FileSystem system;
  return system;
}

}  // namespace velmora::platform
