#include "progress_line.h"

#include <chrono>
#include <cstdio>
#include <ostream>
#include <string_view>

#include "velmora/core/texts.h"
#include "visible_text.h"

namespace velmora::cli {
namespace {
constexpr double kQuietStart = 1.0;   // seconds before the line appears
constexpr double kShortestGap = 0.1;  // seconds between two updates
constexpr std::string_view kCut = "...";

// The columns a text takes at most: a character beyond ASCII counts as two,
// as wide Japanese ones take (any other then merely shortens a label more).
std::size_t Columns(std::string_view text) {
  std::size_t columns = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      ++columns;
    } else if (byte >= 0xc0) {
      columns += 2;
    }
  }
  return columns;
}

// The end of the label that takes at most `columns`, behind "..." when cut
// (the end of a path names the mailbox); whole characters only.
std::string Shortened(const std::string& label, std::size_t columns) {
  if (Columns(label) <= columns) return label;
  if (columns <= kCut.size()) return std::string(kCut.substr(0, columns));
  std::size_t begin = label.size();
  std::size_t used = kCut.size();
  while (begin > 0) {
    std::size_t start = begin - 1;
    while (start > 0 && (static_cast<unsigned char>(label[start]) & 0xc0) == 0x80) --start;
    const std::size_t width = Columns(std::string_view(label).substr(start, begin - start));
    if (used + width > columns) break;
    used += width;
    begin = start;
  }
  return std::string(kCut) + label.substr(begin);
}

}  // namespace

ProgressLine::ProgressLine(std::ostream& err, Clock clock, int columns)
    : err_(err), clock_(std::move(clock)), columns_(columns) {}

double ProgressLine::SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void ProgressLine::Start(std::string label) {
  label_ = VisibleText(label);
  started_ = clock_();
  last_shown_ = started_ - kShortestGap;
}

void ProgressLine::Update(const Progress& progress) {
  const double now = clock_();
  if (now - started_ < kQuietStart || now - last_shown_ < kShortestGap) return;
  last_shown_ = now;
  const double percent = progress.mailbox_size == 0 ? 100.0
                                                    : 100.0 * static_cast<double>(progress.bytes_scanned) /
                                                          static_cast<double>(progress.mailbox_size);
  const double mib_per_second = static_cast<double>(progress.bytes_scanned) / (now - started_) / (1 << 20);
  char share[8];
  std::snprintf(share, sizeof share, "%3.0f", percent > 100 ? 100 : percent);
  char speed[48];
  std::snprintf(speed, sizeof speed, "%.1f", mib_per_second);
  const std::string tail = ": " + TextWith(TextId::kProgress, {share, speed, std::to_string(progress.messages)});
  std::string line = label_;
  if (columns_ > 0) {
    // A column short of the row: a line that fills it wraps on some terminals.
    const std::size_t room = static_cast<std::size_t>(columns_) - 1;
    line = Shortened(label_, room > Columns(tail) ? room - Columns(tail) : 0);
  }
  line += tail;
  const std::size_t columns = Columns(line);
  // Blanks cover what is left of a longer previous line.
  err_ << '\r' << line;
  if (columns < shown_columns_) err_ << std::string(shown_columns_ - columns, ' ');
  err_.flush();
  shown_columns_ = columns;
}

void ProgressLine::Clear() {
  if (shown_columns_ == 0) return;
  err_ << '\r' << std::string(shown_columns_, ' ') << '\r';
  err_.flush();
  shown_columns_ = 0;
}

}  // namespace velmora::cli
