#include "velmora/platform/console.h"

#include <unistd.h>

namespace velmora::platform {

bool IsTerminal(StandardStream stream) {
  return ::isatty(stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

void PrepareConsole() {}

}  // namespace velmora::platform
