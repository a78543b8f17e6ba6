#include "classic_misreading.h"

#include <algorithm>
#include <cstring>

#include "from_line_search.h"

namespace velmora {
namespace {
constexpr char kFrom[] = "From ";
constexpr std::size_t kFromSize = sizeof kFrom - 1;
// The room offered for filling in place at a time, so that the bytes are
// still in the first-level cache when they are looked at.
constexpr std::size_t kRoomAtOnce = 16 * 1024;
}  // namespace

void ClassicMisreading::Reset() { *this = ClassicMisreading(); }

void ClassicMisreading::Step(char c) {
  if (c == '\n') {
    // An LF where the line had only begun (or held just a CR) ends an
    // empty line: the header section is over.
    if (at_ == At::kLineStart || at_ == At::kCr) empty_line_ = true;
    at_ = At::kLineStart;
    return;
  }
  switch (at_) {
    case At::kLineStart:
      if (c == '\r' && !empty_line_) {
        at_ = At::kCr;
        return;
      }
      [[fallthrough]];
    case At::kQuotes:
      if (c == '>') {
        at_ = At::kQuotes;
      } else if (c == 'F') {
        at_ = At::kFrom;
        matched_ = 1;
      } else {
        at_ = At::kRest;
      }
      return;
    case At::kFrom:
      if (c != kFrom[matched_]) {
        at_ = At::kRest;
      } else if (++matched_ == kFromSize) {
        from_line_ = true;
        at_ = At::kRest;
      }
      return;
    case At::kCr:
    case At::kRest: at_ = At::kRest; return;
  }
}

void ClassicMisreading::Feed(const char* data, std::size_t n) {
  const char* p = data;
  const char* const end = data + n;
  // Until the first empty line, every line start matters; the header
  // section is short.
  while (p < end && !empty_line_) {
    if (at_ == At::kRest) {
      const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (lf == nullptr) return;
      p = lf;
    }
    Step(*p++);
  }
  // After it, only lines that begin with ">" or "F", found a block at a time.
  while (p < end && !from_line_) {
    if (at_ == At::kLineStart || at_ == At::kRest) {
      const std::size_t skip = FindPossibleFromLine(p, static_cast<std::size_t>(end - p), at_ == At::kLineStart);
      if (p + skip == end) {
        at_ = end[-1] == '\n' ? At::kLineStart : At::kRest;
        return;
      }
      p += skip;
      at_ = At::kLineStart;
    }
    Step(*p++);
  }
}

Status MisreadingCounter::BeginMessage(std::uint64_t mailbox_offset) {
  // The message before is followed: one without an empty line takes this one in.
  const bool joins = last_.no_empty_line;
  misread_ += last_.misread() || joins ? 1 : 0;
  from_lines_ += last_.from_line ? 1 : 0;
  run_together_ += last_.taken_in || joins ? 1 : 0;
  last_ = {};
  last_.taken_in = joins;
  check_.Reset();
  return ForwardingWriter::BeginMessage(mailbox_offset);
}

Status MisreadingCounter::Append(const char* data, std::size_t n) {
  check_.Feed(data, n);
  return ForwardingWriter::Append(data, n);
}

Status MisreadingCounter::EndMessage(bool terminated) {
  last_.from_line = check_.from_line();
  last_.no_empty_line = check_.no_empty_line();
  return ForwardingWriter::EndMessage(terminated);
}

Status MisreadingCounter::SkipBody(std::uint64_t size, bool from_line) {
  check_.SkipBody(from_line);
  return ForwardingWriter::SkipBody(size, from_line);
}

char* MisreadingCounter::Space(std::size_t* room) {
  space_ = ForwardingWriter::Space(room);
  *room = std::min(*room, kRoomAtOnce);
  return space_;
}

Status MisreadingCounter::Commit(std::size_t n) {
  check_.Feed(space_, n);
  return ForwardingWriter::Commit(n);
}

}  // namespace velmora
