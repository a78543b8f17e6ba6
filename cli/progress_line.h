// The one line on a terminal that tells how an export is getting on:
// "[2/5] box.mbx: 45% 812.3 MiB/s 1234 messages". It appears only once an
// export has run for a second, and changes at most ten times a second. On a
// terminal of known width it stays shorter than a row, the label losing its
// start ("...ld/inbox.mbx"): a line that wrapped could not be redrawn.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "velmora/export.h"

namespace velmora::cli {

class ProgressLine {
 public:
  using Clock = std::function<double()>;  // seconds, never going back

  // err must outlive the line; columns: the terminal's width, 0 if unknown.
  explicit ProgressLine(std::ostream& err, Clock clock = SteadySeconds, int columns = 0);

  // A new export begins; label names it.
  void Start(std::string label);
  void Update(const Progress& progress);
  // Erases the line, when one is shown, so that a result can take its place.
  void Clear();

  static double SteadySeconds();

 private:
  std::ostream& err_;
  Clock clock_;
  int columns_;
  std::string label_;
  double started_ = 0;
  double last_shown_ = 0;
  std::size_t shown_columns_ = 0;  // 0: nothing shown
};

}  // namespace velmora::cli
