// A sliding read buffer over a Source: holds the bytes [begin(), end()) of
// the source, refilled on demand with large reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "buffer_pool.h"
#include "failure.h"

namespace velmora {

class Source;

class ReadWindow {
 public:
  // source must outlive the window.
  ReadWindow(Source& source, std::size_t capacity);
  ReadWindow(const ReadWindow&) = delete;
  ReadWindow& operator=(const ReadWindow&) = delete;

  // Ensures that the n bytes at offset are in the window, or as many of them
  // as the source has. Returns the source's answer (OK, a failure, a stop).
  Status Need(std::uint64_t offset, std::size_t n) {
    if (offset >= begin_ && (offset + n <= end() || at_eof_)) return {};
    return FillFrom(offset);
  }

  std::uint64_t begin() const { return begin_; }
  std::uint64_t end() const { return begin_ + size_; }
  // True when end() is the end of the source.
  bool at_eof() const { return at_eof_; }
  // True when that end came before the source's size at the start.
  bool shrank() const;
  // Valid for offsets in [begin(), end()].
  const char* at(std::uint64_t offset) const { return buffer_.data() + (offset - begin_); }
  // How far into the source the reads came, and the bytes read again after
  // a move back to where reads had been.
  std::uint64_t bytes_covered() const { return covered_; }
  std::uint64_t bytes_reread() const { return reread_; }

 private:
  // Makes the window start at `from`, keeping what it holds from there on.
  Status FillFrom(std::uint64_t from);

  Source& source_;
  PooledBuffer buffer_;
  std::uint64_t begin_ = 0;
  std::size_t size_ = 0;
  bool at_eof_ = false;
  std::uint64_t covered_ = 0;
  std::uint64_t reread_ = 0;
};

}  // namespace velmora
