// The engine reads and writes through these two interfaces only, so that
// tests can feed it memory buffers and sinks that fail on purpose.
#pragma once

#include <cstddef>
#include <cstdint>

#include "failure.h"

namespace velmora {

// Random-access input.
class Source {
 public:
  virtual ~Source() = default;
  // Places the bytes from offset in buffer and sets *got to their number:
  // n, or fewer only at the end of the data; 0 at or past the end. Returns
  // OK, a failure (kMailboxRead) or a stop; *got is set in every case (on
  // a failure, to what was read before it; on a stop, to 0).
  virtual Status ReadAt(std::uint64_t offset, char* buffer, std::size_t n, std::size_t* got) = 0;
  // True once a read found the end before the size the source had at the
  // start: it was cut shorter while it was read.
  virtual bool shrank() const { return false; }
};

// Sequential output.
class Sink {
 public:
  virtual ~Sink() = default;
  // Writes all n bytes. Returns OK or the failure (kOutputWrite).
  virtual Status Write(const char* data, std::size_t n) = 0;
};

}  // namespace velmora
