// The console edition run in-process with its streams captured, and the
// one-message mailbox most of its tests export.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli.h"

namespace velmora::testing {

inline const std::string kOneMessageMailbox = "Date: 1\r\n.x\r\n.\r\n";
inline const std::string kOneMessageExported = "From export\r\nDate: 1\r\nx\r\n";

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs `velmora-export args...`.
inline Outcome RunCli(std::vector<std::string> args) {
  args.insert(args.begin(), "velmora-export");
  std::ostringstream out;
  std::ostringstream err;
  const int status = cli::Run(args, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace velmora::testing
