#include "mboxrd_writer.h"

#include <cstring>

#include "file_output.h"
#include "mail_date.h"
#include "output_buffer.h"

namespace velmora {

namespace {
constexpr std::string_view kSeparatorFields[] = {"Return-Path", "Date", "Received"};
}  // namespace

std::string_view SeparatorLines::For(std::string_view headers) {
  std::optional<std::string_view> values[3];
  FindHeaderFields(headers, kSeparatorFields, 3, values, unfolded_);
  return From(values);
}

std::string_view SeparatorLines::ForWholeSection(const char* data, std::size_t n, std::size_t* end) {
  std::optional<std::string_view> values[3];
  FieldSearch search(kSeparatorFields, 3, values, unfolded_);
  bool searching = true;
  const std::string_view lines(data, n);
  *end = HeaderCollector::WalkWholeSection(data, n, [&](std::size_t begin, std::size_t line_end) {
    if (searching) searching = search.Line(lines, begin, line_end);
  });
  return *end == 0 ? std::string_view() : From(values);
}

std::string_view SeparatorLines::From(const std::optional<std::string_view>* values) {
  const std::int64_t seconds =
      DateFromFields(values[1], values[2], [this](std::string_view text) { return Read(text); }).value_or(0);
  // A line made of the same Return-Path field and date serves again.
  const std::optional<std::string_view>& sender = values[0];
  for (const Line& kept : lines_) {
    if (kept.used && kept.seconds == seconds && sender.has_value() == kept.has_sender &&
        (!sender || *sender == kept.sender)) {
      return kept.text;
    }
  }
  Line& slot = lines_[next_line_];
  next_line_ = (next_line_ + 1) % kKept;
  slot.used = true;
  slot.seconds = seconds;
  slot.has_sender = sender.has_value();
  slot.sender.assign(sender.value_or(""));
  slot.text.assign("From ");
  AppendEnvelopeSenderOf(sender, &slot.text);
  slot.text.push_back(' ');
  slot.text.append(Written(seconds));
  slot.text.push_back('\n');
  return slot.text;
}

std::optional<std::int64_t> SeparatorLines::Read(std::string_view text) {
  if (text.size() > kLongestKept) return ParseMailDate(text);
  for (const ReadDate& kept : read_) {
    if (kept.used && kept.text == text) return kept.seconds;
  }
  ReadDate& slot = read_[next_read_];
  next_read_ = (next_read_ + 1) % kKept;
  slot.used = true;
  slot.text.assign(text);
  slot.seconds = ParseMailDate(text);
  return slot.seconds;
}

std::string_view SeparatorLines::Written(std::int64_t seconds) {
  for (const WrittenDate& kept : written_) {
    if (kept.used && kept.seconds == seconds) return {kept.text, kept.size};
  }
  WrittenDate& slot = written_[next_written_];
  next_written_ = (next_written_ + 1) % kKept;
  slot.used = true;
  slot.seconds = seconds;
  slot.size = FormatAsctime(seconds, slot.text);
  return {slot.text, slot.size};
}

void WriteMboxrdSeparator(std::string_view headers, std::string* out) { out->assign(SeparatorLines().For(headers)); }

std::string MboxrdSeparator(std::string_view headers) { return std::string(SeparatorLines().For(headers)); }

Status MboxrdWriter::BeginMessage(std::uint64_t /*mailbox_offset*/) {
  headers_.Reset();
  lines_.Begin();
  started_ = false;
  return {};
}

Status MboxrdWriter::StartOutput(std::string_view separator, std::string_view headers) {
  started_ = true;
  if (Status status = out_.Append(separator.data(), separator.size()); !status.ok()) return status;
  return lines_.Write(headers.data(), headers.size());
}

Status MboxrdWriter::Append(const char* data, std::size_t n) {
  if (!started_) {
    // A header section whole in the first bytes is read where it lies, and
    // written with the text after it in one go.
    if (headers_.text().empty()) {
      std::size_t end = 0;
      const std::string_view separator = separators_.ForWholeSection(data, n, &end);
      if (end != 0) return StartOutput(separator, {data, n});
    }
    const std::size_t taken = headers_.Feed(data, n);
    if (!headers_.complete()) return {};
    if (Status status = StartOutput(separators_.For(headers_.text()), headers_.text()); !status.ok()) return status;
    data += taken;
    n -= taken;
  }
  return lines_.Write(data, n);
}

Status MboxrdWriter::EndMessage(bool /*terminated*/) {
  if (!started_) {
    if (Status status = StartOutput(separators_.For(headers_.text()), headers_.text()); !status.ok()) return status;
  }
  // A line break where the text lacks its last one, then the empty line.
  if (Status status = lines_.End(); !status.ok()) return status;
  const char* ending = lines_.ends_in_lf() ? "\n" : "\n\n";
  return out_.Append(ending, std::strlen(ending));
}

std::unique_ptr<FormatOutput> MakeMboxrdOutput(const ExportRun& run) {
  return MakeFileOutput(
      run, [](OutputBuffer& out) -> std::unique_ptr<MessageWriter> { return std::make_unique<MboxrdWriter>(out); });
}

}  // namespace velmora
