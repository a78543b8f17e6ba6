#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli.h"
#include "velmora/core/texts.h"
#include "velmora/platform/console.h"
#include "velmora/platform/process.h"
#include "velmora/platform/signals.h"

int main(int argc, char** argv) {
  const velmora::platform::StandardStreams closed = velmora::platform::OpenClosedStandardStreams();
  const std::vector<std::string> args = velmora::platform::ConsoleArguments(argc, argv);
  velmora::platform::PrepareConsole();
  velmora::UseUserLanguage();
  velmora::platform::IgnoreFileSizeSignal();
  velmora::platform::CatchStopRequests();
  velmora::cli::Environment environment;
  environment.err_is_terminal = velmora::platform::IsTerminal(velmora::platform::StandardStream::kError);
  environment.err_columns = velmora::platform::TerminalColumns(velmora::platform::StandardStream::kError);
  environment.output_was_closed = closed.output_was_closed;
  environment.output_file = velmora::platform::StandardStreamFile(velmora::platform::StandardStream::kOutput);
  environment.error_file = velmora::platform::StandardStreamFile(velmora::platform::StandardStream::kError);
  if (!closed.output_was_closed) environment.close_output = velmora::platform::CloseStandardOutput;
  velmora::cli::RefusingBuffer refusing;
  std::ostream nowhere(&refusing);
  environment.stop_request = velmora::platform::StopRequest;
  int status = velmora::cli::kExitFailure;
  try {
    status = velmora::cli::Run(args, closed.output_was_closed ? nowhere : std::cout, std::cerr, environment);
  } catch (const std::bad_alloc&) {
    // The engine reports its own; this is the console edition's.
    std::cerr << velmora::cli::kProgram << ": " << velmora::Text(velmora::TextId::kErrorOutOfMemory) << "\n";
  }
  // Stopped from outside: ended as the request would have, once the output
  // is complete and the line that says so is out.
  if (const int signal = velmora::platform::StopRequest(); signal != 0) {
    std::cerr.flush();
    velmora::platform::EndAsStopRequestWould(signal);
  }
  return status;
}
