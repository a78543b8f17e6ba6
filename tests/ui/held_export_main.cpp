// The Qt dialog as the real program, its export held half-way while
// DESTINATION.hold exists (tests/ui/real_window_test.py).
#include <string>
#include <vector>

#include "application.h"
#include "held_export.h"
#include "velmora/platform/process.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = velmora::platform::ProgramArguments(argc, argv);
  return velmora::ui::RunApplication(argc, argv, arguments, velmora::ui::HeldExport);
}
