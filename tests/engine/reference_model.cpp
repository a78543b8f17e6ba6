#include "reference_model.h"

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

}  // namespace

ModelResult ReferenceExport(std::string_view mailbox, bool skip_line_starts) {
  ModelResult result;
  std::uint64_t last_end = 0;  // where the message exported last ended, after its end line
  for (std::uint64_t block = 0;; ++block) {
    std::uint64_t pos = block * kBlock;
    const std::optional<std::string_view> first = ReadPiece(mailbox, &pos);
    if (!first) return result;
    if (!StartsMessage(*first)) continue;

    pos = block * kBlock;
    const bool inside_last = pos < last_end;
    if (inside_last && skip_line_starts && mailbox[pos - 1] == '\n') {
      ++result.skipped_starts;
      continue;
    }
    if (inside_last) ++result.inner_exports;
    result.output += "From export\r\n";
    ++result.messages;
    result.texts.emplace_back();
    bool continues_line = false;
    for (;;) {
      const std::optional<std::string_view> piece = ReadPiece(mailbox, &pos);
      if (!piece) return result;  // the mailbox ended inside the message
      std::string_view kept = *piece;
      if (!continues_line) {
        if (kept == ".\r\n") {
          last_end = pos;
          break;
        }
        if (kept.front() == '.') kept.remove_prefix(1);
      }
      continues_line = piece->size() == kPieceMax && piece->back() != '\n';
      result.output += kept;
      result.texts.back() += kept;
    }
  }
}

std::string ReferenceMboxrdText(std::string_view text) {
  std::string converted;
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t lf = text.find('\n', begin);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    std::string line(text.substr(begin, end - begin));
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) line.erase(line.size() - 2, 1);
    const std::size_t quotes = line.find_first_not_of('>');
    if (quotes != std::string::npos && line.compare(quotes, 5, "From ") == 0) converted += '>';
    converted += line;
    begin = end;
  }
  if (!converted.empty() && converted.back() != '\n') converted += '\n';
  return converted;
}

std::string ReferenceMboxrd(std::string_view mailbox) {
  std::string mbox;
  for (const std::string& text : ReferenceExport(mailbox, true).texts) {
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

}  // namespace velmora::testing
