// The bytes outside every message: how the scan accounts for them, and the
// one loop that looks at each of them (in the code path the engine uses now,
// code_path.h). See "Bytes outside every message" in docs/formats.md.
#pragma once

#include <cstddef>
#include <cstdint>

#include "failure.h"

namespace velmora {

// Where a stretch outside every message lies.
enum class StretchKind {
  kLeftOver,   // after an end line, up to the next block boundary
  kUnclaimed,  // in blocks that no message starts in or runs through
};

// A run of bytes outside every message, of one kind, between messages (or
// the ends of the mailbox). It holds data when it holds a line end (an LF,
// other than that of an end line); else it is filler.
struct Stretch {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  StretchKind kind = StretchKind::kUnclaimed;
  // A line of it (after an LF) begins with a message-start prefix: most
  // likely a body line of a message whose start was lost.
  bool holds_start = false;
};

// Told of each stretch that holds data, in mailbox order with the messages,
// once the stretch has ended (before the message after it begins).
class StretchObserver {
 public:
  virtual ~StretchObserver() = default;
  // Returns OK or the failure that ends the scan.
  virtual Status OnStretch(const Stretch& stretch) = 0;
};

// The first LF or NUL byte in [p, end), or end when there is none.
const char* FindLineEndOrNul(const char* p, const char* end);

// The first byte in [p, end) that can begin a message-start prefix (R or D
// in either case), or end when there is none.
const char* FindPrefixLead(const char* p, const char* end);

}  // namespace velmora
