// Text from outside (file names, header values) made safe to show on a
// terminal: what a terminal would act on, or what would change how the
// rest of the line reads, is shown as an escape instead.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace velmora::cli {

// Returns text with these shown as escapes, everything else unchanged:
// - C0 control bytes and DEL, tab and line breaks included: "\x1b";
// - bytes that are not part of valid UTF-8 (a raw 0x9B, a cut or overlong
//   sequence): "\x9b";
// - the C1 controls U+0080 to U+009F and the bidirectional embeddings,
//   overrides and isolates U+202A to U+202E and U+2066 to U+2069: "\u202e".
// - the backslashes that could otherwise be read as the start of an escape
//   (a run of them before an "x" and two hexadecimal digits, a "u" and
//   four, a character shown as an escape, or the end of the text), so that
//   a name holding the four characters "\x1b" is not taken for an ESC:
//   each doubled, "\\x1b". Any other backslash is shown as it is, so that
//   Windows paths (C:\users\public, C:\temp\x.txt) and device names
//   (\\.\nul) stay readable.
std::string VisibleText(std::string_view text);

// Writes one line of the console edition to err: "velmora-export: ", the
// text with VisibleText applied, a line feed.
void ReportLine(std::ostream& err, std::string_view text);

}  // namespace velmora::cli
