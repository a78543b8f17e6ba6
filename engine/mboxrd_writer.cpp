#include "mboxrd_writer.h"

#include <cstring>

#include "mail_date.h"
#include "output_buffer.h"

namespace velmora {
namespace {
constexpr char kFrom[] = "From ";
constexpr std::size_t kFromSize = sizeof kFrom - 1;
constexpr char kQuotes[] = ">>>>>>>>>>>>>>>>";
constexpr std::size_t kQuotesSize = sizeof kQuotes - 1;
}  // namespace

int MboxrdLines::Emit(const char* data, std::size_t n) {
  if (n == 0) return 0;
  ends_in_lf_ = data[n - 1] == '\n';
  return out_.Append(data, n);
}

// The start of the line held back so far, with one more ">" when it turned
// out to match ">*From ".
int MboxrdLines::EmitPrefix(bool quote) {
  for (std::size_t left = quotes_ + (quote ? 1 : 0); left > 0;) {
    const std::size_t take = left < kQuotesSize ? left : kQuotesSize;
    if (const int error = Emit(kQuotes, take)) return error;
    left -= take;
  }
  const int error = Emit(kFrom, matched_);
  quotes_ = 0;
  matched_ = 0;
  line_start_ = false;
  return error;
}

int MboxrdLines::Write(const char* p, std::size_t n) {
  while (n > 0) {
    if (held_cr_) {
      held_cr_ = false;
      if (*p != '\n') {
        if (const int error = Emit("\r", 1)) return error;
      }
    }
    if (line_start_) {
      // Hold back the line's start while it may still become ">*From ".
      while (n > 0 && line_start_) {
        const char c = *p;
        if (matched_ == 0 && c == '>') {
          ++quotes_;
        } else if (c == kFrom[matched_]) {
          if (++matched_ == kFromSize) {
            if (const int error = EmitPrefix(true)) return error;
          }
        } else {
          if (const int error = EmitPrefix(false)) return error;
          break;  // c is not consumed here
        }
        ++p;
        --n;
      }
      if (n == 0) break;
    }
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', n));
    if (lf == nullptr) {
      std::size_t len = n;
      if (p[n - 1] == '\r') {
        held_cr_ = true;
        --len;
      }
      return Emit(p, len);
    }
    std::size_t len = static_cast<std::size_t>(lf - p);
    const std::size_t consumed = len + 1;
    if (len > 0 && p[len - 1] == '\r') --len;
    if (const int error = Emit(p, len)) return error;
    if (const int error = Emit("\n", 1)) return error;
    line_start_ = true;
    p += consumed;
    n -= consumed;
  }
  return 0;
}

int MboxrdLines::Finish() {
  int error = 0;
  if (line_start_ && (quotes_ > 0 || matched_ > 0)) error = EmitPrefix(false);
  if (error == 0 && held_cr_) error = Emit("\r", 1);
  if (error == 0 && !ends_in_lf_) error = Emit("\n", 1);
  if (error == 0) error = Emit("\n", 1);
  line_start_ = true;
  quotes_ = 0;
  matched_ = 0;
  held_cr_ = false;
  ends_in_lf_ = true;
  return error;
}

std::string MboxrdSeparator(std::string_view headers) {
  const std::optional<std::int64_t> date = MessageDate(headers);
  return "From " + EnvelopeSender(headers) + " " + FormatAsctime(date.value_or(0)) + "\n";
}

int MboxrdWriter::BeginMessage(std::uint64_t /*mailbox_offset*/) {
  headers_.Reset();
  started_ = false;
  return 0;
}

int MboxrdWriter::StartOutput() {
  started_ = true;
  const std::string separator = MboxrdSeparator(headers_.text());
  if (const int error = out_.Append(separator.data(), separator.size())) return error;
  return lines_.Write(headers_.text().data(), headers_.text().size());
}

int MboxrdWriter::Append(const char* data, std::size_t n) {
  if (!started_) {
    const std::size_t taken = headers_.Feed(data, n);
    if (!headers_.complete()) return 0;
    if (const int error = StartOutput()) return error;
    data += taken;
    n -= taken;
  }
  return lines_.Write(data, n);
}

int MboxrdWriter::EndMessage(bool /*terminated*/) {
  if (!started_) {
    if (const int error = StartOutput()) return error;
  }
  return lines_.Finish();
}

}  // namespace velmora
