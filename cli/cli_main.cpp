#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "platform/file_system.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  velmora::cli::Console console;
  console.err_is_terminal = velmora::platform::StandardErrorIsTerminal();
  return velmora::cli::Run(args, std::cout, std::cerr, console);
}
