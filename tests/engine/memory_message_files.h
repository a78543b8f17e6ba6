// Message files in memory, for tests of the one-file-per-message writer
// that need no folder: each file's bytes, in the order they were made.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "message_files.h"

namespace velmora::testing {

// A file that keeps what is written to it.
class MemoryFile final : public platform::File {
 public:
  explicit MemoryFile(std::string* bytes) : bytes_(bytes) {}
  platform::ReadResult ReadAt(std::uint64_t, char*, std::size_t) override { return {}; }
  platform::Error WriteAll(const char* data, std::size_t n) override {
    bytes_->append(data, n);
    return {};
  }
  platform::Error TruncateIfRegular() override { return {}; }
  platform::Error Identify(platform::FileId*) const override { return {}; }
  platform::Error Size(std::uint64_t* size) const override {
    *size = bytes_->size();
    return {};
  }
  platform::Error GetPermissions(platform::Permissions*) const override { return {}; }
  platform::Error NarrowPermissions(platform::Permissions) override { return {}; }
  platform::Error LockForWriting() override { return {}; }
  platform::Error SetModificationTime(std::int64_t) override { return {}; }
  platform::Error Close() override { return {}; }

 private:
  std::string* bytes_;
};

// Every file made is kept in `placed` once it is in place.
class MemoryMessageFiles final : public MessageFileDestination {
 public:
  Status Create(std::uint64_t /*number*/, std::uint64_t /*mailbox_offset*/, std::unique_ptr<platform::File>* file,
                std::string* path, std::string* message_path) override {
    *message_path = *path = std::to_string(made_.size());
    *file = std::make_unique<MemoryFile>(&made_.emplace_back());
    return {};
  }
  Status Place(const std::string& path, const std::string& /*message_path*/) override {
    placed.push_back(made_[std::stoul(path)]);
    return {};
  }
  void Abandon(const std::string&, const std::string&) override {}
  void Discard(const std::string&, const std::string&) override {}

  std::deque<std::string> placed;

 private:
  std::deque<std::string> made_;  // a deque: the files hold on to their strings
};

}  // namespace velmora::testing
