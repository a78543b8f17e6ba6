// The one place where the program touches the operating system's file API.
// Everything above this layer (engine, shared checks, front ends) speaks in
// terms of these few calls, so a port to another system replaces one .cpp.
//
// Error codes are the system's error numbers (errno on POSIX); 0 means
// success. Paths are native byte strings, NUL-terminated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::platform {

// Identity of a file on disk, independent of the name used to reach it:
// two paths with equal identities name the same file (hard links,
// symbolic links, relative and absolute spellings).
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

struct ReadResult {
  std::size_t bytes = 0;  // bytes placed in the buffer; fewer than asked only at end of file
  int error = 0;          // 0, or the reason the read failed
};

enum class OpenMode {
  kRead,         // existing file, read only
  kWriteCreate,  // write only, created if missing, NOT truncated (see Truncate)
};

// An open file. Move-only; closes itself when destroyed (ignoring errors:
// call Close() to learn whether buffered data reached the system).
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Returns an open file, or a closed one with *error set.
  static File Open(const char* path, OpenMode mode, int* error);

  bool is_open() const { return handle_ >= 0; }

  // Reads up to n bytes at offset, retrying short reads, so that fewer than
  // n bytes come back only at the end of the file.
  ReadResult ReadAt(std::uint64_t offset, char* buffer, std::size_t n);

  // Appends all n bytes at the current position. Returns 0 or the error.
  int WriteAll(const char* data, std::size_t n);

  // Empties a regular file; leaves devices and pipes alone (they cannot be
  // truncated, and writing to them is what the caller wants).
  int TruncateIfRegular();

  int Identify(FileId* id) const;

  // The size in bytes of the open file.
  int Size(std::uint64_t* size) const;

  // Sets the file's modification (and access) time, in seconds since
  // 1970-01-01 UTC.
  int SetModificationTime(std::int64_t seconds);

  // Closes the file; returns the error the system reported, if any.
  int Close();

 private:
  explicit File(int handle) : handle_(handle) {}
  int handle_ = -1;
};

// The identity of the file a path names. Returns 0, or the error
// (ENOENT when nothing by that name exists).
int IdentifyPath(const char* path, FileId* id);

// True when the path names something that exists and is not a folder.
// An empty path never does.
bool IsExistingFile(const char* path);

// Path names in the system's spelling: the separator lives here only.
// `name` joined below `folder` ("" leaves name alone).
std::string JoinPath(const std::string& folder, const std::string& name);
// The last component of a path: "a/b/c.mbx" -> "c.mbx".
std::string BaseName(const std::string& path);
// The path without its last component: "a/b/c.mbx" -> "a/b"; "" when
// there is no folder part, or it is the root.
std::string ParentFolder(const std::string& path);

// True when the path names a folder (following symbolic links).
bool IsFolder(const char* path);

// Creates the folder and any missing folders above it. Succeeds when it
// already exists as a folder.
int MakeFolders(const char* path);

struct FolderEntry {
  enum class Kind { kFile, kFolder, kOther };
  std::string name;
  Kind kind = Kind::kOther;  // a link counts as what it points to, except
                             // that a link to a folder is kOther, so that a
                             // walk over folders cannot loop
};

// The entries of a folder, without "." and "..", sorted by name.
int ListFolder(const char* path, std::vector<FolderEntry>* entries);

// The system's text for an error number ("No such file or directory").
std::string ErrorText(int error);

}  // namespace velmora::platform
