// The large buffers an export takes are kept for the next one, which is
// what keeps a batch of small mailboxes from faulting in fresh memory.
#include "buffer_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace velmora {
namespace {

// Larger than any buffer of the engine's, and of a size of its own: the
// thread's spares may hold the buffers of exports run before (every test
// of the binary in one process, as under Wine), and this one must take
// the place of the smallest and be the one found again.
constexpr std::size_t kSize = (std::size_t{8} << 20) + 1;
constexpr char kMark[] = "kept for the next export";

TEST(BufferPool, ABufferGoneIsTakenAgainWhenOneOfItsSizeIsAsked) {
  {
    const PooledBuffer first(kSize);
    std::memcpy(first.data() + kSize / 2, kMark, sizeof kMark);
  }
  // Memory given back to the allocator would likely be handed out (and
  // cleared) here; a kept buffer is not.
  const std::vector<char> other(kSize, '\0');
  const PooledBuffer again(kSize);
  EXPECT_EQ(std::memcmp(again.data() + kSize / 2, kMark, sizeof kMark), 0);
  // It is handed out once: a second one at the same time is another.
  const PooledBuffer beside(kSize);
  EXPECT_NE(beside.data(), again.data());
  EXPECT_EQ(beside.size(), kSize);
}

}  // namespace
}  // namespace velmora
