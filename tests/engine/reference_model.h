// A deliberately plain rendering of the export, written to be read rather
// than to be fast: the mailbox is read in line pieces of at most 1023 bytes
// as a line-buffered reader would, each block boundary is repositioned to
// and tested, and each message is copied piece by piece. Then the bytes
// outside every message are walked one by one, for the messages off the
// grid and the stretches. The engine must produce exactly the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::testing {

struct ModelStretch {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  bool left_over = false;
  bool holds_start = false;
  bool operator==(const ModelStretch&) const = default;
};

// What becomes of a message behind a cut (scanner.h's HiddenStarts).
enum class ModelHidden { kNotLooked, kAlsoExport, kCut };

struct ModelResult {
  std::string output;
  std::size_t messages = 0;
  std::size_t inner_exports = 0;   // messages that start before the end of the one exported before
  std::size_t skipped_starts = 0;  // with skip_line_starts: starts not exported
  std::vector<std::string> texts;  // each message's text, as the classic format writes it

  std::size_t off_grid = 0;     // messages found off the grid (in output and texts only with deep)
  std::size_t behind_cuts = 0;  // of them, those behind a cut (in output and texts where exported)
  std::vector<std::uint64_t> off_grid_offsets;
  std::uint64_t message_bytes = 0;
  std::uint64_t off_grid_bytes = 0;
  std::uint64_t left_over_bytes = 0;
  std::uint64_t unclaimed_bytes = 0;
  std::vector<ModelStretch> stretches;  // those that hold data, in mailbox order
};

// Every block that starts a message is exported (the classic format). With
// skip_line_starts, a block that starts a message inside the message
// exported last, where the byte before it is LF, is not: it is a line of
// that message. With deep, the messages off the grid are exported too, in
// mailbox order. hidden: what becomes of a message behind a cut (a start
// off the grid right after a NUL inside a message, before its end line):
// not looked for; exported after that message, from its start, as a start
// inside it is (unless that message runs to the end of the mailbox); or
// ending that message there and exported as its own.
ModelResult ReferenceExport(std::string_view mailbox, bool skip_line_starts = false, bool deep = false,
                            ModelHidden hidden = ModelHidden::kNotLooked);

// A message's text as mboxrd, eml and maildir take it: where its header
// section runs straight into its text (a line before any empty line that is
// neither "name:" nor begins with a blank), an empty line put in before
// that line, ended as the line before it.
std::string ReferenceHeaderGap(std::string_view text);

// The texts mboxrd, eml and maildir export (starts at line starts inside a
// message skipped, each header section ended).
std::vector<std::string> ReferenceModernTexts(std::string_view mailbox, bool deep = false);

// The mboxrd export (which skips the starts at line starts inside a
// message), line by line: the separator from the message's header section,
// CR LF as LF, ">*From " lines quoted, a line end added where the text has
// none, and the empty line.
std::string ReferenceMboxrd(std::string_view mailbox, bool deep = false);

// The text part of that for one message: without separator and empty line.
std::string ReferenceMboxrdText(std::string_view text);

// A message's text with its lines ending in LF, as Maildir holds it: each
// CR LF as LF, a CR without LF kept.
std::string ReferenceLfText(std::string_view text);

// Whether mail readers misread this message text of the classic format: a
// line matching >*"From ", or (when another message follows) no empty line,
// "" or CR, ended by LF.
bool ReferenceClassicMisread(std::string_view text, bool followed);

// Whether no line of the text is empty ("" or CR, ended by LF): readers
// take the message after it for part of it.
bool ReferenceClassicNoEmptyLine(std::string_view text);

}  // namespace velmora::testing
