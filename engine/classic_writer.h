// The classic format, the one the desktop program writes: each message
// behind the line "From export" CR LF, its bytes as the scan delivers them,
// nothing between or after messages.
#pragma once

#include "format_output.h"
#include "message_writer.h"

namespace velmora {

class OutputBuffer;

class ClassicWriter final : public FinalWriter {
 public:
  // out must outlive the writer.
  explicit ClassicWriter(OutputBuffer& out) : out_(out) {}

  Status BeginMessage(std::uint64_t mailbox_offset) override;
  Status Append(const char* data, std::size_t n) override;
  Status EndMessage(bool terminated) override;
  char* Space(std::size_t* room) override;
  Status Commit(std::size_t n) override;

 private:
  OutputBuffer& out_;
};

// The classic format's output: run's output file, written by a ClassicWriter.
std::unique_ptr<FormatOutput> MakeClassicOutput(const ExportRun& run);

}  // namespace velmora
