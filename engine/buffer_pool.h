// The engine's large buffers (the read window, the output buffer), kept by
// each thread for its next export. A batch exports one mailbox after
// another; allocating and faulting in fresh megabytes for each one would
// cost more than the export of a small mailbox.
#pragma once

#include <cstddef>
#include <memory>

namespace velmora {

// A buffer of at least `size` bytes, uninitialised, taken from the thread's
// spare buffers when one of that size is there, and handed back to them
// when it goes. Not copyable.
class PooledBuffer {
 public:
  explicit PooledBuffer(std::size_t size);
  ~PooledBuffer();
  PooledBuffer(const PooledBuffer&) = delete;
  PooledBuffer& operator=(const PooledBuffer&) = delete;

  char* data() const { return data_.get(); }
  std::size_t size() const { return size_; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_;
};

}  // namespace velmora
