#include "classic_writer.h"

#include "output_buffer.h"

namespace velmora {
namespace {
constexpr char kSeparator[] = "From export\r\n";
}  // namespace

int ClassicWriter::BeginMessage(std::uint64_t /*mailbox_offset*/) {
  return out_.Append(kSeparator, sizeof kSeparator - 1);
}

int ClassicWriter::Append(const char* data, std::size_t n) { return out_.Append(data, n); }

int ClassicWriter::EndMessage(bool /*terminated*/) { return 0; }

}  // namespace velmora
