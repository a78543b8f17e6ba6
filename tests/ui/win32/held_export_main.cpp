// The Win32 dialog as the real program, its export held half-way while
// DESTINATION.hold exists (tests/ui/real_window_test.py).
#include <windows.h>

#include "application.h"
#include "held_export.h"
#include "velmora/platform/process.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return velmora::ui::win32::RunApplication(velmora::platform::ProgramArguments(0, nullptr), velmora::ui::HeldExport);
}
