// The console edition: the dialog's checks and the engine, for scripts and
// for machines without a display.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace velmora::platform {
class FileSystem;
}  // namespace velmora::platform

namespace velmora::cli {

inline constexpr char kProgram[] = "velmora-export";

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // a check refused the names, or the export failed
inline constexpr int kExitUsage = 2;

// What the program runs in, beside its streams.
struct Console {
  bool err_is_terminal = false;
  std::function<double()> clock;  // seconds for the progress line; empty: the steady clock
  // Where mailboxes and outputs are found, read and written; null: the
  // system's. Tests pass one that fails on purpose. Must outlive Run().
  platform::FileSystem* file_system = nullptr;
};

// Runs `velmora-export` with args (args[0] is the program's own name).
// Help, version and listings go to out; diagnostics, summaries and progress
// to err, each line starting with "velmora-export: ". Progress is shown
// when err is a terminal (or when asked for), never with -q. Returns the
// exit status.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const Console& console = {});

}  // namespace velmora::cli
