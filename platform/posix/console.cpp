// The console and the standard streams: standard output's buffer, and the
// end of the program (CloseStandardOutput), which must know that buffer.
#include "velmora/platform/console.h"

#include "velmora/platform/signals.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>

#include "velmora/platform/process.h"

namespace velmora::platform {
namespace {

// Standard output written straight to its descriptor, keeping the first
// failed write's reason ("Broken pipe" when SIGPIPE is ignored, "No space
// left on device"): the C library's stream keeps only a mark that a write
// failed, and by the end the reason is gone.
class StandardOutputBuffer final : public std::streambuf {
 public:
  StandardOutputBuffer() { setp(buffer_, buffer_ + sizeof buffer_); }

  // The first write failure's errno (0: none so far).
  int failure() const { return failure_; }

 protected:
  int_type overflow(int_type c) override {
    if (!Flush()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }

  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (n <= epptr() - pptr()) {
      traits_type::copy(pptr(), s, static_cast<std::size_t>(n));
      pbump(static_cast<int>(n));
      return n;
    }
    // Large pieces (a listing's) go out as they are.
    if (!Flush() || !WriteAll(s, static_cast<std::size_t>(n))) return 0;
    return n;
  }

  int sync() override { return Flush() ? 0 : -1; }

 private:
  bool Flush() {
    const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_, buffer_ + sizeof buffer_);
    return WriteAll(buffer_, n);
  }

  bool WriteAll(const char* data, std::size_t n) {
    if (failure_ != 0) return false;
    while (n > 0) {
      const ssize_t put = ::write(STDOUT_FILENO, data, n);
      if (put < 0 && errno == EINTR && RetryAfterInterruption()) continue;
      if (put <= 0) {
        failure_ = put < 0 ? errno : EIO;
        return false;
      }
      data += put;
      n -= static_cast<std::size_t>(put);
      // As for a file: a request to stop that cut a write short.
      if (n > 0 && !RetryAfterInterruption()) {
        failure_ = EINTR;
        return false;
      }
    }
    return true;
  }

  char buffer_[16384];
  int failure_ = 0;
};

StandardOutputBuffer* output_buffer = nullptr;

}  // namespace

bool IsTerminal(StandardStream stream) {
  return ::isatty(stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

int TerminalColumns(StandardStream stream) {
  winsize size{};
  const int descriptor = stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
  return ::ioctl(descriptor, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

std::optional<FileId> StandardStreamFile(StandardStream stream) {
  struct stat st;
  struct stat null;
  if (::fstat(stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO, &st) != 0) return std::nullopt;
  if (::stat("/dev/null", &null) == 0 && st.st_dev == null.st_dev && st.st_ino == null.st_ino) return std::nullopt;
  FileId id;
  id.volume = static_cast<std::uint64_t>(st.st_dev);
  id.file[0] = static_cast<std::uint64_t>(st.st_ino);
  return id;
}

// Terminals take UTF-8 as it is; only standard output's buffer changes.
void PrepareConsole() {
  // Never freed: the stream may be flushed during the program's exit,
  // after every static object is gone.
  if (output_buffer != nullptr) return;
  output_buffer = new StandardOutputBuffer;
  std::cout.flush();
  std::fflush(stdout);
  std::cout.rdbuf(output_buffer);
}

Error CloseStandardOutput() {
  std::cout.flush();
  errno = 0;
  if (std::fflush(stdout) != 0) return Error::FromSystem(errno != 0 ? errno : EIO);
  if (output_buffer != nullptr && output_buffer->failure() != 0) return Error::FromSystem(output_buffer->failure());
  // Written through the C library's stream before the buffer took over:
  // only the mark is left.
  if (std::ferror(stdout) != 0) return Error::FromSystem(EIO);
  // close() reports what a file system could only tell at the end (NFS).
  const int closed = ::close(STDOUT_FILENO);
  const int error = errno;
  const int null = ::open("/dev/null", O_WRONLY);
  if (null >= 0 && null != STDOUT_FILENO) {
    ::dup2(null, STDOUT_FILENO);
    ::close(null);
  }
  return closed == 0 || error == EINTR ? Error() : Error::FromSystem(error);
}

}  // namespace velmora::platform
