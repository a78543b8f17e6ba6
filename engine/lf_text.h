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

class LfText final : public MessageWriter {
 public:
  // inner must outlive this.
  explicit LfText(MessageWriter& inner);

  Status BeginMessage(std::uint64_t mailbox_offset) override;
  Status Append(const char* data, std::size_t n) override { return lf_.Write(data, n); }
  Status EndMessage(bool terminated) override;
  void NoteInnerStart(bool at_line_start) override { inner_.NoteInnerStart(at_line_start); }
  void NoteOffGrid() override { inner_.NoteOffGrid(); }

 private:
  // The converted text, handed to the inner writer a buffer at a time.
  class ToInner final : public Sink {
   public:
    explicit ToInner(MessageWriter& inner) : inner_(inner) {}
    Status Write(const char* data, std::size_t n) override { return inner_.Append(data, n); }

   private:
    MessageWriter& inner_;
  };

  MessageWriter& inner_;
  ToInner to_inner_;
  OutputBuffer out_;
  LfLines lf_;
};

}  // namespace velmora
