#include "read_window.h"

#include <algorithm>
#include <cstring>

#include "stream.h"

namespace velmora {

ReadWindow::ReadWindow(Source& source, std::size_t capacity) : source_(source), buffer_(capacity) {}

Status ReadWindow::FillFrom(std::uint64_t from) {
  const bool inside = from >= begin_ && from <= end();
  const std::size_t keep = inside ? static_cast<std::size_t>(end() - from) : 0;
  if (keep > 0) std::memmove(buffer_.data(), at(from), keep);
  // Once the end of the source is in the window, moving forward needs no read.
  const bool known_end = at_eof_ && from >= begin_;
  begin_ = from;
  size_ = keep;
  if (known_end) return {};

  std::size_t got = 0;
  const std::size_t want = buffer_.size() - keep;
  Status status = source_.ReadAt(from + keep, buffer_.data() + keep, want, &got);
  size_ += got;
  const std::uint64_t read_from = from + keep;
  if (read_from < covered_) reread_ += std::min<std::uint64_t>(got, covered_ - read_from);
  if (got > 0 && end() > covered_) covered_ = end();
  at_eof_ = got < want;
  return status;
}

bool ReadWindow::shrank() const { return source_.shrank(); }

}  // namespace velmora
