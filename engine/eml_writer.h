// One file per message in a folder: 00001.eml, 00002.eml, ... in the order
// the scan finds them (more digits once there are more than 99999). Each
// holds the message's text as the classic format writes it, and takes the
// message's date as its modification time.
#pragma once

#include <string>

#include "message_headers.h"
#include "message_writer.h"
#include "output_buffer.h"
#include "output_file.h"
#include "stream.h"

namespace velmora {

class EmlWriter final : public MessageWriter {
 public:
  // The folder must exist.
  EmlWriter(std::string folder, const KeptFiles& keep);

  int BeginMessage(std::uint64_t mailbox_offset) override;
  int Append(const char* data, std::size_t n) override;
  int EndMessage(bool terminated) override;

  // Closes a file left open by a failure.
  void Abandon();

  // The file the last error concerns.
  const std::string& current_path() const { return path_; }
  std::uint64_t bytes_written() const { return sink_.bytes_written; }

  static std::string FileName(std::uint64_t number);

 private:
  struct CurrentFileSink final : Sink {
    platform::File file;
    std::uint64_t bytes_written = 0;
    int Write(const char* data, std::size_t n) override {
      const int error = file.WriteAll(data, n);
      if (error == 0) bytes_written += n;
      return error;
    }
  };

  std::string folder_;
  const KeptFiles& keep_;
  CurrentFileSink sink_;
  OutputBuffer out_;
  HeaderCollector headers_;
  std::uint64_t count_ = 0;
  std::string path_;
};

}  // namespace velmora
