// The application shell, Win32 edition: the common controls, the export
// dialog as main window, the event loop, and the error display for any
// failure that reaches the top.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "background_export.h"

namespace velmora::ui::win32 {

// Runs the program: `arguments` are the command line's, argument 0 being
// the program's path; `run` is the export the dialog runs. Returns 0
// always, also after an error was shown.
int RunApplication(const std::vector<std::string>& arguments, const ExportFunction& run = ExportWithProgress);

// One step of the event loop: the dialog's keys (Tab, Enter, Esc,
// mnemonics) first, then the message's window.
void DispatchDialogMessage(HWND dialog, MSG& message);

}  // namespace velmora::ui::win32
