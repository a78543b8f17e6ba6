// `velmora-export --list`: what an export would find, without writing.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace velmora::platform {
class FileSystem;
}  // namespace velmora::platform

namespace velmora::cli {

// One tab-separated line per message, every start the classic format
// exports: offset, size, "end" or "run-on", how it starts ("block"; inside
// the message before: "in-line", or "skipped" at a line start of it, which
// every format but classic skips; "off-grid" for one found off the block
// grid), Date, From, Subject (encoded words decoded to UTF-8), and last
// what mail readers would misread of it in the classic format
// ("from-line", "no-empty-line", "from-line,no-empty-line" or "-");
// between them, in mailbox order, one line per stretch of data outside
// every message (offset, size, "left-over" or "unclaimed", "prefix" when a
// line of it starts like a message or "-", two empty columns, its first
// line in the subject's, an empty last one); a heading line first and a
// total last. Nothing at all when the mailbox cannot be read
// before a message is found. Returns the exit status. The listing stops at
// the scan's next report once stop (when set) tells of a request to stop
// from outside.
int ListMessages(const std::string& mailbox, std::ostream& out, std::ostream& err, platform::FileSystem& files,
                 const std::function<int()>& stop = {});

}  // namespace velmora::cli
