#include "velmora/platform/process.h"

namespace velmora::platform {

// The shell has split the line already.
std::vector<std::string> ProgramArguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

}  // namespace velmora::platform
