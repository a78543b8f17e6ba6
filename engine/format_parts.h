// How each format's export is put together: one row a format, in
// format_parts.cpp, beside what users see of it (velmora/formats.h).
#pragma once

#include "format_output.h"
#include "scanner.h"
#include "velmora/formats.h"
#include "velmora/options.h"

namespace velmora {

// A format's row: what users see of it, and how its export is assembled.
struct FormatParts {
  FormatInfo info;
  // A message start at a line start inside the message before it begins a
  // further message (true), or is taken for a line of that one unless
  // ExportOptions::every_start asks for every start (docs/formats.md).
  bool exports_every_start;
  // Whether ExportOptions::count_misread counts what mail readers misread.
  bool counts_misreading;
  // Whether a header section that runs straight into its text gets the
  // empty line put in after it (header_gap.h).
  bool ends_header_sections;
  // Whether a message behind a cut ends the message it lies in (kCut), or
  // is exported after it only with --deep (kAlsoExport, else kNotLooked:
  // the classic format keeps its messages as stored).
  bool cuts_at_hidden_starts;
  // Whether the messages are formatted on a thread of their own behind the
  // scan (writer_chain.h): where the format's work on each message is most
  // of an export's, the scan reads and copies the next ones meanwhile.
  bool formats_behind;
  MakeOutput make;
};

// The row of a format (the default's for an unknown value).
const FormatParts& PartsOf(Format format);

// What a scan for the format's export, with options, does with a message
// start at a line start inside a message.
inline InnerStarts InnerStartsFor(const FormatParts& parts, const ExportOptions& options) {
  return parts.exports_every_start || options.every_start ? InnerStarts::kExportAll : InnerStarts::kSkipLineStarts;
}

}  // namespace velmora
