// The export format: each message behind the line "From export" CR LF, its
// bytes as the scan delivers them, nothing between or after messages.
#pragma once

#include "message_writer.h"

namespace velmora {

class OutputBuffer;

class ClassicWriter final : public MessageWriter {
 public:
  // out must outlive the writer.
  explicit ClassicWriter(OutputBuffer& out) : out_(out) {}

  int BeginMessage(std::uint64_t mailbox_offset) override;
  int Append(const char* data, std::size_t n) override;
  int EndMessage(bool terminated) override;
  char* Space(std::size_t* room) override;
  int Commit(std::size_t n) override;

 private:
  OutputBuffer& out_;
};

}  // namespace velmora
