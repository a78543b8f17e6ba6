// Collects small writes into large ones before they reach a Sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

class Sink;

class OutputBuffer {
 public:
  static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 20;

  explicit OutputBuffer(Sink& sink, std::size_t capacity = kDefaultCapacity);
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Each returns 0 or the sink's error. After an error the buffer's content
  // is unspecified; the caller stops writing.
  int Append(const char* data, std::size_t n);
  int Flush();

  // Bytes accepted so far, whether or not they have reached the sink.
  std::uint64_t bytes_appended() const { return bytes_appended_; }

 private:
  Sink& sink_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  std::uint64_t bytes_appended_ = 0;
};

}  // namespace velmora
