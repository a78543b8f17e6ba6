#include <iostream>
#include <string>
#include <vector>

#include "cli.h"
#include "velmora/platform/console.h"
#include "velmora/platform/process.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args = velmora::platform::ProgramArguments(argc, argv);
  velmora::platform::PrepareConsole();
  velmora::cli::Console console;
  console.err_is_terminal = velmora::platform::IsTerminal(velmora::platform::StandardStream::kError);
  return velmora::cli::Run(args, std::cout, std::cerr, console);
}
