// The checks made before an export, shared by the dialog and the console
// edition so that both refuse the same names with the same words.
#pragma once

#include <string>

namespace velmora::platform {
class FileSystem;
}  // namespace velmora::platform

namespace velmora {

enum class PathCheck {
  kOk,
  kMissingSource,     // the mailbox does not exist, or is a folder
  kEmptyDestination,  // no output named
  kSameName,          // the output names the mailbox, by the same or another spelling
};

// The checks, in this order; the first that fails is the answer. Paths are
// UTF-8. files: where to look; null: the system's file system.
PathCheck CheckExportPaths(const std::string& source, const std::string& destination,
                           platform::FileSystem* files = nullptr);

// True when output names the mailbox: the same name as the file system
// compares names, or another spelling of the same file (a link, a relative
// form), which an export would empty just the same. The one rule behind
// kSameName and the batch's refusal of an output that is its mailbox.
bool NamesTheMailbox(const std::string& mailbox, const std::string& output, platform::FileSystem* files = nullptr);

// Why source is no mailbox file, for a refusal that says more than the
// dialog's one sentence: the system's words where it has them ("No such
// file or directory", "Too many levels of symbolic links", "File name too
// long"), else that it is a folder, or that the name is empty.
std::string MissingSourceReason(const std::string& source, platform::FileSystem* files = nullptr);

}  // namespace velmora
