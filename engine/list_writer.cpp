#include "list_writer.h"

#include <cstring>
#include <utility>

#include "header_gap.h"
#include "text_scan.h"

namespace velmora {

namespace {

constexpr std::string_view kNames[] = {"Date", "From", "Subject"};

// Whether data[0, n) ends with an empty line, as the scan hands a
// listing's header section over: a message without one (the mailbox of
// one-line messages) is not walked twice.
bool EndsWithEmptyLine(const char* data, std::size_t n) {
  if (n == 0 || data[n - 1] != '\n') return false;
  if (n == 1 || data[n - 2] == '\n') return true;
  return data[n - 2] == '\r' && (n == 2 || data[n - 3] == '\n');
}

}  // namespace

void ListWriter::NoteInnerStart(bool at_line_start) {
  next_inside_previous_ = true;
  next_at_line_start_ = at_line_start;
}

// The texts of info_ are refilled in place, so that a listing of a million
// messages does not allocate for each.
Status ListWriter::BeginMessage(std::uint64_t mailbox_offset) {
  HandOn(true);
  info_.taken_in = std::exchange(next_taken_in_, false);
  info_.offset = mailbox_offset;
  info_.size = 0;
  info_.inside_previous = std::exchange(next_inside_previous_, false);
  info_.at_line_start = std::exchange(next_at_line_start_, false);
  info_.off_grid = std::exchange(next_off_grid_, false);
  info_.cut = false;
  headers_.Reset();
  described_ = false;
  misreading_.Reset();
  return {};
}

Status ListWriter::Append(const char* data, std::size_t n) {
  info_.size += n;
  if (!described_) {
    std::size_t section = 0;
    if (headers_.text().empty() && EndsWithEmptyLine(data, n)) section = DescribeInPlace(data, n);
    if (section > 0) {
      // The section's lines were looked at already: only what follows it is fed.
      data += section;
      n -= section;
    } else {
      headers_.Feed(data, n);
    }
  }
  misreading_.Feed(data, n);
  return {};
}

// What a listing reads of a header section's lines, one at a time: the
// fields, whether a line is text, whether one reads as a From line. A
// field line is read by FieldSearch::FieldLine; the rare others (text, and
// a wanted field with continuation lines) as FindHeaderFields reads them.
class ListWriter::SectionReader {
 public:
  SectionReader(std::string_view text, std::string* unfolded) : text_(text), search_(kNames, 3, values_, unfolded) {}

  // Looks at the line text[begin, end) (end after its LF, or the end of
  // text). Returns false at the empty line that ends the section.
  bool Line(std::size_t begin, std::size_t end) {
    const std::string_view line = text_.substr(begin, end - begin);
    if (!from_line_) from_line_ = QuoteOfLine(line.data(), line.size()) == FromQuote::kYes;
    switch (ClassifyHeaderLine(line, true)) {
      case HeaderLine::kField:
        if (searching_) searching_ = search_.FieldLine(text_, begin, end);
        return true;
      case HeaderLine::kContinuation: return true;  // read with its field
      case HeaderLine::kEmpty: return false;
      default:
        into_text_ = true;
        if (searching_) searching_ = search_.Line(text_, begin, end);
        return true;
    }
  }

  const std::optional<std::string_view>* values() const { return values_; }
  bool into_text() const { return into_text_; }
  bool from_line() const { return from_line_; }

 private:
  const std::string_view text_;
  std::optional<std::string_view> values_[3];
  FieldSearch search_;
  bool searching_ = true;
  bool into_text_ = false;
  bool from_line_ = false;
};

// The lines of headers gathered in pieces, up to the empty line or their end.
void ListWriter::Describe(std::string_view headers) {
  SectionReader reader(headers, unfolded_);
  for (std::size_t begin = 0; begin < headers.size();) {
    const void* lf = std::memchr(headers.data() + begin, '\n', headers.size() - begin);
    const std::size_t end =
        lf == nullptr ? headers.size() : static_cast<std::size_t>(static_cast<const char*>(lf) - headers.data()) + 1;
    if (!reader.Line(begin, end)) break;
    begin = end;
  }
  Describe(reader.values(), reader.into_text());
}

void ListWriter::Describe(const std::optional<std::string_view>* values, bool header_into_text) {
  info_.date.assign(values[0].value_or(""));
  info_.from.assign(values[1].value_or(""));
  info_.subject.assign(values[2].value_or(""));
  info_.header_into_text = header_into_text;
  described_ = true;
}

// The lines before the empty line are those of data[0, n).
std::size_t ListWriter::DescribeInPlace(const char* data, std::size_t n) {
  SectionReader reader(std::string_view(data, n), unfolded_);
  const std::size_t section =
      HeaderCollector::WalkWholeSection(data, n, [&](std::size_t begin, std::size_t end) { reader.Line(begin, end); });
  if (section == 0) return 0;
  Describe(reader.values(), reader.into_text());
  misreading_.TakeHeaderSection(reader.from_line());
  return section;
}

Status ListWriter::SkipBody(std::uint64_t size, bool from_line) {
  info_.size += size;
  misreading_.SkipBody(from_line);
  return {};
}

Status ListWriter::EndMessage(bool terminated) {
  info_.terminated = terminated;
  if (!described_) Describe(headers_.text());
  ended_ = true;
  return {};
}

void ListWriter::HandOnLast() {
  HandOn(false);
  HandOnStretchesBefore(~std::uint64_t{0});
}

void ListWriter::HandOnStretchesBefore(std::uint64_t offset) {
  std::size_t handed = 0;
  for (; handed < waiting_.size() && waiting_[handed].offset < offset; ++handed) {
    if (on_stretch_) on_stretch_(waiting_[handed]);
  }
  waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(handed));
}

void ListWriter::HandOn(bool followed) {
  if (!std::exchange(ended_, false)) return;
  if (!waiting_.empty()) HandOnStretchesBefore(info_.offset);
  info_.from_line = misreading_.from_line();
  info_.no_empty_line = misreading_.no_empty_line() && followed;
  next_taken_in_ = info_.no_empty_line;
  if (on_message_) on_message_(info_);
}

}  // namespace velmora
