#include "message_headers.h"

#include <algorithm>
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

// Where the line after the one starting at pos starts (the end of text
// after the last line).
std::size_t NextLineStart(std::string_view text, std::size_t pos) {
  const void* lf = std::memchr(text.data() + pos, '\n', text.size() - pos);
  return lf == nullptr ? text.size() : static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1;
}

// The line starting at pos, without its line break; *next is the start of
// the following line.
[[gnu::always_inline]] inline std::string_view LineAt(std::string_view text, std::size_t pos, std::size_t* next) {
  *next = NextLineStart(text, pos);
  std::string_view line = text.substr(pos, *next - pos);
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Whether a field name starting with c may be one of the n names: the
// first letters compared with the case bit ignored, which lets through
// every letter of the other case (and a few bytes that are no letters;
// the full comparison turns those away).
bool MayBeginOneOf(char c, const std::string_view* names, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (names[i].empty() || (c | 0x20) == (names[i].front() | 0x20)) return true;
  }
  return false;
}

}  // namespace

void HeaderCollector::Reset() {
  text_.clear();
  line_begin_ = 0;
  complete_ = false;
}

// The lines are followed to the empty line (or the limit) and the bytes
// up to it appended at once: a header section comes in a few pieces of
// many lines.
std::size_t HeaderCollector::Feed(const char* data, std::size_t n) {
  if (complete_) return 0;
  const std::size_t base = text_.size();
  std::size_t taken = n;
  for (std::size_t begin = 0; begin < n;) {
    const char* lf = static_cast<const char*>(std::memchr(data + begin, '\n', n - begin));
    if (lf == nullptr) {
      complete_ = base + n >= kLimit;
      break;
    }
    const std::size_t end = static_cast<std::size_t>(lf - data) + 1;
    // The line may have begun in an earlier piece.
    const bool begun_before = begin == 0 && base > line_begin_;
    const std::size_t size = (begun_before ? base - line_begin_ : 0) + end - begin;
    const char first = begun_before ? text_[line_begin_] : data[begin];
    line_begin_ = base + end;
    if (size == 1 || (size == 2 && first == '\r') || base + end >= kLimit) {
      complete_ = true;
      taken = end;
      break;
    }
    begin = end;
  }
  text_.append(data, taken);
  return taken;
}

namespace {

// FieldSearch::Line, inlined into FindHeaderFields' own loop.
[[gnu::always_inline]] inline bool SearchLine(std::string_view headers, std::size_t begin, std::size_t end,
                                              const std::string_view* names, std::size_t n,
                                              std::optional<std::string_view>* values, std::string* unfolded,
                                              std::size_t* missing) {
  if (*missing == 0) return false;
  // Most lines begin with no letter a name sought begins with: those are
  // passed over without a closer look. (A line starting with a CR or LF
  // takes the closer look: it may be the empty line, or a name after a
  // CR, which the name's trimming drops.)
  if (const char first = headers[begin]; first != '\r' && first != '\n' && !MayBeginOneOf(first, names, n)) {
    return true;
  }
  std::string_view line = headers.substr(begin, end - begin);
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty()) return false;  // end of the header section
  const std::size_t colon = line.find(':');
  if (IsBlank(line.front()) || colon == std::string_view::npos) return true;
  const std::string_view field = Trim(line.substr(0, colon));
  for (std::size_t i = 0; i < n; ++i) {
    if (values[i] || !platform::EqualsIgnoringAsciiCase(field, names[i])) continue;
    --*missing;
    // Continuation lines start with a blank.
    if (end >= headers.size() || !IsBlank(headers[end])) {
      values[i] = Trim(line.substr(colon + 1));
      break;
    }
    unfolded[i].assign(line.substr(colon + 1));
    for (std::size_t more = end; more < headers.size() && IsBlank(headers[more]);) {
      unfolded[i].append(LineAt(headers, more, &more));
    }
    values[i] = Trim(unfolded[i]);
    break;
  }
  return *missing > 0;
}

}  // namespace

void FindHeaderFields(std::string_view headers, const std::string_view* names, std::size_t n,
                      std::optional<std::string_view>* values, std::string* unfolded) {
  std::fill(values, values + n, std::nullopt);
  std::size_t missing = n;
  for (std::size_t begin = 0; begin < headers.size();) {
    const std::size_t end = NextLineStart(headers, begin);
    if (!SearchLine(headers, begin, end, names, n, values, unfolded, &missing)) break;
    begin = end;
  }
}

FieldSearch::FieldSearch(const std::string_view* names, std::size_t n, std::optional<std::string_view>* values,
                         std::string* unfolded)
    : names_(names), n_(n), values_(values), unfolded_(unfolded), missing_(n) {
  std::fill(values, values + n, std::nullopt);
}

bool FieldSearch::Line(std::string_view headers, std::size_t begin, std::size_t end) {
  return SearchLine(headers, begin, end, names_, n_, values_, unfolded_, &missing_);
}

bool FieldSearch::FieldLine(std::string_view headers, std::size_t begin, std::size_t end) {
  // The first letters compared with the case bit ignored (as MayBeginOneOf
  // does), before a closer look at the few names that begin so.
  const char first = static_cast<char>(headers[begin] | 0x20);
  for (std::size_t i = 0; i < n_; ++i) {
    const std::string_view name = names_[i];
    if (values_[i] || name.empty() || static_cast<char>(name.front() | 0x20) != first) continue;
    // A field's first colon (within its line) ends its name, with any
    // blanks before it.
    std::size_t colon = begin + 1;
    while (colon < end && headers[colon] != ':') ++colon;
    if (colon == end) return Line(headers, begin, end);  // no field after all
    std::size_t name_end = colon;
    while (IsBlank(headers[name_end - 1])) --name_end;
    if (!platform::EqualsIgnoringAsciiCase(headers.substr(begin, name_end - begin), name)) continue;
    // Continuation lines (which start with a blank) are unfolded as Line does.
    if (end < headers.size() && IsBlank(headers[end])) return Line(headers, begin, end);
    values_[i] = Trim(headers.substr(colon + 1, end - colon - 1));
    return --missing_ > 0;
  }
  return missing_ > 0;
}

std::optional<std::string_view> FindHeaderField(std::string_view headers, std::string_view name,
                                                std::string* unfolded) {
  std::optional<std::string_view> value;
  FindHeaderFields(headers, &name, 1, &value, unfolded);
  return value;
}

std::optional<std::string> HeaderField(std::string_view headers, std::string_view name) {
  std::string unfolded;
  const std::optional<std::string_view> value = FindHeaderField(headers, name, &unfolded);
  if (!value) return std::nullopt;
  return std::string(*value);
}

std::optional<std::int64_t> MessageDate(std::string_view headers) {
  static constexpr std::string_view kNames[] = {"Date", "Received"};
  std::optional<std::string_view> values[2];
  std::string unfolded[2];
  FindHeaderFields(headers, kNames, 2, values, unfolded);
  return DateFromFields(values[0], values[1], ParseMailDate);
}

void AppendEnvelopeSender(std::string_view headers, std::string* out) {
  std::string unfolded;
  AppendEnvelopeSenderOf(FindHeaderField(headers, "Return-Path", &unfolded), out);
}

void AppendEnvelopeSenderOf(std::optional<std::string_view> return_path, std::string* out) {
  static constexpr std::string_view kNobody = "MAILER-DAEMON";
  std::string_view address = return_path.value_or("");
  if (address.size() >= 2 && address.front() == '<' && address.back() == '>') {
    address = Trim(address.substr(1, address.size() - 2));
  }
  const bool usable = !address.empty() && std::none_of(address.begin(), address.end(), [](char c) {
    return static_cast<unsigned char>(c) <= ' ' || c == 0x7f;
  });
  out->append(usable ? address : kNobody);
}

std::string EnvelopeSender(std::string_view headers) {
  std::string sender;
  AppendEnvelopeSender(headers, &sender);
  return sender;
}

}  // namespace velmora
