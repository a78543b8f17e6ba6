#include "output_buffer.h"

#include <cstring>

#include "stream.h"

namespace velmora {

OutputBuffer::OutputBuffer(Sink& sink, std::size_t capacity) : sink_(sink), buffer_(capacity) {}

int OutputBuffer::Append(const char* data, std::size_t n) {
  bytes_appended_ += n;
  if (n > buffer_.size() - used_) {
    if (const int error = Flush()) return error;
    // A long run (an attachment without dot lines) goes straight to the
    // sink: copying it through the buffer would only cost time.
    if (n >= buffer_.size() / 4) return sink_.Write(data, n);
  }
  std::memcpy(buffer_.data() + used_, data, n);
  used_ += n;
  return 0;
}

int OutputBuffer::Flush() {
  if (used_ == 0) return 0;
  const std::size_t n = used_;
  used_ = 0;
  return sink_.Write(buffer_.data(), n);
}

}  // namespace velmora
