#include "application.h"

#include <commctrl.h>

#include <stdexcept>

#include "Main.h"
#include "error_display.h"
#include "velmora/core/texts.h"

namespace velmora::ui::win32 {

void DispatchDialogMessage(HWND dialog, MSG& message) {
  if (dialog != nullptr && IsDialogMessageW(dialog, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

int RunApplication(const std::vector<std::string>& arguments, const ExportFunction& run) {
  try {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    if (!InitCommonControlsEx(&controls)) throw std::runtime_error(Text(TextId::kNoCommonControls));
    // The application title is the caption of the error display; the task
    // bar shows the main window's own caption.
    const std::vector<std::string> after_program(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end());
    TfrmMain frmMain(after_program);
    frmMain.SetExportFunction(run);
    frmMain.Show();
    MSG message;
    // The loop ends when the main window is gone (its WM_QUIT), or on an
    // error of the queue itself (-1).
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchDialogMessage(frmMain.Handle(), message);
  } catch (const std::exception& error) {
    ShowApplicationError(error);
  }
  return 0;
}

}  // namespace velmora::ui::win32
