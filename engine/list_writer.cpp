#include "list_writer.h"

#include <utility>

#include "header_gap.h"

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

void ListWriter::Describe(std::string_view headers) {
  std::optional<std::string_view> values[3];
  FindHeaderFields(headers, kNames, 3, values, unfolded_);
  Describe(values, HeaderRunsIntoText(headers));
}

void ListWriter::Describe(const std::optional<std::string_view>* values, bool header_into_text) {
  info_.date.assign(values[0].value_or(""));
  info_.from.assign(values[1].value_or(""));
  info_.subject.assign(values[2].value_or(""));
  info_.header_into_text = header_into_text;
  described_ = true;
}

// What Describe finds in the section, and what mail readers would misread
// of it, in one pass over its lines (the lines before the empty line are
// those of data[0, n)). A field line is read here; the rare others (text,
// and a wanted field with continuation lines) are left to FieldSearch,
// which reads them as FindHeaderFields does.
std::size_t ListWriter::DescribeInPlace(const char* data, std::size_t n) {
  std::optional<std::string_view> values[3];
  FieldSearch search(kNames, 3, values, unfolded_);
  bool searching = true;
  bool into_text = false;
  bool from_line = false;
  const std::string_view lines(data, n);
  const auto look = [&](std::size_t begin, std::size_t end) {
    const std::string_view line = lines.substr(begin, end - begin);
    if (!from_line) from_line = ClassicMisreading::ReadsAsFromLine(line);
    switch (ClassifyHeaderLine(line, true)) {
      case HeaderLine::kField:
        if (searching) searching = search.FieldLine(lines, begin, end);
        return;
      case HeaderLine::kContinuation: return;  // read with its field
      default:
        into_text = true;
        if (searching) searching = search.Line(lines, begin, end);
        return;
    }
  };
  const std::size_t section = HeaderCollector::WalkWholeSection(data, n, look);
  if (section == 0) return 0;
  Describe(values, into_text);
  misreading_.TakeHeaderSection(from_line);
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
