// The header section of a message, gathered while the message streams past,
// and the few fields the output formats look at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Collects the bytes of a message up to and including the empty line that
// ends its header section. A header section longer than kLimit is cut
// there: the fields wanted are near the top, and memory stays bounded.
class HeaderCollector {
 public:
  static constexpr std::size_t kLimit = 256 * 1024;

  void Reset();
  // Takes bytes of the message in order. Returns how many of the n were
  // part of the header section; the rest follow it.
  std::size_t Feed(const char* data, std::size_t n);
  // True once the empty line (or the limit) has been reached.
  bool complete() const { return complete_; }
  // Where a collector fed data[0, n) first would complete at the empty
  // line, just after it; 0 when it would not within these bytes. A header
  // section found whole there may be read where it lies.
  static std::size_t WholeSectionEnd(const char* data, std::size_t n) {
    return WalkWholeSection(data, n, [](std::size_t, std::size_t) {});
  }
  // The same, calling on_line(begin, end) on the way for each line before
  // the empty line (end is after its LF), so that one pass over the lines
  // may look at them too.
  template <typename OnLine>
  static std::size_t WalkWholeSection(const char* data, std::size_t n, OnLine&& on_line) {
    for (std::size_t begin = 0; begin < n;) {
      const void* lf = std::memchr(data + begin, '\n', n - begin);
      if (lf == nullptr) return 0;
      const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1;
      if (end - begin == 1 || (end - begin == 2 && data[begin] == '\r')) return end;
      // The limit ends a collector's section at the end of the line that reaches it.
      if (end >= kLimit) return 0;
      on_line(begin, end);
      begin = end;
    }
    return 0;
  }
  std::string_view text() const { return text_; }

 private:
  std::string text_;
  std::size_t line_begin_ = 0;  // where the line being collected starts in text_
  bool complete_ = false;
};

// The value of the first field called `name` (ASCII case ignored), unfolded
// (line breaks removed) and without surrounding blanks; nothing when the
// headers have no such field.
std::optional<std::string> HeaderField(std::string_view headers, std::string_view name);

// The same without a copy: a view into headers, or into *unfolded (which
// it overwrites) when the field has continuation lines.
std::optional<std::string_view> FindHeaderField(std::string_view headers, std::string_view name, std::string* unfolded);

// The first field of each of n names, found as FindHeaderField finds it,
// in one pass over the headers: values[i] for names[i], with unfolded[i]
// for its copy.
void FindHeaderFields(std::string_view headers, const std::string_view* names, std::size_t n,
                      std::optional<std::string_view>* values, std::string* unfolded);

// FindHeaderFields a line at a time, for a pass over the lines that looks
// at each for more.
class FieldSearch {
 public:
  // Clears the values. names, values and unfolded must outlive the search.
  FieldSearch(const std::string_view* names, std::size_t n, std::optional<std::string_view>* values,
              std::string* unfolded);
  // Looks at the line of headers that starts at begin, before end (the
  // start of the next line, or the end of headers). Returns false once the
  // search is over: the last field was found, or this was the empty line.
  bool Line(std::string_view headers, std::size_t begin, std::size_t end);
  // The same for a line that ClassifyHeaderLine tells is a field, which
  // is read without the checks that only other lines need.
  bool FieldLine(std::string_view headers, std::size_t begin, std::size_t end);

 private:
  const std::string_view* names_;
  std::size_t n_;
  std::optional<std::string_view>* values_;
  std::string* unfolded_;
  std::size_t missing_;
};

// The date of a message from its headers: the Date field, else the date
// after the last ";" of the first Received field.
std::optional<std::int64_t> MessageDate(std::string_view headers);

// MessageDate of headers whose first Date and Received fields are these
// (nothing for a field they lack), each date read by read(text), which
// answers as ParseMailDate does.
template <typename Read>
std::optional<std::int64_t> DateFromFields(std::optional<std::string_view> date,
                                           std::optional<std::string_view> received, Read&& read) {
  if (date) {
    if (const std::optional<std::int64_t> seconds = read(*date)) return seconds;
  }
  if (received) {
    const std::size_t semicolon = received->rfind(';');
    if (semicolon != std::string_view::npos) return read(received->substr(semicolon + 1));
  }
  return std::nullopt;
}

// The envelope sender for a mailbox separator line: the address of the
// first Return-Path field without its angle brackets, or "MAILER-DAEMON"
// when there is none, or it is empty or holds blanks or control bytes.
std::string EnvelopeSender(std::string_view headers);

// The same appended to *out.
void AppendEnvelopeSender(std::string_view headers, std::string* out);

// The same for headers whose first Return-Path field is this (nothing:
// they have none).
void AppendEnvelopeSenderOf(std::optional<std::string_view> return_path, std::string* out);

}  // namespace velmora
