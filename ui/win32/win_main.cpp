#include <windows.h>

#include "application.h"
#include "velmora/core/texts.h"
#include "velmora/platform/process.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  velmora::UseUserLanguage();
  return velmora::ui::win32::RunApplication(velmora::platform::ProgramArguments(0, nullptr));
}
