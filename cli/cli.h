// The console edition: the dialog's checks and the engine, for scripts and
// for machines without a display.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace velmora::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // a check refused the names, or the export failed
inline constexpr int kExitUsage = 2;

// Runs `velmora-export` with args (args[0] is the program's own name).
// Help and version go to out; diagnostics and the closing summary to err,
// each line starting with "velmora-export: ". Returns the exit status.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace velmora::cli
