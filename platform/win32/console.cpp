// The console and the standard streams: their buffers, and the start and
// the end of the program (OpenClosedStandardStreams, CloseStandardOutput),
// which must know those buffers.
#include "velmora/platform/console.h"

#include "velmora/platform/process.h"

#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>

#include "wide_path.h"

namespace velmora::platform {
namespace {

bool IsConsole(HANDLE handle) {
  DWORD mode;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

// A standard stream of the program: UTF-8 text goes to a console window as
// UTF-16 through WriteConsoleW, whatever the console's code page, so that
// Japanese shows; to a file or a pipe it goes unchanged, as UTF-8 with the
// line ends the program writes.
class StandardStreamBuffer final : public std::streambuf {
 public:
  explicit StandardStreamBuffer(DWORD which) : handle_(::GetStdHandle(which)), console_(IsConsole(handle_)) {}

  // The first write failure's code (0: none so far).
  DWORD failure() const { return failure_; }
  // Writes go to handle from now on (nothing pending is lost).
  void Rebind(HANDLE handle) {
    handle_ = handle;
    console_ = IsConsole(handle);
  }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? traits_type::not_eof(c) : c;
    pending_ += traits_type::to_char_type(c);
    if (pending_.size() >= kFlushAt && !Flush(false)) return traits_type::eof();
    return c;
  }

  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pending_.append(s, static_cast<std::size_t>(n));
    if (pending_.size() >= kFlushAt && !Flush(false)) return 0;
    return n;
  }

  int sync() override { return Flush(true) ? 0 : -1; }

 private:
  static constexpr std::size_t kFlushAt = 4096;

  // Writes what is pending; a character cut at the end waits for its other
  // bytes unless this is a flush the caller asked for.
  bool Flush(bool all) {
    std::size_t n = pending_.size();
    if (console_ && !all) {
      while (n > 0 && (static_cast<unsigned char>(pending_[n - 1]) & 0xC0) == 0x80) --n;
      if (n > 0 && static_cast<unsigned char>(pending_[n - 1]) >= 0xC0) --n;
    }
    const bool ok = console_ ? WriteToConsole(std::string_view(pending_).substr(0, n))
                             : WriteBytes(std::string_view(pending_).substr(0, n));
    if (!ok && failure_ == 0) failure_ = ::GetLastError() != 0 ? ::GetLastError() : ERROR_WRITE_FAULT;
    pending_.erase(0, n);
    return ok;
  }

  bool WriteToConsole(std::string_view utf8) {
    std::wstring wide;
    if (!win32::ToWide(utf8, &wide)) wide = win32::ToWideReplacing(utf8);
    const wchar_t* p = wide.data();
    std::size_t left = wide.size();
    while (left > 0) {
      DWORD put = 0;
      const DWORD want = static_cast<DWORD>(left < 8192 ? left : 8192);
      if (!::WriteConsoleW(handle_, p, want, &put, nullptr) || put == 0) return false;
      p += put;
      left -= put;
    }
    return true;
  }

  bool WriteBytes(std::string_view bytes) {
    while (!bytes.empty()) {
      DWORD put = 0;
      const DWORD want = static_cast<DWORD>(bytes.size() < (1u << 30) ? bytes.size() : (1u << 30));
      if (!::WriteFile(handle_, bytes.data(), want, &put, nullptr)) return false;
      bytes.remove_prefix(put);
    }
    return true;
  }

  HANDLE handle_;
  bool console_;
  std::string pending_;
  DWORD failure_ = 0;
};

StandardStreamBuffer* output_buffer = nullptr;

HANDLE OpenNullDevice(DWORD access) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return ::CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
}

bool IsMissing(HANDLE handle) { return handle == nullptr || handle == INVALID_HANDLE_VALUE; }

}  // namespace

StandardStreams OpenClosedStandardStreams() {
  StandardStreams closed;
  const struct {
    DWORD which;
    DWORD access;
    bool* was_closed;
  } streams[] = {{STD_INPUT_HANDLE, GENERIC_READ, &closed.input_was_closed},
                 {STD_OUTPUT_HANDLE, GENERIC_WRITE, &closed.output_was_closed},
                 {STD_ERROR_HANDLE, GENERIC_WRITE, &closed.error_was_closed}};
  FILE* const c_streams[] = {stdin, stdout, stderr};
  for (int fd = 0; fd <= 2; ++fd) {
    const auto& stream = streams[fd];
    // The C runtime's descriptor too: -1 no handle, -2 no stream (no console).
    const intptr_t c_handle = _get_osfhandle(fd);
    if (!IsMissing(::GetStdHandle(stream.which)) && c_handle != -1 && c_handle != -2) continue;
    *stream.was_closed = true;
    if (IsMissing(::GetStdHandle(stream.which))) {
      const HANDLE null = OpenNullDevice(stream.access);
      if (!IsMissing(null)) ::SetStdHandle(stream.which, null);
    }
    if (c_handle == -1 || c_handle == -2) {
      FILE* reopened = nullptr;
      freopen_s(&reopened, "NUL", fd == 0 ? "r" : "w", c_streams[fd]);
    }
  }
  return closed;
}

Error CloseStandardOutput() {
  std::cout.flush();
  std::fflush(stdout);
  if (output_buffer != nullptr && output_buffer->failure() != 0) return Error::FromSystem(output_buffer->failure());
  if (std::ferror(stdout) != 0) return Error::FromSystem(ERROR_WRITE_FAULT);
  // Closing reports what a file system could only tell at the end. The C
  // runtime's descriptor 1 holds the handle too: it is moved to the null
  // device first, while a duplicate keeps the file open, so that the last
  // close is ours and no stale handle is left behind for a later write.
  const HANDLE handle = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (IsMissing(handle)) return {};
  HANDLE last = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &last, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
    last = nullptr;
  }
  const HANDLE null = OpenNullDevice(GENERIC_WRITE);
  if (output_buffer != nullptr) output_buffer->Rebind(null);
  ::SetStdHandle(STD_OUTPUT_HANDLE, null);
  if (_get_osfhandle(1) == reinterpret_cast<intptr_t>(handle)) {
    FILE* reopened = nullptr;
    freopen_s(&reopened, "NUL", "w", stdout);  // closes the runtime's copy
  } else {
    ::CloseHandle(handle);
  }
  if (last == nullptr || ::CloseHandle(last)) return {};
  return Error::FromSystem(::GetLastError());
}

bool IsTerminal(StandardStream stream) {
  return IsConsole(::GetStdHandle(stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE));
}

int TerminalColumns(StandardStream stream) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  const HANDLE handle = ::GetStdHandle(stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (!IsConsole(handle) || ::GetConsoleScreenBufferInfo(handle, &info) == 0) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

void PrepareConsole() {
  // Never freed: the streams may be flushed during the program's exit,
  // after every static object is gone.
  if (output_buffer != nullptr) return;
  output_buffer = new StandardStreamBuffer(STD_OUTPUT_HANDLE);
  static StandardStreamBuffer* const error_buffer = new StandardStreamBuffer(STD_ERROR_HANDLE);
  std::cout.flush();
  std::cerr.flush();
  std::cout.rdbuf(output_buffer);
  std::cerr.rdbuf(error_buffer);
}

}  // namespace velmora::platform
