#include <string>
#include <vector>

#include "application.h"
#include "velmora/platform/process.h"

int main(int argc, char** argv) {
  // Taken before the toolkit sees them: it would consume options such as -style.
  const std::vector<std::string> arguments = velmora::platform::ProgramArguments(argc, argv);
  return velmora::ui::RunApplication(argc, argv, arguments);
}
