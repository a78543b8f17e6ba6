// Source and Sink over open files of the platform layer. The scan and the
// writers see only "0 or an error"; the system's error itself (code and
// text) stays here, for the export's report.
#pragma once

#include <cstdint>

#include "stream.h"
#include "velmora/platform/file_system.h"

namespace velmora {

// The value a file stream returns for any failure; error() says which.
inline constexpr int kFileFailed = 1;

class FileSource final : public Source {
 public:
  // file must outlive the source; size is the file's size when it was opened.
  FileSource(platform::File& file, std::uint64_t size) : file_(file), size_(size) {}
  int ReadAt(std::uint64_t offset, char* buffer, std::size_t n, std::size_t* got) override {
    platform::ReadResult r = file_.ReadAt(offset, buffer, n);
    *got = r.bytes;
    if (r.error.ok()) {
      // The end came before the size the file had at the start.
      if (r.bytes < n && offset + r.bytes < size_) shrank_ = true;
      return 0;
    }
    error_ = std::move(r.error);
    return kFileFailed;
  }
  // The last read's failure.
  const platform::Error& error() const { return error_; }
  // True when a read found the end of the file before its size at the start:
  // the file was cut shorter while it was read (a mail client compacting it).
  bool shrank() const { return shrank_; }

 private:
  platform::File& file_;
  std::uint64_t size_;
  platform::Error error_;
  bool shrank_ = false;
};

// Writes to the file it is attached to; the eml and maildir formats attach
// one file after another.
class FileSink final : public Sink {
 public:
  // file (when not null) must stay open while the sink writes to it.
  explicit FileSink(platform::File* file = nullptr) : file_(file) {}
  void Attach(platform::File* file) { file_ = file; }

  int Write(const char* data, std::size_t n) override {
    platform::Error error = file_->WriteAll(data, n);
    if (error.ok()) {
      bytes_written_ += n;
      return 0;
    }
    error_ = std::move(error);
    return kFileFailed;
  }
  // Over all the files it was attached to.
  std::uint64_t bytes_written() const { return bytes_written_; }
  // The last write's failure.
  const platform::Error& error() const { return error_; }

 private:
  platform::File* file_;
  std::uint64_t bytes_written_ = 0;
  platform::Error error_;
};

}  // namespace velmora
