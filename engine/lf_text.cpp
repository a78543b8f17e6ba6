#include "lf_text.h"

namespace velmora {
namespace {
// Large enough that the calls to the inner writer cost little per byte.
constexpr std::size_t kTextBuffer = 64 * 1024;
}  // namespace

LfText::LfText(MessageWriter& inner)
    : ForwardingWriter(inner), to_inner_(inner), out_(to_inner_, kTextBuffer), lf_(out_, LfLines::Quoting::kNone) {}

Status LfText::BeginMessage(std::uint64_t mailbox_offset) {
  lf_.Begin();
  return ForwardingWriter::BeginMessage(mailbox_offset);
}

Status LfText::EndMessage(bool terminated) {
  Status status = lf_.End();
  if (status.ok()) status = out_.Flush();
  if (!status.ok()) return status;
  return ForwardingWriter::EndMessage(terminated);
}

}  // namespace velmora
