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
  kMailboxAsOutput,   // the output is an existing file named like a mailbox (".mbx", any case)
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

// True when output names an existing file whose name ends in ".mbx" (in
// any case, and as the file system reads the name: on Windows "box.mbx."
// is box.mbx). Such a file is another mailbox, never an output, whatever
// the mailbox being exported is.
bool IsExistingMailboxFile(const std::string& output, platform::FileSystem* files = nullptr);

// What a kSameName refusal says of output: "is the mailbox itself", with
// how it reaches the mailbox when its name differs: "(a link to box.mbx)",
// "(another spelling of box.mbx)".
std::string SameNameReason(const std::string& mailbox, const std::string& output);

// Why source is no mailbox file, for a refusal that says more than the
// dialog's one sentence: the system's words where it has them ("No such
// file or directory", "Too many levels of symbolic links", "File name too
// long"), else that it is a folder, or that the name is empty.
std::string MissingSourceReason(const std::string& source, platform::FileSystem* files = nullptr);

}  // namespace velmora
