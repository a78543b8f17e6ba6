// A file dialog that remembers its last confirmed choice: the system's
// open or save dialog with the form's title, filters and default
// extension.
#pragma once

#include <windows.h>
// after windows.h, which it needs
#include <commdlg.h>

#include <functional>
#include <string>

#include "form_design.h"

namespace velmora::ui::win32 {

class FileDialog {
 public:
  enum class Purpose {
    kOpen,  // the folder and the file must exist
    kSave,  // asks before an existing file is overwritten; read-only files refused
  };

  FileDialog(Purpose purpose, const form::FileDialogDesign& design);

  // Shows the dialog, modal to `owner`. It opens with `preset` as the file
  // name when one is given, else with the name last confirmed in it, and
  // with the filter last confirmed (the first at the start). Returns true
  // and the chosen full path (UTF-8) when the user confirms; a cancelled
  // dialog changes nothing. The process's current folder is left as it was.
  bool Execute(HWND owner, const std::string* preset, std::string* chosen);

 private:
  Purpose purpose_;
  std::wstring title_;
  std::wstring filter_;  // "description\0patterns\0...\0"
  std::wstring suffix_;
  std::wstring last_file_;
  DWORD last_filter_ = 1;  // counted from 1
};

// For tests: while set, the hook answers instead of the system's dialog,
// seeing the request as GetOpenFileNameW or GetSaveFileNameW would, and
// returns what they would (the answer written into lpstrFile and
// nFilterIndex).
using FileDialogHook = std::function<bool(OPENFILENAMEW&)>;
void SetFileDialogHook(FileDialogHook hook);

}  // namespace velmora::ui::win32
