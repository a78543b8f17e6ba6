// Files, folders and paths: the one place where the program touches the
// operating system's file API. The engine, the shared checks and the front
// ends reach files only through FileSystem, so a port to another system
// implements this header once (platform/posix, platform/win32), and a test
// can hand any caller a FileSystem that fails wherever it likes.
//
// Paths are UTF-8 everywhere above this layer. An implementation converts
// them to the system's own form (UTF-16 on Windows; on POSIX the bytes are
// passed on unchanged, so a name that is not UTF-8 still works).
//
// Thread safety: the system's FileSystem holds no state and may be used
// from several threads at once, and so may a Folder it opened; one File is
// used by one thread at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "velmora/platform/error.h"

namespace velmora::platform {

// Identity of a file on disk, independent of the name used to reach it:
// two paths with equal identities name the same file (hard links,
// symbolic links, relative and absolute spellings). The volume and a
// 128-bit number of the file on it (Windows' FILE_ID_INFO; on POSIX the
// device and the inode number).
struct FileId {
  std::uint64_t volume = 0;
  std::array<std::uint64_t, 2> file{};
  friend auto operator<=>(const FileId&, const FileId&) = default;
};

// Who may read, write or search a file: the POSIX permission bits (0644,
// 0755). Where a system has none of its own (Windows keeps access lists),
// every permission is given and asking for fewer does nothing.
struct Permissions {
  std::uint32_t bits = 0777;
};

struct ReadResult {
  std::size_t bytes = 0;  // bytes placed in the buffer; fewer than asked only at the end or on an error
  Error error;
};

enum class OpenMode {
  kRead,         // existing regular file (or block device), read only; anything else (a FIFO,
                 // a terminal, /dev/zero, a folder) is refused, without waiting for a writer
  kWriteCreate,  // write only, created if missing, NOT truncated (see TruncateIfRegular)
  kCreateNew,    // write only, created; fails when the name exists (also as a link or a FIFO, which are
                 // neither followed nor waited on): see AlreadyExists
};
// On Windows a name that looks like a file's can reach a device ("nul.txt",
// "COM1", "CONIN$") and a ":" in it opens a stream of a file
// ("box.mbx:stream"): there the write modes and MakeFolders refuse anything
// but a file or folder on a disk ("is a device", "is an alternate data
// stream of a file"), before anything is created, and an existing folder
// opened for writing fails with "is a folder" (POSIX says EISDIR).

// An open file. The system's handle (a descriptor, a Windows HANDLE) stays
// inside the implementation. Destroying a File closes it and ignores the
// result: call Close() to learn whether the data reached the system.
class File {
 public:
  virtual ~File() = default;

  // Reads up to n bytes at offset, retrying short reads, so that fewer than
  // n bytes come back only at the end of the file or with an error.
  virtual ReadResult ReadAt(std::uint64_t offset, char* buffer, std::size_t n) = 0;

  // Appends all n bytes at the current position.
  virtual Error WriteAll(const char* data, std::size_t n) = 0;

  // Empties a regular file; leaves devices and pipes alone (they cannot be
  // truncated, and writing to them is what the caller wants).
  virtual Error TruncateIfRegular() = 0;

  virtual Error Identify(FileId* id) const = 0;

  // The size in bytes of the open file.
  virtual Error Size(std::uint64_t* size) const = 0;

  // The permissions of the open file.
  virtual Error GetPermissions(Permissions* permissions) const = 0;

  // Takes from a regular file every permission beyond limit, as for an
  // existing output that allowed more than the mailbox; a file within it,
  // a device or a pipe is left alone.
  virtual Error NarrowPermissions(Permissions limit) = 0;

  // Locks the file for writing for as long as it is open, so that another
  // process that asks for the same lock (a second export into this
  // output) is refused: fails at once with InUse(error) when one holds it.
  // Where a file system has no such locks the file stays unlocked and the
  // call succeeds; on Windows, where an output is opened with write
  // sharing refused (a second opening fails with InUse), it does nothing.
  virtual Error LockForWriting() = 0;

  // Sets the file's modification (and access) time, in seconds since
  // 1970-01-01 UTC.
  virtual Error SetModificationTime(std::int64_t seconds) = 0;

  // Closes the file and returns what the system reported. After Close()
  // the file is closed whatever the result; a second Close() is OK.
  virtual Error Close() = 0;
};

// A lock on a folder (FileSystem::LockFolder), held while the object lives.
class FolderLock {
 public:
  virtual ~FolderLock() = default;
};

struct FolderEntry {
  // A link counts as what it points to, except that a link to a folder is
  // kLinkedFolder, so that a walk over folders cannot loop.
  enum class Kind {
    kFile,  // a regular file
    kFolder,
    kLinkedFolder,  // a link to a folder
    kOther,         // neither: a FIFO, a device, a socket, a link to nothing
    kUnexamined,    // could not be looked at
  };
  std::string name;
  Kind kind = Kind::kOther;
  Error error;  // for kUnexamined: why the entry could not be looked at (a
                // folder that can be read but not searched, a name too
                // long); for kOther: what it is instead of a file
};

// A folder opened once, in which the files of an output are made, renamed
// and removed by their names in it (one component each, no separator).
// Each call does what the FileSystem call of the same name does with the
// folder's path joined to the name, with the same guarantees and the same
// failures; a system that can reach a name from the open folder (POSIX)
// does so without walking the folder's path again for every file, and
// keeps working in the folder it opened if that is renamed meanwhile.
class Folder {
 public:
  virtual ~Folder() = default;

  // The folder's path, as it was opened.
  const std::string& path() const { return path_; }

  // As FileSystem::Open(JoinPath(path(), name), OpenMode::kCreateNew, file, limit).
  virtual Error CreateNew(const std::string& name, std::unique_ptr<File>* file, Permissions limit = {}) = 0;

  // As FileSystem::IdentifyPath: the identity of what the name leads to.
  virtual Error IdentifyName(const std::string& name, FileId* id) = 0;

  // As FileSystem::RenameNoReplace and RenameReplacing, from name here to
  // to_name in to (this folder or another open folder of the same file
  // system).
  virtual Error RenameNoReplace(const std::string& name, const Folder& to, const std::string& to_name) = 0;
  virtual Error RenameReplacing(const std::string& name, const Folder& to, const std::string& to_name) = 0;

  // As FileSystem::RemoveFile.
  virtual Error RemoveFile(const std::string& name) = 0;

  // The folders an output holds (a Maildir's cur/, new/ and tmp/) are
  // reached from the output's own folder by these, and never through a
  // link: a link at the name (a symbolic link, a Windows junction or other
  // reparse point), to a folder or not, is refused, and so is anything
  // else but a folder, with words that say what stands there.
  //
  // Makes the folder `name` here, allowing no more than limit (and the
  // umask); succeeds when a folder stands there already.
  virtual Error MakeSubfolder(const std::string& name, Permissions limit) = 0;
  // Opens the folder `name` here into *folder.
  virtual Error OpenSubfolder(const std::string& name, std::unique_ptr<Folder>* folder) = 0;
  // Narrows this folder as FileSystem::NarrowFolderPermissions does the
  // folder at its path.
  virtual Error NarrowPermissions(Permissions limit, bool* narrowed = nullptr) = 0;

 protected:
  explicit Folder(std::string path) : path_(std::move(path)) {}

 private:
  std::string path_;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens path. On success *file is the open file; on failure it is reset.
  // For writing, limit is the most a file created may allow (the process's
  // umask takes away more still); an existing file keeps its permissions
  // (see File::NarrowPermissions).
  virtual Error Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file, Permissions limit = {}) = 0;

  // The identity of the file a path names (following links). Fails when
  // nothing by that name exists.
  virtual Error IdentifyPath(const std::string& path, FileId* id) = 0;

  // True when the path names something that exists and is not a folder.
  // An empty path never does.
  virtual bool IsExistingFile(const std::string& path) = 0;

  // True when the path names a folder (following links).
  virtual bool IsFolder(const std::string& path) = 0;

  // Creates the folder and any missing folders above it, each allowing no
  // more than limit (and the umask). Succeeds when it already exists as a
  // folder, which is left as it is.
  virtual Error MakeFolders(const std::string& path, Permissions limit = {}) = 0;

  // Takes from an existing folder every permission beyond limit, as
  // File::NarrowPermissions does for a file; a folder within it, and one
  // shared on purpose (sticky, as /tmp), is left alone. Nothing to do where
  // there are no permission bits (Windows). *narrowed (when given) tells
  // whether a permission was taken.
  virtual Error NarrowFolderPermissions(const std::string& path, Permissions limit, bool* narrowed = nullptr) = 0;

  // Locks the existing folder at path for as long as *lock lives, so that a
  // second export into it is refused: fails at once with InUse(error) when
  // another holder has it. Where a file system has no such locks the call
  // succeeds without a lock.
  virtual Error LockFolder(const std::string& path, std::unique_ptr<FolderLock>* lock) = 0;

  // The entries of a folder, without "." and "..", sorted by name. On
  // failure *entries holds what was read before it.
  virtual Error ListFolder(const std::string& path, std::vector<FolderEntry>* entries) = 0;

  // Gives the file `from` the name `to` on the same volume, and never
  // replaces anything: fails (see AlreadyExists) when `to` exists.
  virtual Error RenameNoReplace(const std::string& from, const std::string& to) = 0;

  // Gives the file `from` the name `to` on the same volume, replacing
  // whatever file stands at `to` (a file, a link, a FIFO: the name, never
  // what a link points to). Fails when `to` is a folder.
  virtual Error RenameReplacing(const std::string& from, const std::string& to) = 0;

  // Removes the file (not a folder) that path names.
  virtual Error RemoveFile(const std::string& path) = 0;

  // Opens the folder at path ("" is the current folder, as for JoinPath)
  // for the Folder calls. Fails as the first of them would where the
  // folder cannot be reached. The default reaches each name by its joined
  // path through this file system's own calls; it opens nothing and never
  // fails, and a missing folder fails at the first call on it.
  virtual Error OpenFolder(const std::string& path, std::unique_ptr<Folder>* folder);
};

// The failure of Folder::MakeSubfolder or OpenSubfolder on a link.
Error LinkRefused();

// True for the failure of kCreateNew or RenameNoReplace on a name that is
// taken.
bool AlreadyExists(const Error& error);

// True for the failure of File::LockForWriting or LockFolder on what
// another holder has locked, and for opening for writing a file another
// process is writing (Windows' sharing violation).
bool InUse(const Error& error);

// The system's file system. It lives as long as the process.
FileSystem& SystemFileSystem();

// files, or the system's when it is null: what every optional file system
// argument of the layers above means.
FileSystem& FileSystemOr(FileSystem* files);

// True when both paths name one existing file, by whatever spelling (a
// link, a relative form): the one identity test of the program.
bool NameTheSameFile(FileSystem& files, const std::string& a, const std::string& b);

// Makes the folder `root` and those missing above it by its path
// (FileSystem::MakeFolders: links followed, as the user named it), then
// each folder of `below` (names separated as in a path, under root), each
// made and opened from the one above it (Folder::MakeSubfolder and
// OpenSubfolder): a link at one of those names, or anything but a folder,
// is refused. *failed is the path of the folder that failed.
Error MakeFoldersBelow(FileSystem& files, const std::string& root, const std::string& below, Permissions limit,
                       std::string* failed);

}  // namespace velmora::platform
