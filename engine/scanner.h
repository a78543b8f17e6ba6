// The mailbox scan: visits every 512-byte block boundary of the mailbox,
// and hands each message that starts at one to a MessageWriter. The bytes
// outside every message are accounted for on the way, and searched for
// messages off the block grid (docs/formats.md).
#pragma once

#include <cstddef>
#include <cstdint>

#include "failure.h"
#include "velmora/result.h"

namespace velmora {

class MessageWriter;
class Source;
class StretchObserver;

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

// What becomes of a message start found off the grid right after filler (a
// NUL byte) inside a message being copied, before its end line: a message
// "behind a cut", where the one being copied lost its end (docs/formats.md).
enum class HiddenStarts {
  // Not looked for: the message runs on through it (the classic format).
  kNotLooked,
  // The message runs on through it as stored, and it is exported after that
  // one, from its start, as a start inside a message is (the classic format
  // with --deep; a listing).
  kAlsoExport,
  // The message ends there, cut short (EndMessage(false)), and it is
  // exported as a message of its own (mboxrd, eml, maildir).
  kCut,
};

// How a scan ended, with what it found (in the same counts as an
// export's result).
struct ScanOutcome : ScanCounts {
  // kStopped: the source answered a read with a stop.
  enum class Kind { kComplete, kStopped, kReadFailed, kWriteFailed };
  Kind kind = Kind::kComplete;
  Status status;  // the source's or the writer's answer that ended the scan early
  // last_cut_short: the source's failure or stop came inside a message,
  // which was then ended as one without its end line (EndMessage(false)).
};

// What the scan does besides the block scan, which nothing here changes.
struct OutsideScan {
  // Messages found off the grid go to the writer too (NoteOffGrid, then as
  // any message), in mailbox order; else they are only counted.
  bool export_off_grid = false;
  // Messages behind a cut, told by NoteOffGrid(true) and counted in
  // off_grid and behind_cuts (their bytes are the message bytes they lie
  // in).
  HiddenStarts hidden = HiddenStarts::kNotLooked;
  StretchObserver* stretches = nullptr;  // told of each stretch that holds data; may be null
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
ScanOutcome ScanMailbox(Source& source, MessageWriter& writer, InnerStarts inner, const OutsideScan& outside,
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
