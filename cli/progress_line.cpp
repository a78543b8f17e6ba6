#include "progress_line.h"

#include <chrono>
#include <cstdio>
#include <ostream>

#include "visible_text.h"

namespace velmora::cli {
namespace {
constexpr double kQuietStart = 1.0;   // seconds before the line appears
constexpr double kShortestGap = 0.1;  // seconds between two updates
}  // namespace

ProgressLine::ProgressLine(std::ostream& err, Clock clock) : err_(err), clock_(std::move(clock)) {}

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
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, "%3.0f%% %.1f MiB/s %llu messages", percent > 100 ? 100 : percent,
                mib_per_second, static_cast<unsigned long long>(progress.messages));
  const std::string line = label_ + ": " + numbers;
  // Blanks cover what is left of a longer previous line.
  err_ << '\r' << line;
  if (line.size() < shown_length_) err_ << std::string(shown_length_ - line.size(), ' ');
  err_.flush();
  shown_length_ = line.size();
}

void ProgressLine::Clear() {
  if (shown_length_ == 0) return;
  err_ << '\r' << std::string(shown_length_, ' ') << '\r';
  err_.flush();
  shown_length_ = 0;
}

}  // namespace velmora::cli
