#include <iostream>
#include <string>
#include <vector>

#include "cli.h"
#include "velmora/platform/console.h"
#include "velmora/platform/process.h"

int main(int argc, char** argv) {
  const velmora::platform::StandardStreams closed = velmora::platform::OpenClosedStandardStreams();
  const std::vector<std::string> args = velmora::platform::ConsoleArguments(argc, argv);
  velmora::platform::PrepareConsole();
  velmora::cli::Console console;
  console.err_is_terminal = velmora::platform::IsTerminal(velmora::platform::StandardStream::kError);
  console.err_columns = velmora::platform::TerminalColumns(velmora::platform::StandardStream::kError);
  console.output_was_closed = closed.output_was_closed;
  console.output_file = velmora::platform::StandardStreamFile(velmora::platform::StandardStream::kOutput);
  console.error_file = velmora::platform::StandardStreamFile(velmora::platform::StandardStream::kError);
  if (!closed.output_was_closed) console.close_output = velmora::platform::CloseStandardOutput;
  velmora::cli::RefusingBuffer refusing;
  std::ostream nowhere(&refusing);
  return velmora::cli::Run(args, closed.output_was_closed ? nowhere : std::cout, std::cerr, console);
}
