#include "sparse_file_win32.h"

#include <windows.h>

#include "temp_dir.h"

namespace velmora::testing {

bool MakeSparseFile(const std::string& path, std::uint64_t offset, std::string_view bytes) {
  const HANDLE handle =
      ::CreateFileW(Utf8Path(path).wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  // Where the file system has no sparse files, the zeros are written out.
  DWORD ignored = 0;
  ::DeviceIoControl(handle, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  DWORD put = 0;
  const bool ok = ::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) &&
                  ::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
                  put == bytes.size();
  return ::CloseHandle(handle) && ok;
}

}  // namespace velmora::testing
