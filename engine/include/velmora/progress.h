// Progress reports of a running export or listing, and the answer that
// stops one.
#pragma once

#include <cstdint>
#include <functional>

namespace velmora {

// How far a scan has come.
struct Progress {
  std::uint64_t bytes_scanned = 0;  // of the mailbox, from its start
  std::uint64_t mailbox_size = 0;
  std::uint64_t messages = 0;  // found so far
};

enum class ProgressReply { kGoOn, kStop };

// Called every few MiB of the mailbox and once when the scan is over, on
// the thread that called the export or the listing; it must not throw.
// kStop (a cancel button, Ctrl-C) ends the export at the next report: the
// result is kStopped, and what was written until then stays, flushed and
// closed. The report after the scan is over cannot stop it any more.
// An eml export into a folder that holds files reads the mailbox once
// before, to check them: its reports then have bytes_scanned and messages
// 0, and a stop there ends the export with nothing written.
using ProgressCallback = std::function<ProgressReply(const Progress&)>;

}  // namespace velmora
