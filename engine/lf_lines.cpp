#include "lf_lines.h"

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

// The start of the line held back so far, with one more ">" when it turned
// out to match ">*From ".
Status LfLines::EmitPrefix(bool quote) {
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

Status LfLines::Write(const char* p, std::size_t n) {
  while (n > 0) {
    if (held_cr_) {
      held_cr_ = false;
      if (*p != '\n') {
        if (Status status = Emit("\r", 1); !status.ok()) return status;
      }
    }
    if (line_start_ && quoting_ == Quoting::kMboxrd && quotes_ == 0 && matched_ == 0) {
      // A line start whose bytes tell at once is decided where it lies.
      if (const FromQuote quote = QuoteOfLine(p, n); quote != FromQuote::kNotYetKnown) {
        line_start_ = false;
        if (quote == FromQuote::kYes) {
          if (Status status = Emit(kQuotes, 1); !status.ok()) return status;
        }
      }
    }
    if (line_start_ && quoting_ == Quoting::kMboxrd) {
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
          if (quotes_ == 0 && matched_ == 0) {
            line_start_ = false;  // nothing held back: the usual line
          } else if (Status status = EmitPrefix(false); !status.ok()) {
            return status;
          }
          break;  // c is not consumed here
        }
        ++p;
        --n;
      }
      if (n == 0) break;
    }
    // The bulk of the text goes straight into the output buffer; a little
    // space left at its end is filled through a small one, so that the
    // buffer still goes out whole. A quoted line grows by one byte in at
    // least five: what is taken leaves room for that.
    std::size_t room = 0;
    char* space = out_.Space(&room);
    char small[kSmallRoom + kScratchSlack];
    const bool in_place = room >= kSmallRoom;
    if (!in_place) {
      space = small;
      room = kSmallRoom;
    }
    const std::size_t most = room / 6 * 5;
    const std::size_t take = n < most ? n : most;
    const MboxrdRun run = ConvertMboxrdRun(p, take, false, quoting_ == Quoting::kMboxrd, space);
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

Status LfLines::EndHeld() {
  Status status;
  if (line_start_ && (quotes_ > 0 || matched_ > 0)) status = EmitPrefix(false);
  if (status.ok() && held_cr_) status = Emit("\r", 1);
  held_cr_ = false;
  return status;
}

}  // namespace velmora
