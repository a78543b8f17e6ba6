#include "classic_writer.h"

#include "file_output.h"
#include "output_buffer.h"
#include "text_scan.h"

namespace velmora {
namespace {
constexpr char kSeparator[] = "From export\r\n";
static_assert(kScratchSlack <= OutputBuffer::kSlack);
}  // namespace

Status ClassicWriter::BeginMessage(std::uint64_t /*mailbox_offset*/) {
  return out_.Append(kSeparator, sizeof kSeparator - 1);
}

Status ClassicWriter::Append(const char* data, std::size_t n) { return out_.Append(data, n); }

Status ClassicWriter::EndMessage(bool /*terminated*/) { return {}; }

char* ClassicWriter::Space(std::size_t* room) { return out_.Space(room); }

Status ClassicWriter::Commit(std::size_t n) { return out_.Commit(n); }

std::unique_ptr<FormatOutput> MakeClassicOutput(const ExportRun& run) {
  return MakeFileOutput(
      run, [](OutputBuffer& out) -> std::unique_ptr<MessageWriter> { return std::make_unique<ClassicWriter>(out); });
}

}  // namespace velmora
