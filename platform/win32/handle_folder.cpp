#include "handle_folder.h"

#include <windows.h>

#include "joined_path_folder.h"
#include "output_names.h"
#include "velmora/platform/own_words.h"
#include "velmora/platform/paths.h"
#include "wide_path.h"

namespace velmora::platform::win32 {
namespace {

Error LastError() { return Error::FromSystem(static_cast<Error::Code>(::GetLastError())); }
Error NotUtf8() { return Error::FromSystem(ERROR_NO_UNICODE_TRANSLATION); }

// Neither delete nor rename is shared: the folder stays where it was
// opened while the handle is held. Only its attributes are asked for.
Error OpenFolderHandle(const std::string& path, DWORD flags, HANDLE* handle) {
  std::wstring wide;
  if (!ToSystemPath(path, &wide)) return NotUtf8();
  *handle = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
  return *handle == INVALID_HANDLE_VALUE ? LastError() : Error();
}

// The path the handle leads to, as the system resolved it ("\\?\C:\a\b").
Error FinalPath(HANDLE handle, std::string* path) {
  std::wstring wide(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetFinalPathNameByHandleW(handle, wide.data(), static_cast<DWORD>(wide.size()), 0);
    if (n == 0) return LastError();
    if (n < wide.size()) {
      wide.resize(n);
      *path = ToUtf8(wide);
      return {};
    }
    wide.resize(n);
  }
}

// What the handle opened: a folder (OK), a reparse point, or a file.
Error HandleRefusedUnlessFolder(HANDLE handle) {
  FILE_ATTRIBUTE_TAG_INFO info{};
  if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info)) return LastError();
  if ((info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return LinkRefused();
  if ((info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return Error(ERROR_DIRECTORY, Words(OwnWords::kNotFolderFile));
  return {};
}

class HandleFolder final : public JoinedPathFolder {
 public:
  HandleFolder(FileSystem& files, std::string path, HANDLE handle, std::string final_path)
      : JoinedPathFolder(files, std::move(path)), handle_(handle), final_path_(std::move(final_path)) {}
  ~HandleFolder() override { ::CloseHandle(handle_); }
  HandleFolder(const HandleFolder&) = delete;
  HandleFolder& operator=(const HandleFolder&) = delete;

  Error MakeSubfolder(const std::string& name, Permissions) override {
    const std::string at = JoinPath(path(), name);
    if (Error refused = RefuseForWriting(at); !refused.ok()) return refused;
    std::wstring wide;
    if (!ToSystemPath(at, &wide)) return NotUtf8();
    if (::CreateDirectoryW(wide.c_str(), nullptr)) return {};
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return LastError();
    std::unique_ptr<Folder> standing;  // what has the name: a folder, or refused
    return OpenSubfolder(name, &standing);
  }

  Error OpenSubfolder(const std::string& name, std::unique_ptr<Folder>* folder) override {
    folder->reset();
    const std::string at = JoinPath(path(), name);
    HANDLE handle = INVALID_HANDLE_VALUE;
    if (Error error = OpenFolderHandle(at, FILE_FLAG_OPEN_REPARSE_POINT, &handle); !error.ok()) return error;
    std::string final_path;
    Error error = HandleRefusedUnlessFolder(handle);
    if (error.ok()) error = FinalPath(handle, &final_path);
    // A link the system followed all the same (Wine opens what a link leads
    // to): the handle leads elsewhere than to this name in this folder.
    if (error.ok() && NameKey(final_path) != NameKey(JoinPath(final_path_, name))) error = LinkRefused();
    if (!error.ok()) {
      ::CloseHandle(handle);
      return error;
    }
    *folder = std::make_unique<HandleFolder>(files(), at, handle, std::move(final_path));
    return {};
  }

 private:
  HANDLE handle_;
  std::string final_path_;
};

}  // namespace

Error OpenHandleFolder(FileSystem& files, const std::string& path, std::unique_ptr<Folder>* folder) {
  folder->reset();
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::string final_path;
  Error error = OpenFolderHandle(path.empty() ? "." : path, 0, &handle);
  if (error.ok()) error = HandleRefusedUnlessFolder(handle);
  if (error.ok()) error = FinalPath(handle, &final_path);
  if (!error.ok()) {
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    // No folder to hold: the calls on the joined paths fail, each with the
    // words of that call.
    *folder = std::make_unique<JoinedPathFolder>(files, path);
    return {};
  }
  *folder = std::make_unique<HandleFolder>(files, path, handle, std::move(final_path));
  return {};
}

}  // namespace velmora::platform::win32
