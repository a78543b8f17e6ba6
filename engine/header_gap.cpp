#include "header_gap.h"

#include <array>
#include <cstring>

namespace velmora {
namespace {

// A field's colon lies within the first 998 bytes of its line, the most a
// line of mail may hold; a line without one there is text.
constexpr std::size_t kColonWithin = 998;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// The bytes of a field name: printable ASCII but ":". A table, since
// every message's first lines are read byte by byte.
constexpr std::array<bool, 256> kNameBytes = [] {
  std::array<bool, 256> table{};
  for (int c = 33; c <= 126; ++c) table[static_cast<std::size_t>(c)] = c != ':';
  return table;
}();
bool IsNameByte(char c) { return kNameBytes[static_cast<unsigned char>(c)]; }

// Inlined where Follow reads each message's first lines.
[[gnu::always_inline]] inline HeaderLine Classify(std::string_view start, bool complete) {
  if (start.empty()) return complete ? HeaderLine::kEmpty : HeaderLine::kUndecided;
  const char first = start.front();
  if (IsBlank(first)) return HeaderLine::kContinuation;
  if (first == '\n') return HeaderLine::kEmpty;
  if (first == '\r') {
    if (start.size() == 1) return complete ? HeaderLine::kEmpty : HeaderLine::kUndecided;
    return start[1] == '\n' ? HeaderLine::kEmpty : HeaderLine::kText;
  }
  const std::size_t seen = start.size() < kColonWithin ? start.size() : kColonWithin;
  std::size_t i = 0;
  while (i < seen && IsNameByte(start[i])) ++i;
  if (i == 0) return HeaderLine::kText;
  // The obsolete form allows blanks between the name and the colon.
  while (i < seen && IsBlank(start[i])) ++i;
  if (i < seen) return start[i] == ':' ? HeaderLine::kField : HeaderLine::kText;
  return complete || seen == kColonWithin ? HeaderLine::kText : HeaderLine::kUndecided;
}

}  // namespace

HeaderLine ClassifyHeaderLine(std::string_view start, bool complete) { return Classify(start, complete); }

bool HeaderRunsIntoText(std::string_view text) {
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t lf = text.find('\n', begin);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    switch (ClassifyHeaderLine(text.substr(begin, end - begin), true)) {
      case HeaderLine::kText: return true;
      case HeaderLine::kEmpty: return false;
      default: break;
    }
    begin = end;
  }
  return false;
}

Status HeaderGap::BeginMessage(std::uint64_t mailbox_offset) {
  open_ = true;
  in_line_ = false;
  last_cr_ = false;
  crlf_ = true;
  held_.clear();
  return ForwardingWriter::BeginMessage(mailbox_offset);
}

Status HeaderGap::Decide(HeaderLine kind) {
  if (kind == HeaderLine::kText) {
    ++added_;
    const std::string_view gap = Gap();
    if (Status status = ForwardingWriter::Append(gap.data(), gap.size()); !status.ok()) return status;
  }
  if (kind == HeaderLine::kText || kind == HeaderLine::kEmpty) open_ = false;
  // The bytes held may reach the line's LF.
  const std::size_t size = held_.size();
  in_line_ = (kind == HeaderLine::kField || kind == HeaderLine::kContinuation) && held_.back() != '\n';
  if (held_.back() == '\n') crlf_ = size >= 2 && held_[size - 2] == '\r';
  last_cr_ = held_.back() == '\r';
  Status status = ForwardingWriter::Append(held_.data(), held_.size());
  held_.clear();
  return status;
}

HeaderGap::Walk HeaderGap::Follow(const char* data, std::size_t n) {
  std::size_t at = 0;
  while (at < n) {
    const char* const line = data + at;
    const std::size_t left = n - at;
    if (in_line_) {
      const char* lf = static_cast<const char*>(std::memchr(line, '\n', left));
      if (lf == nullptr) {
        last_cr_ = data[n - 1] == '\r';
        return {n, Next::kOpen};
      }
      crlf_ = lf > line ? lf[-1] == '\r' : last_cr_;
      in_line_ = false;
      at = static_cast<std::size_t>(lf - data) + 1;
      continue;
    }
    // A line's first bytes, up to its LF and no more than tell what it is.
    const std::size_t within = left < kColonWithin + 1 ? left : kColonWithin + 1;
    const char* lf = static_cast<const char*>(std::memchr(line, '\n', within));
    const std::size_t size = lf == nullptr ? within : static_cast<std::size_t>(lf - line) + 1;
    switch (Classify(std::string_view(line, size), false)) {
      case HeaderLine::kUndecided: return {at, Next::kHold};
      case HeaderLine::kText: return {at, Next::kGap};
      case HeaderLine::kEmpty: open_ = false; return {n, Next::kClosed};
      case HeaderLine::kField:
      case HeaderLine::kContinuation:
        if (lf != nullptr) {
          crlf_ = size >= 2 && line[size - 2] == '\r';
        } else {
          in_line_ = true;
          last_cr_ = line[size - 1] == '\r';
        }
        at += size;
        break;
    }
  }
  return {n, Next::kOpen};
}

Status HeaderGap::Append(const char* data, std::size_t n) {
  if (open_ && !held_.empty()) {
    // The held line's next bytes, up to its LF and no more than tell what it is.
    const char* lf = static_cast<const char*>(std::memchr(data, '\n', n));
    std::size_t take = lf == nullptr ? n : static_cast<std::size_t>(lf - data) + 1;
    if (held_.size() + take > kColonWithin + 1) take = kColonWithin + 1 - held_.size();
    held_.append(data, take);
    data += take;
    n -= take;
    // (Its LF, or as many bytes as tell, decide it: nothing is left then.)
    const HeaderLine kind = ClassifyHeaderLine(held_, false);
    if (kind == HeaderLine::kUndecided) return {};
    if (Status status = Decide(kind); !status.ok()) return status;
  }
  if (!open_ || n == 0) return n == 0 ? Status() : ForwardingWriter::Append(data, n);
  const Walk walk = Follow(data, n);
  if (walk.pass > 0) {
    if (Status status = ForwardingWriter::Append(data, walk.pass); !status.ok()) return status;
  }
  switch (walk.next) {
    case Next::kOpen:
    case Next::kClosed: return {};
    case Next::kHold: held_.assign(data + walk.pass, n - walk.pass); return {};
    case Next::kGap: break;
  }
  ++added_;
  open_ = false;
  const std::string_view gap = Gap();
  if (Status status = ForwardingWriter::Append(gap.data(), gap.size()); !status.ok()) return status;
  return ForwardingWriter::Append(data + walk.pass, n - walk.pass);
}

Status HeaderGap::EndMessage(bool terminated) {
  if (open_ && !held_.empty()) {
    if (Status status = Decide(ClassifyHeaderLine(held_, true)); !status.ok()) return status;
  }
  open_ = false;
  return ForwardingWriter::EndMessage(terminated);
}

char* HeaderGap::Space(std::size_t* room) {
  if (!open_) return ForwardingWriter::Space(room);
  // A held line start goes before anything else: through Append.
  std::size_t inner_room = 0;
  char* space = held_.empty() ? ForwardingWriter::Space(&inner_room) : nullptr;
  if (space == nullptr || inner_room <= 2) {
    *room = 0;
    return nullptr;
  }
  space_ = space;
  *room = inner_room - 2;  // the bytes of an empty line put in
  return space;
}

Status HeaderGap::Commit(std::size_t n) {
  if (!open_ || n == 0) return ForwardingWriter::Commit(n);
  const Walk walk = Follow(space_, n);
  switch (walk.next) {
    case Next::kOpen:
    case Next::kClosed: return ForwardingWriter::Commit(n);
    case Next::kHold: held_.assign(space_ + walk.pass, n - walk.pass); return ForwardingWriter::Commit(walk.pass);
    case Next::kGap: break;
  }
  ++added_;
  open_ = false;
  const std::string_view gap = Gap();
  std::memmove(space_ + walk.pass + gap.size(), space_ + walk.pass, n - walk.pass);
  std::memcpy(space_ + walk.pass, gap.data(), gap.size());
  return ForwardingWriter::Commit(n + gap.size());
}

}  // namespace velmora
