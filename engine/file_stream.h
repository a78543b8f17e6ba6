// Source and Sink over open files of the platform layer. A failure comes
// back as the answer of the call that failed, with the file's path and the
// system's error.
#pragma once

#include <cstdint>
#include <string>

#include "stream.h"
#include "velmora/platform/file_system.h"

namespace velmora {

class FileSource final : public Source {
 public:
  // file must outlive the source; size is the file's size when it was
  // opened, path the name a failure names.
  FileSource(platform::File& file, std::string path, std::uint64_t size)
      : file_(file), path_(std::move(path)), size_(size) {}
  Status ReadAt(std::uint64_t offset, char* buffer, std::size_t n, std::size_t* got) override {
    platform::ReadResult r = file_.ReadAt(offset, buffer, n);
    *got = r.bytes;
    if (!r.error.ok()) return Failure{ExportError::kMailboxRead, path_, std::move(r.error)};
    // The end came before the size the file had at the start.
    if (r.bytes < n && offset + r.bytes < size_) shrank_ = true;
    return {};
  }
  // A mail client compacting the file cuts it shorter.
  bool shrank() const override { return shrank_; }

 private:
  platform::File& file_;
  std::string path_;
  std::uint64_t size_;
  bool shrank_ = false;
};

// Writes to the file it is attached to; a writer of one file per message
// attaches one file after another.
class FileSink final : public Sink {
 public:
  FileSink() = default;
  // file and path must outlive the sink.
  FileSink(platform::File* file, const std::string& path) : file_(file), path_(&path) {}
  // file and path stay valid while the sink writes to it.
  void Attach(platform::File* file, const std::string& path) {
    file_ = file;
    path_ = &path;
  }

  Status Write(const char* data, std::size_t n) override {
    platform::Error error = file_->WriteAll(data, n);
    if (!error.ok()) return Failure{ExportError::kOutputWrite, *path_, std::move(error)};
    bytes_written_ += n;
    return {};
  }
  // Over all the files it was attached to.
  std::uint64_t bytes_written() const { return bytes_written_; }

 private:
  platform::File* file_ = nullptr;
  const std::string* path_ = nullptr;
  std::uint64_t bytes_written_ = 0;
};

}  // namespace velmora
