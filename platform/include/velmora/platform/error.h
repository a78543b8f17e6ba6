// A failure of the operating system as a value: the system's own code and
// its text, taken when the failure happened. Cheap when OK (no text).
#pragma once

#include <cstdint>
#include <string>

namespace velmora::platform {

class [[nodiscard]] Error {
 public:
  using Code = std::int64_t;  // errno on POSIX, GetLastError() on Windows

  Error() = default;  // success
  // A failure; code is never 0.
  Error(Code code, std::string text) : code_(code == 0 ? -1 : code), text_(std::move(text)) {}

  // The failure the system reports by this code, with the system's text.
  static Error FromSystem(Code code);

  bool ok() const { return code_ == 0; }
  Code code() const { return code_; }
  // The system's words ("No such file or directory"); empty when ok().
  const std::string& text() const { return text_; }

 private:
  Code code_ = 0;
  std::string text_;
};

// The system's text for an error code, safe to call from several threads
// at once (strerror_r, FormatMessage).
std::string ErrorText(Error::Code code);

}  // namespace velmora::platform
