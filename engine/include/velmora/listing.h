// What a listing of a mailbox describes: each message found, and each
// stretch of data outside every message.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// One message as a listing sees it. Header values are unfolded and as
// stored: encoded words are not decoded, no character set is converted.
struct MessageInfo {
  std::uint64_t offset = 0;  // where the message starts in the mailbox
  std::uint64_t size = 0;    // bytes of its text, as the classic format writes it
  bool terminated = false;   // true: ended with its end line; false: ran on to the end of the mailbox
  // A message behind a cut (off_grid) starts inside it, after filler: it
  // was cut there, and mboxrd, eml and maildir end it there.
  bool cut = false;
  // Set when the message starts inside the one listed before it, which was
  // still being copied: whether a line of that one starts here too, which
  // makes every format but the classic one skip this start.
  bool inside_previous = false;
  bool at_line_start = false;
  // What makes mail readers misread it in the classic format (see
  // ExportStats::misread_messages): a line matching >*"From "; no empty
  // line after its header section, while another message follows, which
  // readers would take for part of it.
  bool from_line = false;
  bool no_empty_line = false;
  // The message before has no empty line: readers take this one for part
  // of it.
  bool taken_in = false;
  bool off_grid = false;  // found off the block grid, in bytes outside every message
  // Its header section runs straight into its text, with no empty line
  // after the last field: mboxrd, eml and maildir put one in.
  bool header_into_text = false;
  std::string date;
  std::string from;
  std::string subject;
};

// A stretch of bytes outside every message that holds data.
struct StretchInfo {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  bool left_over = false;    // true: after an end line, up to the next block boundary; false: unclaimed blocks
  bool holds_start = false;  // a line of it begins with a message-start prefix
  std::string first_line;    // its first line as stored (leading NULs left out), at most 200 bytes, without CR LF
};

}  // namespace velmora
