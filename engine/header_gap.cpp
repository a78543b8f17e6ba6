#include "header_gap.h"

#include <cstring>

namespace velmora {
namespace {

// A field's colon lies within the first 998 bytes of its line, the most a
// line of mail may hold; a line without one there is text.
constexpr std::size_t kColonWithin = 998;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// The bytes of a field name: printable ASCII but ":".
bool IsNameByte(char c) { return c >= 33 && c <= 126 && c != ':'; }

}  // namespace

HeaderLine ClassifyHeaderLine(std::string_view start, bool complete) {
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
    const char* gap = crlf_ ? "\r\n" : "\n";
    if (Status status = ForwardingWriter::Append(gap, std::strlen(gap)); !status.ok()) return status;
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

Status HeaderGap::Append(const char* data, std::size_t n) {
  if (open_ && !in_line_ && held_.empty()) {
    // Whole lines at a line start are decided where they lie, and handed
    // on together with what follows the section.
    std::size_t begin = 0;
    while (begin < n) {
      const char* lf = static_cast<const char*>(std::memchr(data + begin, '\n', n - begin));
      if (lf == nullptr || static_cast<std::size_t>(lf - data) - begin > kColonWithin) break;
      const std::size_t end = static_cast<std::size_t>(lf - data) + 1;
      const HeaderLine kind = ClassifyHeaderLine({data + begin, end - begin}, false);
      if (kind == HeaderLine::kText) {
        if (Status status = Pass(data, begin); !status.ok()) return status;
        held_.assign(data + begin, end - begin);
        if (Status status = Decide(kind); !status.ok()) return status;
        return Pass(data + end, n - end);
      }
      crlf_ = end - begin >= 2 && lf[-1] == '\r';
      begin = end;
      if (kind == HeaderLine::kEmpty) {
        open_ = false;
        return ForwardingWriter::Append(data, n);
      }
    }
    last_cr_ = false;
    if (Status status = Pass(data, begin); !status.ok()) return status;
    data += begin;
    n -= begin;
  }
  while (n > 0 && open_) {
    if (in_line_) {
      const char* lf = static_cast<const char*>(std::memchr(data, '\n', n));
      const std::size_t take = lf == nullptr ? n : static_cast<std::size_t>(lf - data) + 1;
      if (lf != nullptr) {
        crlf_ = lf > data ? lf[-1] == '\r' : last_cr_;
        in_line_ = false;
      }
      last_cr_ = data[take - 1] == '\r';
      if (Status status = ForwardingWriter::Append(data, take); !status.ok()) return status;
      data += take;
      n -= take;
      continue;
    }
    // A line's first bytes, up to its LF and no more than tell what it is.
    const char* lf = static_cast<const char*>(std::memchr(data, '\n', n));
    std::size_t take = lf == nullptr ? n : static_cast<std::size_t>(lf - data) + 1;
    if (held_.size() + take > kColonWithin + 1) take = kColonWithin + 1 - held_.size();
    held_.append(data, take);
    data += take;
    n -= take;
    if (const HeaderLine kind = ClassifyHeaderLine(held_, false); kind != HeaderLine::kUndecided) {
      if (Status status = Decide(kind); !status.ok()) return status;
    }
  }
  return Pass(data, n);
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
  *room = 0;
  return nullptr;
}

}  // namespace velmora
