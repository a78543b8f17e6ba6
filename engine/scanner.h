// The mailbox scan: visits every 512-byte block boundary of the mailbox,
// and hands each message that starts at one to a MessageWriter.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

class MessageWriter;
class Source;

struct ScanOutcome {
  enum class Kind { kComplete, kReadFailed, kWriteFailed };
  Kind kind = Kind::kComplete;
  int error = 0;  // the read or write error, when the scan failed
  std::uint64_t bytes_read = 0;
  std::uint64_t messages = 0;
};

inline constexpr std::size_t kDefaultWindowSize = std::size_t{1} << 20;

// Scans the whole source. The scan examines the boundaries in order; a
// message found at block i is copied up to its end line, and the scan goes
// on at block i + 1, so a block boundary inside an exported message that
// falls on a header-like line starts a further, partial export. A message
// that runs to the end of the source without its end line ends the scan.
//
// window_size is the read buffer (memory use is about that much); tests
// pass small ones to exercise the buffer's refills.
ScanOutcome ScanMailbox(Source& source, MessageWriter& writer, std::size_t window_size = kDefaultWindowSize);

}  // namespace velmora
