// The console edition: the dialog's checks and the engine, for scripts and
// for machines without a display.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

#include "velmora/platform/error.h"
#include "velmora/platform/file_system.h"

namespace velmora::cli {

inline constexpr char kProgram[] = "velmora-export";

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // a check refused the names, or the export failed
inline constexpr int kExitUsage = 2;
// Exported, but messages found off the block grid were left out (no
// --deep): a script learns that the output does not hold all that was found.
inline constexpr int kExitLeftOut = 3;

// A stream buffer that takes nothing: every write to a stream over it
// fails, as it would to a closed standard output.
class RefusingBuffer final : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
};

// What a run of the program finds around it, beside its streams: the
// terminal, the clock, the file system, the state of standard output.
struct Environment {
  bool err_is_terminal = false;
  int err_columns = 0;            // the width of the terminal err goes to; 0: unknown
  std::function<double()> clock;  // seconds for the progress line; empty: the steady clock
  // Where mailboxes and outputs are found, read and written; null: the
  // system's. Tests pass one that fails on purpose. Must outlive Run().
  platform::FileSystem* file_system = nullptr;
  // Standard output was closed when the program started: out is then a
  // stream that takes nothing, and a failed write is told so.
  bool output_was_closed = false;
  // The files standard output and standard error are open on
  // (platform::StandardStreamFile): an output that is one of them is
  // refused as "-" is, since the export would empty it or mix with the
  // program's own lines.
  std::optional<platform::FileId> output_file;
  std::optional<platform::FileId> error_file;
  // The signal of a request to stop from outside (platform::StopRequest),
  // or 0; empty: none ever comes. An export stops at its next report, a
  // batch starts no further one, and Run returns 128 + the signal.
  std::function<int()> stop_request;
  // Flushes and closes the stream behind out (platform::CloseStandardOutput);
  // empty: out is only flushed.
  std::function<platform::Error()> close_output;
};

// Runs `velmora-export` with args (args[0] is the program's own name).
// Help, version and listings go to out; diagnostics, summaries and progress
// to err, each line starting with "velmora-export: ". Progress is shown
// when err is a terminal (or when asked for), never with -q. Returns the
// exit status, decided only once out is flushed and closed: output that
// did not arrive makes it 1.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const Environment& environment = {});

}  // namespace velmora::cli
