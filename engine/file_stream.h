// Source and Sink over open files of the platform layer.
#pragma once

#include <cstdint>

#include "stream.h"
#include "velmora/platform/file_system.h"

namespace velmora {

class FileSource final : public Source {
 public:
  explicit FileSource(platform::File& file) : file_(file) {}
  int ReadAt(std::uint64_t offset, char* buffer, std::size_t n, std::size_t* got) override {
    const platform::ReadResult r = file_.ReadAt(offset, buffer, n);
    *got = r.bytes;
    return r.error;
  }

 private:
  platform::File& file_;
};

class FileSink final : public Sink {
 public:
  explicit FileSink(platform::File& file) : file_(file) {}
  int Write(const char* data, std::size_t n) override {
    const int error = file_.WriteAll(data, n);
    if (error == 0) bytes_written_ += n;
    return error;
  }
  std::uint64_t bytes_written() const { return bytes_written_; }

 private:
  platform::File& file_;
  std::uint64_t bytes_written_ = 0;
};

}  // namespace velmora
