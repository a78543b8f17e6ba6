#include "buffer_pool.h"

#include <array>
#include <utility>

namespace velmora {
namespace {

// A few buffers are enough: an export holds at most three at once.
struct Spare {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
};
thread_local std::array<Spare, 4> spares;

}  // namespace

PooledBuffer::PooledBuffer(std::size_t size) : size_(size) {
  for (Spare& spare : spares) {
    if (spare.data && spare.size == size) {
      data_ = std::move(spare.data);
      return;
    }
  }
  data_.reset(new char[size]);
}

// Kept in a free place, else in place of a smaller spare: the large ones
// are those worth keeping.
PooledBuffer::~PooledBuffer() {
  Spare* place = &spares[0];
  for (Spare& spare : spares) {
    if (!spare.data) {
      place = &spare;
      break;
    }
    if (spare.size < place->size) place = &spare;
  }
  if (place->data && place->size >= size_) return;
  place->data = std::move(data_);
  place->size = size_;
}

}  // namespace velmora
