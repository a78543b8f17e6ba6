// The two loops that look at every byte of a message, in the code path the
// engine uses now (code_path.h). Each vector path does exactly what the
// portable one does; they differ only in speed.
#pragma once

#include <cstddef>

namespace velmora {

// Bytes the loops below may write past what they produce.
inline constexpr std::size_t kScratchSlack = 128;

struct UnstuffRun {
  std::size_t consumed = 0;
  std::size_t produced = 0;
  bool end_line = false;    // in[consumed] is the end line
  bool behind_nul = false;  // in[consumed] follows a NUL and may begin a message start
};

// Copies in[0, n) to out, leaving out the dot at each line start, and stops
// before an end line ("." CR LF at a line start; its bytes may reach up to
// readable_end). line_start tells whether in[0] begins a line; any other
// byte does when the byte before it is LF. With stop_behind_nul, it also
// stops before a byte past in[0] that follows a NUL and may begin a message
// start (MayBeginMessageStart), where a message hidden behind a cut would
// lie: the search for those rides on this pass over the bytes. out must
// have room for n + kScratchSlack bytes.
UnstuffRun UnstuffDots(const char* in, std::size_t n, const char* readable_end, bool line_start, char* out,
                       bool stop_behind_nul = false);

struct MboxrdRun {
  std::size_t consumed = 0;
  std::size_t produced = 0;
  bool line_start = false;  // in[consumed] begins a line
};

// Whether the line that starts at line, of which n bytes are at hand,
// matches ">*From ", the line mail readers take for a separator (mboxrd
// gives it one more ">"; a listing marks its message), as the bytes after
// them would tell once they are there.
enum class FromQuote { kYes, kNo, kNotYetKnown };
FromQuote QuoteOfLine(const char* line, std::size_t n);

// Copies in[0, n) to out, leaving out each CR that is followed by LF and,
// with quote, giving each line that matches ">*From " one more ">". It
// stops before a line start whose bytes in[0, n) do not yet tell whether
// it matches (with quote) and before a CR that is the last of the n bytes
// (its LF may follow later). line_start tells whether in[0] begins a line.
// out must have room for n + n / 5 + kScratchSlack bytes (a quoted line
// has at least five).
MboxrdRun ConvertMboxrdRun(const char* in, std::size_t n, bool line_start, bool quote, char* out);

}  // namespace velmora
