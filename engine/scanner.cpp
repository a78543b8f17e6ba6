#include "scanner.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "body_skim.h"
#include "buffer_pool.h"
#include "mailbox_format.h"
#include "message_writer.h"
#include "outside_bytes.h"
#include "read_window.h"
#include "text_scan.h"

namespace velmora {
namespace {

// Bytes kept visible past the part of the window being processed, so that a
// prefix or an end line that starts near its edge can be tested whole.
constexpr std::size_t kLookahead = 16;
static_assert(kLookahead >= kLongestPrefix && kLookahead >= kEndLineSize);

// The scan's own buffer for writers without one, and the least room in a
// writer's buffer worth filling in place.
constexpr std::size_t kGatherSize = 64 * 1024;
constexpr std::size_t kSmallRoom = 256;

constexpr std::uint64_t NextBoundaryAtOrAfter(std::uint64_t offset) {
  return (offset + kBlockSize - 1) / kBlockSize * kBlockSize;
}

// Bytes of an armed run (below) kept in the window for a later look.
constexpr std::uint64_t kKeepArmed = 64 * 1024;
constexpr std::uint64_t kNone = ~std::uint64_t{0};

class Scan {
 public:
  Scan(Source& source, MessageWriter& writer, InnerStarts inner, const OutsideScan& outside, std::size_t window_size)
      : window_(source, window_size < 4 * kLookahead ? 4 * kLookahead : window_size),
        writer_(writer),
        inner_(inner),
        outside_(outside),
        summarize_body_(writer.SummarizesBody()),
        max_keep_(std::min<std::uint64_t>(kKeepArmed, window_size / 4)) {}

  ScanOutcome Run() {
    std::uint64_t from = 0;  // the first byte outside every message
    while (!failed()) {
      std::uint64_t start = 0;
      if (!WalkOutside(from, &start)) break;
      // Copies the message at the grid start, and those that start inside it.
      std::uint64_t resume = start;
      std::uint64_t done = start;
      bool go_on = true;
      do {
        go_on = CopyMessage(resume, &resume, &done);
      } while (go_on && (resume < done || next_is_hidden_));
      outcome_.message_bytes += (go_on ? done : window_.end()) - start;
      if (!go_on) break;
      from = done;
      boundary_ = resume;
    }
    outcome_.bytes_read = window_.bytes_covered();
    outcome_.bytes_reread = window_.bytes_reread();
    return std::move(outcome_);
  }

 private:
  bool failed() const { return outcome_.kind != ScanOutcome::Kind::kComplete; }

  // Ends the scan with the writer's status, unless it is OK.
  bool WriteFailed(Status status) {
    if (status.ok()) return false;
    outcome_.kind = ScanOutcome::Kind::kWriteFailed;
    outcome_.status = std::move(status);
    return true;
  }

  // Ends the scan with the source's status, unless it is OK.
  bool ReadEnded(Status status) {
    if (status.ok()) return false;
    outcome_.kind = status.stopped() ? ScanOutcome::Kind::kStopped : ScanOutcome::Kind::kReadFailed;
    outcome_.status = std::move(status);
    return true;
  }

  // A read that failed or a stop inside a message: what was read of it is
  // still written out, as a message without its end line. When that fails
  // too, the output's failure is the one told. Returns false (the scan is
  // over).
  bool EndCutShort() {
    outcome_.last_cut_short = true;
    writer_.NoteCutShort();
    WriteFailed(writer_.EndMessage(false));
    return false;
  }

  // The end of the mailbox inside a message: the message ends there, cut
  // short when the mailbox became shorter while it was read. Returns false
  // when ending it failed.
  bool EndAtEndOfMailbox() {
    if (window_.shrank()) {
      outcome_.last_cut_short = true;
      writer_.NoteCutShort();
    }
    return !WriteFailed(writer_.EndMessage(false));
  }

  bool Write(const char* data, std::size_t n) { return n == 0 || !WriteFailed(writer_.Append(data, n)); }

  // Begins a message at the writer: its text is handed over until its
  // body may be summarized.
  bool Begin(std::uint64_t start) {
    if (summarize_body_) {
      in_body_ = false;
      from_line_ = {};
    }
    return !WriteFailed(writer_.BeginMessage(start));
  }

  // Copies [p, stop) to the writer, dropping the dot at each line start,
  // until an end line: into the writer's own buffer where it has one with
  // room, else through the scan's; with `discard`, only into the scan's,
  // to find the end line. A writer that summarizes bodies gets the text up
  // to an empty line, and the rest as SkipBody calls. Given behind_nul,
  // the copy also stops before a byte past p that follows a NUL and may
  // begin a message start (with summaries: before any byte that follows a
  // NUL, found by the same pass that follows the text), and *behind_nul is
  // that byte (else nullptr). Returns false when a write failed; *end_line
  // is the end line, or nullptr when the copy reached stop.
  bool CopyUnstuffed(const char* p, const char* stop, bool line_start, const char** end_line, bool discard = false,
                     const char** behind_nul = nullptr) {
    // Two forms of the loop, so that an export's pays nothing for the
    // summaries only a listing asks for.
    return summarize_body_ && !discard ? CopyUnstuffedAs<true>(p, stop, line_start, end_line, false, behind_nul)
                                       : CopyUnstuffedAs<false>(p, stop, line_start, end_line, discard, behind_nul);
  }

  static UnstuffRun CopyAsStored(const char* p, std::size_t n, char* space) {
    std::memcpy(space, p, n);
    return {n, n, false, false};
  }

  template <bool summarize>
  bool CopyUnstuffedAs(const char* p, const char* stop, bool line_start, const char** end_line, bool discard,
                       const char** behind_nul) {
    const char* const begin = p;
    const char* const readable_end = window_.at(window_.end());
    *end_line = nullptr;
    if (behind_nul != nullptr) *behind_nul = nullptr;
    while (p < stop) {
      const bool at_line_start = p == begin ? line_start : p[-1] == '\n';
      if constexpr (summarize) {
        if (in_body_) {
          const SkimRun run = SkimBody(p, static_cast<std::size_t>(stop - p), readable_end, at_line_start, &from_line_,
                                       behind_nul != nullptr);
          if (run.consumed > 0 && WriteFailed(writer_.SkipBody(run.consumed - run.dots, from_line_.found))) {
            return false;
          }
          if (run.end_line) *end_line = p + run.consumed;
          if (run.after_nul) *behind_nul = p + run.consumed;
          return true;
        }
      }
      // The loop below never stops at the first byte it is given.
      if (!summarize && behind_nul != nullptr && p != begin && p[-1] == '\0' && MayBeginMessageStart(*p)) {
        *behind_nul = p;
        break;
      }
      std::size_t room = 0;
      char* space = discard ? nullptr : writer_.Space(&room);
      const bool in_place = space != nullptr && room >= kSmallRoom;
      if (!in_place) {
        space = gathered_.data();
        room = kGatherSize;
      }
      std::size_t take = std::min(static_cast<std::size_t>(stop - p), room);
      bool body_next = false;
      bool as_stored = false;
      bool to_nul = false;  // the copy ends after a NUL
      if constexpr (summarize) {
        // Up to the empty line; a message without one is copied whole.
        HeadRun head = FindBodyStart(p, take, at_line_start);
        if (behind_nul != nullptr) {
          // Up to the first NUL at most (seldom any in a header section).
          if (const void* nul = std::memchr(p, '\0', head.length)) {
            const std::size_t upto = static_cast<std::size_t>(static_cast<const char*>(nul) - p) + 1;
            if (upto < head.length) head = FindBodyStart(p, upto, at_line_start);
            take = upto;
            // An empty line before it: the body's skim comes to the NUL.
            to_nul = !head.body_follows;
          }
        }
        if (head.body_follows) take = head.length;
        body_next = head.body_follows;
        // No line of it begins with a dot: nothing to undo, and no end line.
        as_stored = head.body_follows && !head.dotted;
      }
      const UnstuffRun run =
          as_stored ? CopyAsStored(p, take, space)
                    : UnstuffDots(p, take, readable_end, at_line_start, space, !summarize && behind_nul != nullptr);
      if (in_place ? WriteFailed(writer_.Commit(run.produced)) : !discard && !Write(space, run.produced)) {
        return false;
      }
      p += run.consumed;
      if (run.end_line) {
        *end_line = p;
        break;
      }
      if (run.behind_nul || (to_nul && run.consumed == take)) {
        *behind_nul = p;
        break;
      }
      if constexpr (summarize) in_body_ = body_next;
    }
    return true;
  }

  // Copies the message starting at `start`, undoing the dot-stuffing, up to
  // its end line. While copying, it tests the block boundaries the message
  // covers, and sets *resume to the first one that starts a message, else to
  // the first boundary after the end line; *done is where the end line ends.
  // Returns false when the scan is over: the mailbox ended inside the
  // message, or a read or write failed.
  bool CopyMessage(std::uint64_t start, std::uint64_t* resume, std::uint64_t* done_at) {
    ++outcome_.messages;
    if (next_is_inner_) {
      next_is_inner_ = false;
      ++outcome_.inner_exports;
      writer_.NoteInnerStart(inner_at_line_start_);
    }
    if (next_is_hidden_) {
      next_is_hidden_ = false;
      ++outcome_.off_grid;
      ++outcome_.behind_cuts;
      writer_.NoteOffGrid(true);
    }
    outcome_.last_without_end_line = false;
    if (!Begin(start)) return false;

    std::uint64_t pos = start;
    bool line_start = true;  // is the byte at pos the first of a line?
    bool after_nul = false;  // is the byte before pos a NUL?
    std::uint64_t boundary = NextBoundaryAtOrAfter(start + 1);
    bool nested = false;
    std::uint64_t skipped = 0;  // counted once the message has ended with its end line

    for (;;) {
      // One byte to process beyond the lookahead, or the end of the source.
      if (ReadEnded(window_.Need(pos, kLookahead + 1))) return EndCutShort();
      const std::uint64_t limit = window_.at_eof() ? window_.end() : window_.end() - kLookahead;
      if (pos >= limit) {
        outcome_.last_without_end_line = true;
        EndAtEndOfMailbox();
        return false;
      }

      const char* chunk = window_.at(pos);
      const bool look =
          outside_.hidden == HiddenStarts::kCut || (outside_.hidden == HiddenStarts::kAlsoExport && !nested);
      // A start hidden behind a cut comes right after a NUL: a round copies
      // up to the first byte after a NUL that may begin a start (a
      // listing's, that follows any NUL), and the next looks at what begins
      // there.
      std::uint64_t hidden = kNone;
      const std::uint64_t round_end = limit;
      if (look && after_nul && StartsHidden(start, pos, limit)) hidden = pos;
      const bool cut = hidden != kNone && outside_.hidden == HiddenStarts::kCut;
      const char* end_line = nullptr;
      const char* behind_nul = nullptr;
      const bool stop_behind_nul = look && hidden == kNone;
      if (!CopyUnstuffed(chunk, window_.at(cut ? hidden : round_end), line_start, &end_line, false,
                         stop_behind_nul ? &behind_nul : nullptr)) {
        return false;
      }
      // Where the copy stopped, when not at its end line.
      const std::uint64_t copy_end = behind_nul != nullptr ? pos + static_cast<std::uint64_t>(behind_nul - chunk)
                                     : cut                 ? hidden
                                                           : round_end;
      const char* stop = window_.at(copy_end);

      const std::uint64_t done =
          end_line ? pos + static_cast<std::uint64_t>(end_line - chunk) + kEndLineSize : copy_end;
      // A message behind a cut comes after the starts at the boundaries before it.
      const bool inside = hidden != kNone && (end_line == nullptr || hidden < done);
      const std::uint64_t tested_to = inside ? hidden : done;
      for (; !nested && boundary < tested_to; boundary += kBlockSize) {
        if (!IsMessageStart(window_.at(boundary), window_.end() - boundary)) continue;
        // Every boundary before pos was tested with the chunk before.
        const bool at_line_start = boundary == pos ? line_start : *window_.at(boundary - 1) == '\n';
        if (at_line_start && inner_ == InnerStarts::kSkipLineStarts) {
          ++skipped;
          continue;
        }
        nested = true;
        *resume = boundary;
        next_is_inner_ = true;
        inner_at_line_start_ = at_line_start;
      }
      if (inside && !nested) {
        nested = true;
        *resume = hidden;
        next_is_hidden_ = true;
      }
      if (end_line == nullptr && cut) {
        // Cut where the message behind the cut begins; that one comes next
        // (or a start before it, which is cut there too).
        *done_at = done;
        outcome_.skipped_starts += skipped;
        return !WriteFailed(writer_.EndMessage(false));
      }
      if (end_line != nullptr) {
        if (!nested) *resume = NextBoundaryAtOrAfter(done);
        *done_at = done;
        outcome_.skipped_starts += skipped;
        return !WriteFailed(writer_.EndMessage(true));
      }
      line_start = stop[-1] == '\n';
      after_nul = stop[-1] == '\0';
      pos = copy_end;
    }
  }

  // Whether a message start that lies off the grid, inside the message at
  // `start`, begins at `at` (which comes right after a NUL).
  bool StartsHidden(std::uint64_t start, std::uint64_t at, std::uint64_t limit) const {
    return at > start && at < limit && at % kBlockSize != 0 &&
           BeginsWithMessageStartPrefix(window_.at(at), window_.end() - at);
  }

  // The block scan between messages: tests the boundaries from boundary_ up
  // to limit, in order, and stops at the first that starts a message
  // (grid_). Returns where the bytes before the next grid start, or limit,
  // end, whichever comes first: a grid start found before the window went
  // back (to a message off the grid found late) may lie past its end.
  std::uint64_t GridStop(std::uint64_t limit) {
    if (grid_ != kNone) return std::min(grid_, limit);
    for (; boundary_ < limit; boundary_ += kBlockSize) {
      if (IsMessageStart(window_.at(boundary_), window_.end() - boundary_)) return grid_ = boundary_;
    }
    return limit;
  }

  // The first message-start prefix at or after p and before `end`, or kNone.
  std::uint64_t FindPrefix(std::uint64_t p, std::uint64_t end) const {
    const char* const stop = window_.at(end);
    for (const char* at = FindPrefixLead(window_.at(p), stop); at < stop; at = FindPrefixLead(at + 1, stop)) {
      const std::uint64_t offset = window_.begin() + static_cast<std::uint64_t>(at - window_.at(window_.begin()));
      if (BeginsWithMessageStartPrefix(at, window_.end() - offset)) return offset;
    }
    return kNone;
  }

  // The stretch outside every message that is open, and what its bytes
  // held so far, for each kind (the part before left_over_end_ is
  // left-over).
  struct Held {
    bool line_end = false;
    bool start = false;
  };

  StretchKind KindAt(std::uint64_t offset) const {
    return offset < left_over_end_ ? StretchKind::kLeftOver : StretchKind::kUnclaimed;
  }
  Held& HeldAt(std::uint64_t offset) { return held_[static_cast<int>(KindAt(offset))]; }

  bool ClosePiece(std::uint64_t begin, std::uint64_t end, StretchKind kind) {
    if (begin >= end) return true;
    const std::uint64_t size = end - begin;
    (kind == StretchKind::kLeftOver ? outcome_.left_over_bytes : outcome_.unclaimed_bytes) += size;
    const Held& held = held_[static_cast<int>(kind)];
    if (!held.line_end) return true;  // filler
    ++outcome_.data_stretches;
    outcome_.data_bytes += size;
    if (outside_.stretches == nullptr) return true;
    Status status = outside_.stretches->OnStretch({begin, size, kind, held.start});
    // Reading the stretch again failed or was stopped: the mailbox's side.
    const ExportError failed = status.failure().kind;
    if (failed == ExportError::kMailboxRead || failed == ExportError::kStopped) return !ReadEnded(std::move(status));
    return !WriteFailed(std::move(status));
  }

  // Ends the open stretch at `end` (as its left-over and unclaimed parts).
  bool CloseStretch(std::uint64_t end) {
    const bool ok = ClosePiece(stretch_begin_, std::min(end, left_over_end_), StretchKind::kLeftOver) &&
                    ClosePiece(std::max(stretch_begin_, left_over_end_), end, StretchKind::kUnclaimed);
    held_[0] = held_[1] = {};
    stretch_begin_ = end;
    return ok;
  }

  // At a line start p: an end line there arms the search, and its own LF
  // is no line end that disarms it.
  void AtLineStart(std::uint64_t p) {
    const std::uint64_t n = window_.end() - p;
    if (n >= kEndLineSize && std::equal(kEndLine, kEndLine + kEndLineSize, window_.at(p))) {
      if (armed_from_ == kNone) armed_from_ = p;
      end_line_lf_ = p + kEndLineSize - 1;
    }
  }

  // Walks the bytes outside every message from `from` (the end of the
  // messages before it, or 0) to the next message at the grid, testing
  // the boundaries from boundary_ on as the block scan does. On the way it
  // accounts for the stretches and looks for messages off the grid: one
  // starts at a prefix after an end line or a NUL with no LF between, when
  // an LF follows it before the next grid start (so its first line is
  // whole). Bytes after an end line or a NUL are "armed" until the next LF;
  // they are searched for a prefix only when that LF comes. Returns false
  // when the scan is over (the end of the mailbox, or a failure), else
  // *start is the grid start. Inlined in Run, its one caller, however the
  // compiler weighs the copy's size: between two tiny messages this walk is
  // most of the work, and a call costs a tenth more there.
  [[gnu::always_inline]] bool WalkOutside(std::uint64_t from, std::uint64_t* start) {
    // Most often the rest of the block after an end line holds no line end
    // and the next block starts a message: filler, and nothing to look for.
    const std::uint64_t next = NextBoundaryAtOrAfter(from);
    if (from != 0 && boundary_ == next && from >= window_.begin() && next + kLookahead <= window_.end() &&
        IsMessageStart(window_.at(next), window_.end() - next) &&
        std::memchr(window_.at(from), '\n', static_cast<std::size_t>(next - from)) == nullptr) {
      outcome_.left_over_bytes += next - from;
      *start = next;
      return true;
    }
    grid_ = kNone;
    stretch_begin_ = from;
    left_over_end_ = from == 0 ? 0 : NextBoundaryAtOrAfter(from);
    armed_from_ = from == 0 ? kNone : from;  // after an end line
    candidate_ = kNone;
    end_line_lf_ = kNone;
    std::uint64_t pos = from;
    bool at_line_start = true;
    for (;;) {
      // An armed run is kept in the window, to be searched when its LF comes;
      // a long one is searched now instead.
      if (armed_from_ != kNone && candidate_ == kNone && pos - armed_from_ > max_keep_) {
        candidate_ = FindPrefix(armed_from_, pos);
        armed_from_ = pos;
      }
      const std::uint64_t keep = candidate_ != kNone && pos - candidate_ <= max_keep_ ? candidate_
                                 : armed_from_ != kNone && candidate_ == kNone        ? armed_from_
                                                                                      : pos;
      if (ReadEnded(window_.Need(keep, pos - keep + kLookahead + 1))) return false;
      const std::uint64_t limit = window_.at_eof() ? window_.end() : window_.end() - kLookahead;
      if (at_line_start) {
        at_line_start = false;
        AtLineStart(pos);
      }
      if (pos >= limit && window_.at_eof()) {
        CloseStretch(window_.end());
        return false;
      }
      const std::uint64_t stop = GridStop(limit);
      while (pos < stop) {
        const char* p = window_.at(pos);
        const char* found = armed_from_ != kNone
                                ? static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(stop - pos)))
                                : FindLineEndOrNul(p, window_.at(stop));
        if (found == nullptr || found == window_.at(stop)) {
          pos = stop;
          break;
        }
        const std::uint64_t q = pos + static_cast<std::uint64_t>(found - p);
        pos = q + 1;
        if (*found == '\0') {
          armed_from_ = q;
          continue;
        }
        // An end line's own LF is no line of data.
        if (q != end_line_lf_) {
          if (armed_from_ != kNone) {
            const std::uint64_t off_grid = candidate_ != kNone ? candidate_ : FindPrefix(armed_from_, q);
            if (off_grid != kNone) {
              if (!CloseStretch(off_grid)) return false;
              std::uint64_t done = 0;
              if (!CopyOffGrid(off_grid, &done)) return false;
              if (grid_ < done) {  // it ran through a grid start, which comes next
                stretch_begin_ = grid_;
                *start = grid_;
                return true;
              }
              stretch_begin_ = pos = done;
              // After its end line, armed.
              armed_from_ = done;
              candidate_ = kNone;
              end_line_lf_ = kNone;
              at_line_start = true;
              break;  // the window may have moved
            }
            armed_from_ = kNone;
            candidate_ = kNone;
          }
          HeldAt(q).line_end = true;
          // (One at a boundary is a grid start.)
          if (pos % kBlockSize != 0 && IsMessageStart(window_.at(pos), window_.end() - pos)) HeldAt(pos).start = true;
        }
        AtLineStart(pos);
      }
      if (grid_ != kNone && pos >= grid_) {
        if (!CloseStretch(grid_)) return false;
        *start = grid_;
        return true;
      }
    }
  }

  // Copies (or, unless off-grid messages are exported, only follows) the
  // message found off the grid at `start` up to its end line or the end of
  // the mailbox, as any message runs. A grid start it runs through is
  // found on the way (grid_), to be exported after it as the block scan
  // exports it. *done is where it ended. Returns false when the scan is
  // over.
  bool CopyOffGrid(std::uint64_t start, std::uint64_t* done) {
    ++outcome_.off_grid;
    const bool discard = !outside_.export_off_grid;
    if (!discard) {
      ++outcome_.messages;
      writer_.NoteOffGrid(false);
      outcome_.last_without_end_line = false;
      if (!Begin(start)) return false;
    }
    std::uint64_t pos = start;
    bool line_start = true;
    for (;;) {
      if (ReadEnded(window_.Need(pos, kLookahead + 1))) return discard ? false : EndCutShort();
      const std::uint64_t limit = window_.at_eof() ? window_.end() : window_.end() - kLookahead;
      if (pos >= limit) {  // the end of the mailbox
        *done = pos;
        outcome_.last_without_end_line = !discard;
        outcome_.off_grid_bytes += std::min(pos, grid_) - start;
        if (!discard && !EndAtEndOfMailbox()) return false;
        return grid_ != kNone;
      }
      const char* chunk = window_.at(pos);
      const char* end_line = nullptr;
      if (!CopyUnstuffed(chunk, window_.at(limit), line_start, &end_line, discard)) return false;
      // The boundaries it covers, as far as it came.
      GridStop(end_line != nullptr ? pos + static_cast<std::uint64_t>(end_line - chunk) + kEndLineSize : limit);
      if (end_line != nullptr) {
        *done = pos + static_cast<std::uint64_t>(end_line - chunk) + kEndLineSize;
        outcome_.off_grid_bytes += std::min(*done, grid_) - start;
        return discard || !WriteFailed(writer_.EndMessage(true));
      }
      line_start = *window_.at(limit - 1) == '\n';
      pos = limit;
    }
  }

  ReadWindow window_;
  MessageWriter& writer_;
  const InnerStarts inner_;
  const OutsideScan outside_;
  const bool summarize_body_;
  const std::uint64_t max_keep_;  // at most a quarter of the window, so that the rest can move on
  PooledBuffer gathered_{kGatherSize + kScratchSlack};
  ScanOutcome outcome_;
  // The message the scan goes on with starts inside the one before it.
  bool next_is_inner_ = false;
  bool inner_at_line_start_ = false;
  // The message's body, once it is summarized, and its search for a From
  // line.
  bool in_body_ = false;
  FromLineSearch from_line_;
  // It is a message behind a cut in the one before.
  bool next_is_hidden_ = false;

  // The block scan outside messages: the next boundary to test, and the
  // grid start found (kNone while none is).
  std::uint64_t boundary_ = 0;
  std::uint64_t grid_ = kNone;
  // The walk outside messages.
  std::uint64_t stretch_begin_ = 0;
  std::uint64_t left_over_end_ = 0;
  Held held_[2];
  std::uint64_t armed_from_ = kNone;   // where the armed run began
  std::uint64_t candidate_ = kNone;    // the first prefix of a long armed run, searched early
  std::uint64_t end_line_lf_ = kNone;  // the LF of an end line outside messages, which does not disarm
};

}  // namespace

void ReserveScanBuffers(std::size_t window_size) {
  // Handed back to the pool when they go, as the scan's own would be.
  const PooledBuffer window(window_size);
  const PooledBuffer gathered(kGatherSize + kScratchSlack);
}

ScanOutcome ScanMailbox(Source& source, MessageWriter& writer, InnerStarts inner, std::size_t window_size) {
  return Scan(source, writer, inner, OutsideScan{}, window_size).Run();
}

ScanOutcome ScanMailbox(Source& source, MessageWriter& writer, InnerStarts inner, const OutsideScan& outside,
                        std::size_t window_size) {
  return Scan(source, writer, inner, outside, window_size).Run();
}

}  // namespace velmora
