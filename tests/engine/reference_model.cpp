#include "reference_model.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

#include "mboxrd_writer.h"

namespace velmora::testing {
namespace {

constexpr std::uint64_t kBlock = 512;
constexpr std::size_t kPieceMax = 1023;

// Reads one piece at *pos: up to and including the first LF, at most 1023
// bytes, or up to the end. Every byte counts, NUL included.
std::optional<std::string_view> ReadPiece(std::string_view file, std::uint64_t* pos) {
  if (*pos >= file.size()) return std::nullopt;
  const std::size_t room = std::min<std::size_t>(kPieceMax, file.size() - *pos);
  std::size_t length = 0;
  while (length < room && file[*pos + length++] != '\n') {
  }
  const std::string_view piece = file.substr(*pos, length);
  *pos += length;
  return piece;
}

bool BeginsWithIgnoringCase(std::string_view piece, std::string_view prefix) {
  if (piece.size() < prefix.size()) return false;
  for (std::size_t k = 0; k < prefix.size(); ++k) {
    if (std::toupper(static_cast<unsigned char>(piece[k])) != std::toupper(static_cast<unsigned char>(prefix[k]))) {
      return false;
    }
  }
  return true;
}

bool StartsMessage(std::string_view piece) {
  return BeginsWithIgnoringCase(piece, "Received:") || BeginsWithIgnoringCase(piece, "Return-Path:") ||
         BeginsWithIgnoringCase(piece, "Date:");
}

// Copies a message from *pos as the classic format does, piece by piece,
// dropping one leading dot of each line, up to its end line (after which
// *pos is left) or the end of `file`. Returns whether the end line came.
bool CopyPieces(std::string_view file, std::uint64_t* pos, std::string* text) {
  bool continues_line = false;
  for (;;) {
    const std::optional<std::string_view> piece = ReadPiece(file, pos);
    if (!piece) return false;
    std::string_view kept = *piece;
    if (!continues_line) {
      if (kept == ".\r\n") return true;
      if (kept.front() == '.') kept.remove_prefix(1);
    }
    continues_line = piece->size() == kPieceMax && piece->back() != '\n';
    *text += kept;
  }
}

struct Found {
  std::uint64_t offset;
  std::string text;
};

// The grid messages exported, and where each ends (after its end line, or
// at the end of the mailbox).
struct GridScan {
  std::vector<Found> messages;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> claimed;
};

// The first message start in (from, to) right after a NUL and off the
// grid: a message behind a cut.
std::optional<std::uint64_t> HiddenStart(std::string_view mailbox, std::uint64_t from, std::uint64_t to) {
  for (std::uint64_t x = from + 1; x < to; ++x) {
    if (x % kBlock != 0 && mailbox[x - 1] == '\0' && StartsMessage(mailbox.substr(x))) return x;
  }
  return std::nullopt;
}

GridScan ScanGrid(std::string_view mailbox, bool skip_line_starts, ModelHidden hidden, ModelResult* result) {
  GridScan scan;
  std::uint64_t last_end = 0;  // where the message exported last ended, after its end line
  // A message behind a cut, exported once the grid starts before it are.
  std::optional<std::uint64_t> behind;
  for (std::uint64_t block = 0;;) {
    std::uint64_t pos = block * kBlock;
    if (behind && (*behind < pos || pos >= mailbox.size())) {
      pos = *behind;
      behind.reset();
      ++result->off_grid;
      ++result->behind_cuts;
    } else {
      ++block;
      std::uint64_t read = pos;
      const std::optional<std::string_view> first = ReadPiece(mailbox, &read);
      if (!first) return scan;
      if (!StartsMessage(*first)) continue;
      const bool inside_last = pos < last_end;
      if (inside_last && skip_line_starts && mailbox[pos - 1] == '\n') {
        ++result->skipped_starts;
        continue;
      }
      if (inside_last) ++result->inner_exports;
    }
    ++result->messages;
    const std::uint64_t start = pos;
    std::string text;
    bool ended = CopyPieces(mailbox, &pos, &text);
    std::uint64_t end = ended ? pos : mailbox.size();
    const std::uint64_t text_end = ended ? end - 3 : end;
    const std::optional<std::uint64_t> cut =
        hidden == ModelHidden::kNotLooked ? std::nullopt : HiddenStart(mailbox, start, text_end);
    if (cut && hidden == ModelHidden::kCut) {
      // The message ends where the one behind the cut begins.
      text.clear();
      pos = start;
      CopyPieces(mailbox.substr(0, *cut), &pos, &text);
      end = *cut;
      ended = true;
    }
    if (cut && ended) behind = *cut;
    scan.messages.push_back({start, text});
    scan.claimed.emplace_back(start, end);
    if (!ended) return scan;  // the mailbox ended inside the message
    last_end = end;
  }
}

// The walk over the bytes [from, to) outside every message, one by one.
// Bytes after an end line or a NUL are armed until the next LF that is not
// an end line's; that LF makes the first prefix of the armed bytes the
// start of a message off the grid.
class OutsideWalk {
 public:
  OutsideWalk(std::string_view mailbox, ModelResult* result, std::vector<Found>* off_grid)
      : mailbox_(mailbox), result_(*result), off_grid_(*off_grid) {}

  void Walk(std::uint64_t from, std::uint64_t to) {
    left_over_end_ = from == 0 ? 0 : (from + kBlock - 1) / kBlock * kBlock;
    begin_ = from;
    bool armed = from > 0;  // after the end line of the message before
    std::uint64_t armed_from = from;
    std::uint64_t end_line_lf = ~std::uint64_t{0};
    const auto at_line_start = [&](std::uint64_t p) {
      if (mailbox_.substr(p, 3) == ".\r\n") {
        if (!armed) armed_from = p;
        armed = true;
        end_line_lf = p + 2;
      }
    };
    at_line_start(from);
    for (std::uint64_t i = from; i < to; ++i) {
      const char c = mailbox_[i];
      if (c == '\0' && !armed) {
        armed = true;
        armed_from = i;
      }
      if (c != '\n') continue;
      if (i != end_line_lf) {
        if (armed) {
          std::uint64_t p = armed_from;
          while (p < i && !StartsMessage(mailbox_.substr(p))) ++p;
          if (p < i) {
            Close(p);
            off_grid_.push_back({p, ""});
            // It runs as any message does; a grid start it runs through
            // is exported after it, and ends this walk.
            std::uint64_t pos = p;
            const bool ended = CopyPieces(mailbox_, &pos, &off_grid_.back().text);
            const std::uint64_t end = ended ? pos : mailbox_.size();
            ++result_.off_grid;
            result_.off_grid_offsets.push_back(p);
            result_.off_grid_bytes += std::min(end, to) - p;
            begin_ = end;
            if (end >= to) return;
            armed = true;
            armed_from = end;
            end_line_lf = ~std::uint64_t{0};
            at_line_start(end);
            i = end - 1;
            continue;
          }
          armed = false;
        }
        Held(i).line_end = true;
        if (i + 1 < to && StartsMessage(mailbox_.substr(i + 1))) Held(i + 1).start = true;
      }
      at_line_start(i + 1);
    }
    Close(to);
  }

 private:
  struct HeldFlags {
    bool line_end = false;
    bool start = false;
  };
  HeldFlags& Held(std::uint64_t offset) { return held_[offset < left_over_end_ ? 0 : 1]; }

  void Piece(std::uint64_t begin, std::uint64_t end, bool left_over) {
    if (begin >= end) return;
    (left_over ? result_.left_over_bytes : result_.unclaimed_bytes) += end - begin;
    const HeldFlags& held = held_[left_over ? 0 : 1];
    if (held.line_end) result_.stretches.push_back({begin, end - begin, left_over, held.start});
  }

  void Close(std::uint64_t end) {
    Piece(begin_, std::min(end, left_over_end_), true);
    Piece(std::max(begin_, left_over_end_), end, false);
    held_[0] = held_[1] = {};
    begin_ = end;
  }

  std::string_view mailbox_;
  ModelResult& result_;
  std::vector<Found>& off_grid_;
  std::uint64_t left_over_end_ = 0;
  std::uint64_t begin_ = 0;
  HeldFlags held_[2];
};

}  // namespace

ModelResult ReferenceExport(std::string_view mailbox, bool skip_line_starts, bool deep, ModelHidden hidden) {
  ModelResult result;
  const GridScan grid = ScanGrid(mailbox, skip_line_starts, hidden, &result);

  // The bytes outside the union of the messages' spans.
  std::vector<Found> off_grid;
  OutsideWalk walk(mailbox, &result, &off_grid);
  std::uint64_t from = 0;
  for (const auto& [start, end] : grid.claimed) {
    if (start >= from) {
      walk.Walk(from, start);
      result.message_bytes += end - start;
    } else if (end > from) {
      result.message_bytes += end - from;
    }
    from = std::max(from, end);
  }
  if (from < mailbox.size()) walk.Walk(from, mailbox.size());

  // Mailbox order: the off-grid messages lie between the grid ones.
  std::vector<Found> exported = grid.messages;
  if (deep) {
    exported.insert(exported.end(), off_grid.begin(), off_grid.end());
    std::stable_sort(exported.begin(), exported.end(),
                     [](const Found& a, const Found& b) { return a.offset < b.offset; });
    result.messages += off_grid.size();
  }
  for (const Found& message : exported) {
    result.output += "From export\r\n" + message.text;
    result.texts.push_back(message.text);
  }
  return result;
}

namespace {

// text line by line, each CR LF as LF; with quote_from, a line matching
// >*"From " gets one more ">".
std::string LinesEndingInLf(std::string_view text, bool quote_from) {
  std::string converted;
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t lf = text.find('\n', begin);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    std::string line(text.substr(begin, end - begin));
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) line.erase(line.size() - 2, 1);
    const std::size_t quotes = line.find_first_not_of('>');
    if (quote_from && quotes != std::string::npos && line.compare(quotes, 5, "From ") == 0) converted += '>';
    converted += line;
    begin = end;
  }
  return converted;
}

}  // namespace

std::string ReferenceMboxrdText(std::string_view text) {
  std::string converted = LinesEndingInLf(text, true);
  if (!converted.empty() && converted.back() != '\n') converted += '\n';
  return converted;
}

std::string ReferenceLfText(std::string_view text) { return LinesEndingInLf(text, false); }

std::string ReferenceHeaderGap(std::string_view text) {
  bool crlf = true;  // how the line before ended
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t lf = text.find('\n', begin);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    std::string_view line = text.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (line.empty() || line == "\r") break;  // the empty line
    const bool continuation = line[0] == ' ' || line[0] == '\t';
    std::size_t name = 0;
    while (name < line.size() && line[name] >= 33 && line[name] <= 126 && line[name] != ':') ++name;
    std::size_t colon = name;
    while (colon < line.size() && (line[colon] == ' ' || line[colon] == '\t')) ++colon;
    const bool field = name > 0 && colon < line.size() && line[colon] == ':' && colon < 998;
    if (!continuation && !field) {
      return std::string(text.substr(0, begin)) + (crlf ? "\r\n" : "\n") + std::string(text.substr(begin));
    }
    crlf = line.size() > 0 && line.back() == '\r' && lf != std::string_view::npos;
    begin = end;
  }
  return std::string(text);
}

std::vector<std::string> ReferenceModernTexts(std::string_view mailbox, bool deep) {
  std::vector<std::string> texts = ReferenceExport(mailbox, true, deep, ModelHidden::kCut).texts;
  for (std::string& text : texts) text = ReferenceHeaderGap(text);
  return texts;
}

std::string ReferenceMboxrd(std::string_view mailbox, bool deep) {
  std::string mbox;
  for (const std::string& text : ReferenceModernTexts(mailbox, deep)) {
    // The header section: up to and including the first empty line.
    std::size_t headers_end = text.size();
    for (std::size_t begin = 0; begin < text.size();) {
      const std::size_t lf = text.find('\n', begin);
      if (lf == std::string::npos) break;
      if (lf == begin || (lf == begin + 1 && text[begin] == '\r')) {
        headers_end = lf + 1;
        break;
      }
      begin = lf + 1;
    }
    mbox += MboxrdSeparator(std::string_view(text).substr(0, headers_end));
    mbox += ReferenceMboxrdText(text);
    mbox += '\n';
  }
  return mbox;
}

bool ReferenceClassicMisread(std::string_view text, bool followed) {
  bool empty_line = false;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t lf = text.find('\n', begin);
    const std::string_view line =
        text.substr(begin, lf == std::string_view::npos ? std::string_view::npos : lf - begin);
    std::size_t quotes = 0;
    while (quotes < line.size() && line[quotes] == '>') ++quotes;
    if (line.substr(quotes, 5) == "From ") return true;
    if (lf == std::string_view::npos) break;
    if (line.empty() || line == "\r") empty_line = true;
    begin = lf + 1;
  }
  return followed && !empty_line;
}

bool ReferenceClassicNoEmptyLine(std::string_view text) {
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t lf = text.find('\n', begin);
    if (lf == std::string_view::npos) return true;
    if (lf == begin || (lf == begin + 1 && text[begin] == '\r')) return false;
    begin = lf + 1;
  }
  return true;
}

}  // namespace velmora::testing
