#include "output_buffer.h"

#include <algorithm>
#include <cstring>

#include "stream.h"

namespace velmora {

namespace {
constexpr std::size_t kPage = 4096;
}  // namespace

OutputBuffer::OutputBuffer(Sink& sink, std::size_t capacity)
    : sink_(sink), capacity_(capacity), buffer_(capacity + kSlack) {}

Status OutputBuffer::AppendFilling(const char* data, std::size_t n) {
  bytes_appended_ += n;
  const std::size_t capacity = capacity_;
  while (n > 0) {
    // Writes stay whole buffers at buffer-aligned offsets, which the page
    // cache handles fastest; the whole-page bulk of a long run (an
    // attachment) goes out straight from the caller, without a copy.
    if (used_ == 0 && n >= capacity && n >= kPage) {
      const std::size_t bulk = n / kPage * kPage;
      if (Status status = sink_.Write(data, bulk); !status.ok()) return status;
      data += bulk;
      n -= bulk;
      continue;
    }
    const std::size_t take = std::min(n, capacity - used_);
    std::memcpy(buffer_.data() + used_, data, take);
    used_ += take;
    data += take;
    n -= take;
    if (used_ == capacity) {
      if (Status status = Flush(); !status.ok()) return status;
    }
  }
  return {};
}

Status OutputBuffer::Flush() {
  if (used_ == 0) return {};
  const std::size_t n = used_;
  used_ = 0;
  return sink_.Write(buffer_.data(), n);
}

}  // namespace velmora
