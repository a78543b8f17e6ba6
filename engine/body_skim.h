// A listing needs of a message's body only its size and whether a line of
// it reads >*"From " (what mail readers misread of the classic format):
// the scan follows the body through these, in the stored text, without
// copying it. Each vector path does exactly what the portable one does.
#pragma once

#include <cstddef>

namespace velmora {

// In stored text in[0, n) (dot-stuffed; line_start: in[0] begins a line),
// where the header section ends: `length` bytes up to and including the
// first empty line that lies whole in them (stored as LF, CR LF or "." LF;
// body_follows), or else up to and including the dot of the first end
// line, or all n. The bytes before it are copied as text; when the body
// follows, a section with no line that begins with a dot is copied as it
// is stored (dotted: some line does).
struct HeadRun {
  std::size_t length = 0;
  bool body_follows = false;
  bool dotted = false;
};
HeadRun FindBodyStart(const char* in, std::size_t n, bool line_start);

// The search of a body for a line that reads >*"From " once its dot is
// undone, carried over from one piece of the body to the next: a line
// start may be cut off from the rest of the line.
struct FromLineSearch {
  bool found = false;
  bool matching = false;    // the piece before ended inside the start of a line that may match
  std::size_t matched = 0;  // bytes of "From " matched there, after any ">"
};

struct SkimRun {
  std::size_t consumed = 0;
  std::size_t dots = 0;    // the line-start dots of in[0, consumed), which the text leaves out
  bool end_line = false;   // in[consumed] is the end line
  bool after_nul = false;  // in[consumed - 1] is a NUL it stopped after (with stop_after_nul)
};

// Follows in[0, n) as UnstuffDots copies it, to the same end line and
// with the same dots left out, writing nothing, and searches it for a
// line that reads >*"From " (no longer once one is found). With
// stop_after_nul it also stops right after the first NUL before the end
// line, where a message hidden behind a cut may begin: the one pass finds
// both.
SkimRun SkimBody(const char* in, std::size_t n, const char* readable_end, bool line_start, FromLineSearch* search,
                 bool stop_after_nul = false);

}  // namespace velmora
