#include "scanner.h"

#include <algorithm>

#include "buffer_pool.h"
#include "mailbox_format.h"
#include "message_writer.h"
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

class Scan {
 public:
  Scan(Source& source, MessageWriter& writer, InnerStarts inner, std::size_t window_size)
      : window_(source, window_size < 4 * kLookahead ? 4 * kLookahead : window_size), writer_(writer), inner_(inner) {}

  ScanOutcome Run() {
    std::uint64_t block = 0;
    while (!failed()) {
      if (ReadEnded(window_.Need(block, kLongestPrefix))) break;
      if (block >= window_.end()) break;  // past the end of the mailbox
      if (!IsMessageStart(window_.at(block), window_.end() - block)) {
        block += kBlockSize;
        continue;
      }
      if (!CopyMessage(block, &block)) break;
    }
    outcome_.bytes_scanned = window_.bytes_covered();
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

  bool Write(const char* data, std::size_t n) { return n == 0 || !WriteFailed(writer_.Append(data, n)); }

  // Copies [p, stop) to the writer, dropping the dot at each line start,
  // until an end line: into the writer's own buffer where it has one with
  // room, else through the scan's. Returns false when a write failed;
  // *end_line is the end line, or nullptr when the copy reached stop.
  bool CopyUnstuffed(const char* p, const char* stop, bool line_start, const char** end_line) {
    const char* const begin = p;
    const char* const readable_end = window_.at(window_.end());
    *end_line = nullptr;
    while (p < stop) {
      std::size_t room = 0;
      char* space = writer_.Space(&room);
      const bool in_place = space != nullptr && room >= kSmallRoom;
      if (!in_place) {
        space = gathered_.data();
        room = kGatherSize;
      }
      const std::size_t take = std::min(static_cast<std::size_t>(stop - p), room);
      const UnstuffRun run = UnstuffDots(p, take, readable_end, p == begin ? line_start : p[-1] == '\n', space);
      if (in_place ? WriteFailed(writer_.Commit(run.produced)) : !Write(space, run.produced)) {
        return false;
      }
      p += run.consumed;
      if (run.end_line) {
        *end_line = p;
        break;
      }
    }
    return true;
  }

  // Copies the message starting at `start`, undoing the dot-stuffing, up to
  // its end line. While copying, it tests the block boundaries the message
  // covers, and sets *resume to the first one that starts a message, else to
  // the first boundary after the end line. Returns false when the scan is
  // over: the mailbox ended inside the message, or a read or write failed.
  bool CopyMessage(std::uint64_t start, std::uint64_t* resume) {
    ++outcome_.messages;
    if (next_is_inner_) {
      next_is_inner_ = false;
      ++outcome_.inner_exports;
      writer_.NoteInnerStart(inner_at_line_start_);
    }
    if (WriteFailed(writer_.BeginMessage(start))) return false;

    std::uint64_t pos = start;
    bool line_start = true;  // is the byte at pos the first of a line?
    std::uint64_t boundary = start + kBlockSize;
    bool nested = false;
    std::uint64_t skipped = 0;  // counted once the message has ended with its end line

    for (;;) {
      // One byte to process beyond the lookahead, or the end of the source.
      if (ReadEnded(window_.Need(pos, kLookahead + 1))) return false;
      const std::uint64_t limit = window_.at_eof() ? window_.end() : window_.end() - kLookahead;
      if (pos >= limit) {
        WriteFailed(writer_.EndMessage(false));
        return false;
      }

      const char* chunk = window_.at(pos);
      const char* stop = window_.at(limit);
      const char* end_line = nullptr;
      if (!CopyUnstuffed(chunk, stop, line_start, &end_line)) return false;

      const std::uint64_t done = end_line ? pos + static_cast<std::uint64_t>(end_line - chunk) + kEndLineSize : limit;
      for (; !nested && boundary < done; boundary += kBlockSize) {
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
      if (end_line != nullptr) {
        if (!nested) *resume = NextBoundaryAtOrAfter(done);
        outcome_.skipped_starts += skipped;
        return !WriteFailed(writer_.EndMessage(true));
      }
      line_start = stop[-1] == '\n';
      pos = limit;
    }
  }

  ReadWindow window_;
  MessageWriter& writer_;
  const InnerStarts inner_;
  PooledBuffer gathered_{kGatherSize + kScratchSlack};
  ScanOutcome outcome_;
  // The message the scan goes on with starts inside the one before it.
  bool next_is_inner_ = false;
  bool inner_at_line_start_ = false;
};

}  // namespace

void ReserveScanBuffers(std::size_t window_size) {
  // Handed back to the pool when they go, as the scan's own would be.
  const PooledBuffer window(window_size);
  const PooledBuffer gathered(kGatherSize + kScratchSlack);
}

ScanOutcome ScanMailbox(Source& source, MessageWriter& writer, InnerStarts inner, std::size_t window_size) {
  return Scan(source, writer, inner, window_size).Run();
}

}  // namespace velmora
