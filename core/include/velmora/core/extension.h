// Deriving the output name from the mailbox name: "box.mbx" -> "box.txt".
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Replaces the extension of `path` with `extension` (given with its dot).
// The extension is what follows the last "." that comes after the last
// separator ("\", "/" or ":"); a path without one gets `extension`
// appended, so "mail.d/inbox" becomes "mail.d/inbox.txt" and "" becomes
// ".txt".
//
// The path is UTF-8 (or any encoding whose multi-byte characters hold no
// ASCII bytes): a character's later bytes can never be taken for a dot or
// a separator.
std::string ReplaceExtension(std::string_view path, std::string_view extension);

// The output name both front ends derive from a mailbox's name: the
// mailbox's name with ".txt" ("box.mbx" -> "box.txt", "" -> ".txt").
std::string DerivedOutputName(std::string_view mailbox);

}  // namespace velmora
