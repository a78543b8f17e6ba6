// The LF line form of mboxrd and Maildir: CR LF becomes LF (a lone CR
// stays), with or without the mboxrd quoting of ">*From " lines. Lines may
// arrive cut anywhere.
#pragma once

#include <cstddef>

#include "failure.h"
#include "output_buffer.h"

namespace velmora {

class LfLines {
 public:
  enum class Quoting {
    kNone,
    kMboxrd,  // every line that matches ">*From " gets one more ">"
  };

  // out must outlive the lines.
  LfLines(OutputBuffer& out, Quoting quoting) : out_(out), quoting_(quoting) {}

  // Starts a message's text.
  void Begin() {
    line_start_ = true;
    quotes_ = 0;
    matched_ = 0;
    held_cr_ = false;
    ends_in_lf_ = true;
  }
  Status Write(const char* data, std::size_t n);
  // Ends the text: whatever is held back goes out.
  Status End() { return held_cr_ || (line_start_ && (quotes_ > 0 || matched_ > 0)) ? EndHeld() : Status(); }
  // Whether the text written so far ends with LF (an empty one does).
  bool ends_in_lf() const { return ends_in_lf_; }

 private:
  Status Emit(const char* data, std::size_t n) {
    if (n == 0) return {};
    ends_in_lf_ = data[n - 1] == '\n';
    return out_.Append(data, n);
  }
  Status EmitPrefix(bool quote);
  Status EndHeld();

  OutputBuffer& out_;
  const Quoting quoting_;
  bool line_start_ = true;   // the next byte begins a line
  std::size_t quotes_ = 0;   // ">" seen so far at the start of the current line
  std::size_t matched_ = 0;  // bytes of "From " matched after them
  bool held_cr_ = false;     // the last byte was a CR, not yet known to end a line
  bool ends_in_lf_ = true;
};

}  // namespace velmora
