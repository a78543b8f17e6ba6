// The two loops that look at every byte of a message, in the code path the
// engine uses now (code_path.h). Each vector path does exactly what the
// portable one does; they differ only in speed.
#pragma once

#include <cstddef>

namespace velmora {

// The first dot at a line start in [p, end), or end when there is none.
// line_start tells whether p itself begins a line; any other byte does
// when the byte before it is LF.
const char* FindLineStartDot(const char* p, const char* end, bool line_start);

// Bytes the mboxrd conversion may write past what it produces.
inline constexpr std::size_t kConvertSlack = 128;

struct MboxrdRun {
  std::size_t consumed = 0;
  std::size_t produced = 0;
  bool line_start = false;  // in[consumed] begins a line
};

// Copies in[0, n) to out, leaving out each CR that is followed by LF, and
// stops before the first line start that begins with ">" or "F" (which
// may need quoting) and before a CR that is the last of the n bytes (its
// LF may follow later). line_start tells whether in[0] begins a line.
// out must have room for n + kConvertSlack bytes.
MboxrdRun ConvertMboxrdRun(const char* in, std::size_t n, bool line_start, char* out);

}  // namespace velmora
