#include <string>
#include <vector>

#include "application.h"
#include "velmora/core/texts.h"
#include "velmora/platform/process.h"
#include "velmora/platform/signals.h"

int main(int argc, char** argv) {
  // Before anything is opened: the engine's report to standard error must
  // never land in an output file that took descriptor 2.
  (void)velmora::platform::OpenClosedStandardStreams();
  // A file size limit makes the export fail with its words, not end the program.
  velmora::platform::IgnoreFileSizeSignal();
  // Taken before the toolkit sees them: it would consume options such as -style.
  const std::vector<std::string> arguments = velmora::platform::ProgramArguments(argc, argv);
  velmora::UseUserLanguage();
  return velmora::ui::RunApplication(argc, argv, arguments);
}
