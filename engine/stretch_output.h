// What becomes of the stretches outside every message that hold data: read
// back from the mailbox once the scan has told where one lies, and written
// to the salvage file (--salvage) or described for a listing.
#pragma once

#include <string>

#include "outside_bytes.h"
#include "velmora/listing.h"

namespace velmora {

class MessageWriter;
class OutputBuffer;
class Source;

// The line before each stretch in the salvage file:
// "Salvaged: offset 1024, 3072 bytes, unclaimed" (", a line starts with a
// message-start prefix" when one does), CR LF.
std::string SalvageHeader(const Stretch& stretch);

// Takes the buffer a SalvageWriter reads stretches through into the
// thread's pool (buffer_pool.h), as ReserveScanBuffers does for the scan.
void ReserveSalvageBuffer();

// Writes each stretch to `out`, behind its header, read again from
// `mailbox`; a failed read or write is OnStretch's answer.
class SalvageWriter final : public StretchObserver {
 public:
  // mailbox and out must outlive the writer.
  SalvageWriter(Source& mailbox, OutputBuffer& out) : mailbox_(mailbox), out_(out) {}
  Status OnStretch(const Stretch& stretch) override;

 private:
  Source& mailbox_;
  OutputBuffer& out_;
};

// Notes each stretch to a listing's writer (NoteStretch), with its first
// line read again from `mailbox` (leading NULs left out, at most 200 bytes).
// A read that fails is OnStretch's answer, once the stretch is noted with
// what was read of its line.
class StretchLister final : public StretchObserver {
 public:
  // mailbox and writer must outlive the lister.
  StretchLister(Source& mailbox, MessageWriter& writer) : mailbox_(mailbox), writer_(writer) {}
  Status OnStretch(const Stretch& stretch) override;

 private:
  Source& mailbox_;
  MessageWriter& writer_;
  StretchInfo info_;
};

}  // namespace velmora
