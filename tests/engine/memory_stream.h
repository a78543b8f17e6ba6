// In-memory Source and Sink for engine tests, with failures on demand.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

#include "stream.h"

namespace velmora::testing {

// Serves `data`; a read that touches offset `fail_at` or beyond fails with EIO.
class MemorySource final : public Source {
 public:
  explicit MemorySource(std::string_view data, std::uint64_t fail_at = UINT64_MAX) : data_(data), fail_at_(fail_at) {}

  Status ReadAt(std::uint64_t offset, char* buffer, std::size_t n, std::size_t* got) override {
    *got = 0;
    if (offset + n > fail_at_) return Failure{ExportError::kMailboxRead, "memory", platform::Error::FromSystem(EIO)};
    if (offset >= data_.size()) return {};
    *got = std::min<std::size_t>(n, data_.size() - offset);
    std::copy_n(data_.data() + offset, *got, buffer);
    return {};
  }

 private:
  std::string_view data_;
  std::uint64_t fail_at_;
};

// Collects what is written; after `capacity` bytes it takes no more, like a
// full disk, and fails with ENOSPC.
class MemorySink final : public Sink {
 public:
  explicit MemorySink(std::size_t capacity = SIZE_MAX) : capacity_(capacity) {}

  Status Write(const char* data, std::size_t n) override {
    const std::size_t room = capacity_ - std::min(capacity_, bytes.size());
    bytes.append(data, std::min(n, room));
    if (n <= room) return {};
    return Failure{ExportError::kOutputWrite, "memory", platform::Error::FromSystem(ENOSPC)};
  }

  std::string bytes;

 private:
  std::size_t capacity_;
};

}  // namespace velmora::testing
