// The console edition: the dialog's checks and the engine, for scripts and
// for machines without a display.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace velmora::cli {

inline constexpr char kProgram[] = "velmora-export";

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // a check refused the names, or the export failed
inline constexpr int kExitUsage = 2;

// Runs `velmora-export` with args (args[0] is the program's own name).
// What the program runs in, beside its streams.
struct Console {
  bool err_is_terminal = false;
  std::function<double()> clock;  // seconds for the progress line; empty: the steady clock
};

// Help, version and listings go to out; diagnostics, summaries and progress
// to err, each line starting with "velmora-export: ". Progress is shown
// when err is a terminal (or when asked for), never with -q. Returns the
// exit status.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const Console& console = {});

}  // namespace velmora::cli
