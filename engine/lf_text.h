// Maildir's messages are stored with LF line ends. LfText turns each
// message's CR LF into LF (a lone CR stays) before its inner writer has it,
// so that the conversion runs on the scan's thread while the files are
// written on another.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lf_lines.h"
#include "message_writer.h"
#include "output_buffer.h"
#include "stream.h"

namespace velmora {

class LfText final : public ForwardingWriter {
 public:
  // inner must outlive this.
  explicit LfText(MessageWriter& inner);

  Status BeginMessage(std::uint64_t mailbox_offset) override;
  Status Append(const char* data, std::size_t n) override { return lf_.Write(data, n); }
  Status EndMessage(bool terminated) override;
  // The scan may not fill the inner writer's room in place: its text must
  // be converted first.
  char* Space(std::size_t* room) override {
    *room = 0;
    return nullptr;
  }
  Status Commit(std::size_t /*n*/) override { return {}; }
  // Nor hand a body over as a summary: the inner writer's text is the
  // converted one, whose size the stored text does not tell.
  bool SummarizesBody() const override { return false; }

 private:
  // The converted text, handed to the inner writer a buffer at a time.
  class ToInner final : public Sink {
   public:
    explicit ToInner(MessageWriter& inner) : inner_(inner) {}
    Status Write(const char* data, std::size_t n) override { return inner_.Append(data, n); }

   private:
    MessageWriter& inner_;
  };

  ToInner to_inner_;
  OutputBuffer out_;
  LfLines lf_;
};

}  // namespace velmora
