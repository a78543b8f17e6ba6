// The mailbox scan: visits every 512-byte block boundary of the mailbox,
// and hands each message that starts at one to a MessageWriter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "failure.h"

namespace velmora {

class MessageWriter;
class Source;

// What becomes of a message start found at a block boundary inside the
// message being copied.
enum class InnerStarts {
  // Each starts a further, partial export (the classic format).
  kExportAll,
  // One at a line start of that message (the byte before it is LF) is a
  // line of its body and is skipped; any other is exported, since it is
  // what the next stored message looks like when an end line was lost.
  kSkipLineStarts,
};

struct ScanOutcome {
  // kStopped: the source answered a read with a stop.
  enum class Kind { kComplete, kStopped, kReadFailed, kWriteFailed };
  Kind kind = Kind::kComplete;
  Status status;                    // the source's or the writer's answer that ended the scan early
  std::uint64_t bytes_scanned = 0;  // of the source: how far the scan came
  std::uint64_t bytes_reread = 0;   // read a second time (or more), after going back to a start inside a message
  std::uint64_t messages = 0;
  std::uint64_t inner_exports = 0;   // of the messages, those that started inside the one before
  std::uint64_t skipped_starts = 0;  // starts at a line start inside a message, not exported
};

inline constexpr std::size_t kDefaultWindowSize = std::size_t{1} << 20;

// Scans the whole source. The scan examines the boundaries in order; a
// message found at block i is copied up to its end line, and the scan goes
// on with the boundaries that message covers (as `inner` says), then after
// it. A message that runs to the end of the source without its end line
// ends the scan.
//
// window_size is the read buffer (memory use is about that much); tests
// pass small ones to exercise the buffer's refills.
ScanOutcome ScanMailbox(Source& source, MessageWriter& writer, InnerStarts inner,
                        std::size_t window_size = kDefaultWindowSize);

// Takes the large buffers a scan with this window uses into the thread's
// pool (buffer_pool.h) now, so that the scan that follows finds them there:
// an export calls it before it touches any output, and a lack of memory
// (std::bad_alloc) then fails it before an output is emptied.
void ReserveScanBuffers(std::size_t window_size = kDefaultWindowSize);

// The classic scan: InnerStarts::kExportAll.
inline ScanOutcome ScanMailbox(Source& source, MessageWriter& writer, std::size_t window_size = kDefaultWindowSize) {
  return ScanMailbox(source, writer, InnerStarts::kExportAll, window_size);
}

}  // namespace velmora
