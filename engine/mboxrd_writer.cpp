#include "mboxrd_writer.h"

#include <cstring>

#include "mail_date.h"
#include "output_buffer.h"
#include "text_scan.h"

namespace velmora {
namespace {
constexpr char kFrom[] = "From ";
constexpr std::size_t kFromSize = sizeof kFrom - 1;
constexpr char kQuotes[] = ">>>>>>>>>>>>>>>>";
constexpr std::size_t kQuotesSize = sizeof kQuotes - 1;
constexpr std::size_t kSmallRoom = 256;
static_assert(kScratchSlack <= OutputBuffer::kSlack);
}  // namespace

Status MboxrdLines::Emit(const char* data, std::size_t n) {
  if (n == 0) return {};
  ends_in_lf_ = data[n - 1] == '\n';
  return out_.Append(data, n);
}

// The start of the line held back so far, with one more ">" when it turned
// out to match ">*From ".
Status MboxrdLines::EmitPrefix(bool quote) {
  for (std::size_t left = quotes_ + (quote ? 1 : 0); left > 0;) {
    const std::size_t take = left < kQuotesSize ? left : kQuotesSize;
    if (Status status = Emit(kQuotes, take); !status.ok()) return status;
    left -= take;
  }
  Status status = Emit(kFrom, matched_);
  quotes_ = 0;
  matched_ = 0;
  line_start_ = false;
  return status;
}

Status MboxrdLines::Write(const char* p, std::size_t n) {
  while (n > 0) {
    if (held_cr_) {
      held_cr_ = false;
      if (*p != '\n') {
        if (Status status = Emit("\r", 1); !status.ok()) return status;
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
            if (Status status = EmitPrefix(true); !status.ok()) return status;
          }
        } else {
          if (Status status = EmitPrefix(false); !status.ok()) return status;
          break;  // c is not consumed here
        }
        ++p;
        --n;
      }
      if (n == 0) break;
    }
    // The bulk of the text goes straight into the output buffer; a little
    // space left at its end is filled through a small one, so that the
    // buffer still goes out whole.
    std::size_t room = 0;
    char* space = out_.Space(&room);
    char small[kSmallRoom + kScratchSlack];
    const bool in_place = room >= kSmallRoom;
    if (!in_place) {
      space = small;
      room = kSmallRoom;
    }
    const std::size_t take = n < room ? n : room;
    const MboxrdRun run = ConvertMboxrdRun(p, take, false, space);
    if (run.produced > 0) ends_in_lf_ = space[run.produced - 1] == '\n';
    if (Status status = in_place ? out_.Commit(run.produced) : out_.Append(small, run.produced); !status.ok()) {
      return status;
    }
    p += run.consumed;
    n -= run.consumed;
    line_start_ = run.line_start;
    if (!run.line_start && n == 1 && *p == '\r') {
      held_cr_ = true;
      ++p;
      --n;
    }
  }
  return {};
}

Status MboxrdLines::Finish() {
  Status status;
  if (line_start_ && (quotes_ > 0 || matched_ > 0)) status = EmitPrefix(false);
  if (status.ok() && held_cr_) status = Emit("\r", 1);
  if (status.ok() && !ends_in_lf_) status = Emit("\n", 1);
  if (status.ok()) status = Emit("\n", 1);
  line_start_ = true;
  quotes_ = 0;
  matched_ = 0;
  held_cr_ = false;
  ends_in_lf_ = true;
  return status;
}

void WriteMboxrdSeparator(std::string_view headers, std::string* out) {
  out->assign("From ");
  AppendEnvelopeSender(headers, out);
  char date[kAsctimeRoom + 2];
  date[0] = ' ';
  std::size_t n = 1 + FormatAsctime(MessageDate(headers).value_or(0), date + 1);
  date[n++] = '\n';
  out->append(date, n);
}

std::string MboxrdSeparator(std::string_view headers) {
  std::string separator;
  WriteMboxrdSeparator(headers, &separator);
  return separator;
}

Status MboxrdWriter::BeginMessage(std::uint64_t /*mailbox_offset*/) {
  headers_.Reset();
  started_ = false;
  return {};
}

Status MboxrdWriter::StartOutput() {
  started_ = true;
  WriteMboxrdSeparator(headers_.text(), &separator_);
  if (Status status = out_.Append(separator_.data(), separator_.size()); !status.ok()) return status;
  return lines_.Write(headers_.text().data(), headers_.text().size());
}

Status MboxrdWriter::Append(const char* data, std::size_t n) {
  if (!started_) {
    const std::size_t taken = headers_.Feed(data, n);
    if (!headers_.complete()) return {};
    if (Status status = StartOutput(); !status.ok()) return status;
    data += taken;
    n -= taken;
  }
  return lines_.Write(data, n);
}

Status MboxrdWriter::EndMessage(bool /*terminated*/) {
  if (!started_) {
    if (Status status = StartOutput(); !status.ok()) return status;
  }
  return lines_.Finish();
}

}  // namespace velmora
