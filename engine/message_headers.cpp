#include "message_headers.h"

#include <cstring>

#include "mail_date.h"
#include "velmora/platform/ascii.h"

namespace velmora {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// The line starting at pos, without its line break; *next is the start of
// the following line.
std::string_view LineAt(std::string_view text, std::size_t pos, std::size_t* next) {
  const std::size_t lf = text.find('\n', pos);
  *next = lf == std::string_view::npos ? text.size() : lf + 1;
  std::string_view line = text.substr(pos, (lf == std::string_view::npos ? text.size() : lf) - pos);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

void HeaderCollector::Reset() {
  text_.clear();
  line_begin_ = 0;
  complete_ = false;
}

std::size_t HeaderCollector::Feed(const char* data, std::size_t n) {
  if (complete_) return 0;
  std::size_t taken = 0;
  while (taken < n) {
    const char* lf = static_cast<const char*>(std::memchr(data + taken, '\n', n - taken));
    const std::size_t end = lf == nullptr ? n : static_cast<std::size_t>(lf - data) + 1;
    text_.append(data + taken, end - taken);
    taken = end;
    if (lf != nullptr) {
      const std::string_view line = std::string_view(text_).substr(line_begin_);
      line_begin_ = text_.size();
      if (line == "\n" || line == "\r\n") complete_ = true;
    }
    if (text_.size() >= kLimit) complete_ = true;
    if (complete_) break;
  }
  return taken;
}

std::optional<std::string> HeaderField(std::string_view headers, std::string_view name) {
  std::size_t pos = 0;
  while (pos < headers.size()) {
    std::size_t next = 0;
    const std::string_view line = LineAt(headers, pos, &next);
    if (line.empty()) break;  // end of the header section
    const std::size_t colon = line.find(':');
    if (!IsBlank(line.front()) && colon != std::string_view::npos) {
      const std::string_view field = Trim(line.substr(0, colon));
      if (platform::EqualsIgnoringAsciiCase(field, name)) {
        std::string value(line.substr(colon + 1));
        // Continuation lines start with a blank.
        while (next < headers.size() && IsBlank(headers[next])) {
          value += LineAt(headers, next, &next);
        }
        return std::string(Trim(value));
      }
    }
    pos = next;
  }
  return std::nullopt;
}

std::optional<std::int64_t> MessageDate(std::string_view headers) {
  if (const std::optional<std::string> date = HeaderField(headers, "Date")) {
    if (const std::optional<std::int64_t> seconds = ParseMailDate(*date)) return seconds;
  }
  if (const std::optional<std::string> received = HeaderField(headers, "Received")) {
    const std::size_t semicolon = received->rfind(';');
    if (semicolon != std::string::npos) return ParseMailDate(std::string_view(*received).substr(semicolon + 1));
  }
  return std::nullopt;
}

std::string EnvelopeSender(std::string_view headers) {
  static constexpr char kNobody[] = "MAILER-DAEMON";
  const std::optional<std::string> path = HeaderField(headers, "Return-Path");
  if (!path) return kNobody;
  std::string_view address = *path;
  if (address.size() >= 2 && address.front() == '<' && address.back() == '>') {
    address = Trim(address.substr(1, address.size() - 2));
  }
  if (address.empty()) return kNobody;
  for (const char c : address) {
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return kNobody;
  }
  return std::string(address);
}

}  // namespace velmora
