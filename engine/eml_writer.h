// One file per message in a folder: 00001.eml, 00002.eml, ... in the order
// the scan finds them (more digits once there are more than 99999). Each
// holds the message's text as the classic format writes it, and takes the
// message's date as its modification time.
#pragma once

#include <memory>
#include <string>

#include "failure.h"
#include "file_stream.h"
#include "message_headers.h"
#include "message_writer.h"
#include "output_buffer.h"
#include "output_file.h"

namespace velmora {

class EmlWriter final : public MessageWriter {
 public:
  // The folder must exist. files and keep must outlive the writer.
  EmlWriter(platform::FileSystem& files, std::string folder, const KeptFiles& keep);

  Status BeginMessage(std::uint64_t mailbox_offset) override;
  Status Append(const char* data, std::size_t n) override;
  Status EndMessage(bool terminated) override;

  // Closes a file left open by a failure.
  void Abandon();

  std::uint64_t bytes_written() const { return sink_.bytes_written(); }

  static std::string FileName(std::uint64_t number);

 private:
  platform::FileSystem& files_;
  std::string folder_;
  const KeptFiles& keep_;
  std::unique_ptr<platform::File> file_;
  FileSink sink_;
  OutputBuffer out_;
  HeaderCollector headers_;
  std::uint64_t count_ = 0;
  std::string path_;
};

}  // namespace velmora
