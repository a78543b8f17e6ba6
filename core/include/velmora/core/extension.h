// Output names derived from mailbox names, and what counts as a mailbox
// name: the one home of both rules for the dialog and the console edition.
#pragma once

#include <string>
#include <string_view>

#include "velmora/formats.h"

namespace velmora {

// Replaces the extension of `path` with `extension` (given with its dot,
// or "" to drop it). The extension is what follows the last "." that comes
// after the last "\", ":" or path separator of the system (the first two
// on every system, so that a Windows path gives the same name wherever it
// is typed); a path without one gets `extension` appended, so
// "mail.d/inbox" becomes "mail.d/inbox.txt" and "" becomes ".txt".
//
// The path is UTF-8: a character's later bytes can never be taken for a
// dot or a separator.
std::string ReplaceExtension(std::string_view path, std::string_view extension);

// The output both front ends derive from a mailbox's name: "box.txt"
// (classic), "box.mbox" (mboxrd), the folder "box" (eml and maildir;
// ".mbx.d" for a mailbox named ".mbx", which would leave no name).
std::string DerivedOutputName(std::string_view mailbox, Format format = Format::kClassic);

// True when a file name ends in ".mbx", in any ASCII case: the files a
// batch picks out of a folder.
bool HasMailboxExtension(std::string_view name);

}  // namespace velmora
