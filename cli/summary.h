// The words that tell what an export did.
#pragma once

#include <string>

#include "velmora/core/stopped_summary.h"
#include "velmora/export.h"

namespace velmora::cli {

// "3 messages, 4608 bytes read, 1234 bytes written to OUTPUT", telling also
// of messages that started inside another one, starts inside messages that
// were skipped, bytes read again, messages found off the grid and data
// outside every message, when there are any, and the existing output
// folders made as private as the mailbox ("; out, out/cur made as private
// as the mailbox"). deep: the messages off the grid were exported; salvage
// is the --salvage file, or empty; salvage_hint: data outside every message
// is said to be what --salvage writes (not in a batch, which takes no
// --salvage).
std::string Summary(const ExportStats& stats, const std::string& output, bool deep = false,
                    const std::string& salvage = "", bool salvage_hint = true);

// The messages found that the export left out: those off the grid, unless
// deep exported them.
std::uint64_t LeftOut(const ExportStats& stats, bool deep);

// "1 message", "3 messages".
std::string MessageCount(std::uint64_t messages);

// The warning after a classic export whose messages mail readers misread
// (ExportStats::misread_messages): how many, and that mboxrd keeps them.
// Empty when there are none.
std::string MisreadWarning(const ExportStats& stats);

// The line of an export stopped at a report (StoppedSummary, in
// velmora/core/stopped_summary.h), or by a
// request that interrupted the open of its output ("stopped: nothing was
// written to OUTPUT") or a write ("stopped: OUTPUT holds the beginning of
// the export, up to a write that was interrupted"): how many messages
// reached it then is not known.
std::string StoppedLine(const ExportResult& result, const std::string& output);

}  // namespace velmora::cli
