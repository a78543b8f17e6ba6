#include "stretch_output.h"

#include <algorithm>
#include <cstring>

#include "buffer_pool.h"
#include "message_writer.h"
#include "output_buffer.h"
#include "stream.h"

namespace velmora {
namespace {

constexpr std::size_t kPiece = 64 * 1024;
constexpr std::size_t kFirstLineMax = 200;
// How far into a stretch leading NULs are skipped for its first line.
constexpr std::uint64_t kFirstLineSearch = 64 * 1024;

const char* KindName(StretchKind kind) { return kind == StretchKind::kLeftOver ? "left-over" : "unclaimed"; }

}  // namespace

std::string SalvageHeader(const Stretch& stretch) {
  std::string line = "Salvaged: offset " + std::to_string(stretch.offset) + ", " + std::to_string(stretch.size) +
                     " bytes, " + KindName(stretch.kind);
  if (stretch.holds_start) line += ", a line starts with a message-start prefix";
  return line + "\r\n";
}

void ReserveSalvageBuffer() { const PooledBuffer piece(kPiece); }

Status SalvageWriter::OnStretch(const Stretch& stretch) {
  const std::string header = SalvageHeader(stretch);
  if (Status status = out_.Append(header.data(), header.size()); !status.ok()) return status;
  PooledBuffer piece(kPiece);
  for (std::uint64_t at = stretch.offset, end = stretch.offset + stretch.size; at < end;) {
    std::size_t got = 0;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, end - at));
    if (Status status = mailbox_.ReadAt(at, piece.data(), want, &got); !status.ok()) return status;
    // The mailbox became shorter: what is salvaged ends there.
    if (got == 0) break;
    if (Status status = out_.Append(piece.data(), got); !status.ok()) return status;
    at += got;
  }
  return {};
}

Status StretchLister::OnStretch(const Stretch& stretch) {
  info_.offset = stretch.offset;
  info_.size = stretch.size;
  info_.left_over = stretch.kind == StretchKind::kLeftOver;
  info_.holds_start = stretch.holds_start;
  info_.first_line.clear();
  char piece[4096];
  Status read;
  const std::uint64_t end = stretch.offset + std::min(stretch.size, kFirstLineSearch);
  for (std::uint64_t at = stretch.offset; at < end && info_.first_line.size() < kFirstLineMax;) {
    std::size_t got = 0;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof piece, end - at));
    read = mailbox_.ReadAt(at, piece, want, &got);
    if (!read.ok() || got == 0) break;  // the listing shows what it has
    const char* p = piece;
    const char* const stop = piece + got;
    if (info_.first_line.empty()) {
      while (p < stop && *p == '\0') ++p;
    }
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(stop - p)));
    info_.first_line.append(p, static_cast<std::size_t>((lf != nullptr ? lf : stop) - p));
    if (lf != nullptr) break;
    at += got;
  }
  if (info_.first_line.size() > kFirstLineMax) info_.first_line.resize(kFirstLineMax);
  if (!info_.first_line.empty() && info_.first_line.back() == '\r') info_.first_line.pop_back();
  writer_.NoteStretch(info_);
  return read;
}

}  // namespace velmora
