// Collects small writes into large ones before they reach a Sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "buffer_pool.h"
#include "failure.h"

namespace velmora {

class Sink;

class OutputBuffer {
 public:
  static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 20;
  // Bytes past the free space that a caller filling it in place may write
  // as scratch (they are not handed on).
  static constexpr std::size_t kSlack = 128;

  // sink must outlive the buffer.
  explicit OutputBuffer(Sink& sink, std::size_t capacity = kDefaultCapacity);
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Each returns OK or the sink's failure. After a failure the buffer's
  // content is unspecified; the caller stops writing.
  Status Append(const char* data, std::size_t n) {
    // What leaves room in the buffer is only copied.
    if (n < capacity_ - used_) {
      std::memcpy(buffer_.data() + used_, data, n);
      used_ += n;
      bytes_appended_ += n;
      return {};
    }
    return AppendFilling(data, n);
  }
  Status Flush();

  // Filling in place: Space() is the free part of the buffer, at least one
  // byte, *room bytes followed by kSlack bytes of scratch; Commit(n) hands
  // on the first n <= *room of them.
  char* Space(std::size_t* room) {
    *room = capacity_ - used_;
    return buffer_.data() + used_;
  }
  Status Commit(std::size_t n) {
    used_ += n;
    bytes_appended_ += n;
    return used_ == capacity_ ? Flush() : Status();
  }

  // What is held, not yet handed to the sink; valid until the next call.
  std::string_view held() const { return {buffer_.data(), used_}; }
  // Forgets what is held, for a caller that hands it on itself.
  void Drop() { used_ = 0; }

  // Bytes accepted so far, whether or not they have reached the sink.
  std::uint64_t bytes_appended() const { return bytes_appended_; }

 private:
  // Append for what fills the buffer (or goes past it).
  Status AppendFilling(const char* data, std::size_t n);

  Sink& sink_;
  std::size_t capacity_;
  PooledBuffer buffer_;
  std::size_t used_ = 0;
  std::uint64_t bytes_appended_ = 0;
};

}  // namespace velmora
