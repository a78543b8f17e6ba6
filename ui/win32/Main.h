// The export dialog, Win32 edition: the program's only window. The user
// names the mailbox and the output, with a browse button and a file dialog
// for each, and presses 実行; the dialog checks the names, runs the export,
// reports the result and closes, which ends the program.
//
// The window is laid out in pixels for 96 pixels per inch and scaled as a
// whole for other resolutions. Its keys go through the system's dialog
// navigation, so the event loop must hand each message to
// IsDialogMessageW for Handle() first.
#pragma once

#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "background_export.h"
#include "file_dialog.h"
#include "form_design.h"
#include "taskbar_progress.h"

namespace velmora::ui::win32 {

using ui::ExportFunction;

class TfrmMain {
 public:
  // Creates the window, not yet shown; FormCreate reads `arguments` (those
  // after the program's own path). `dpi` is the resolution to lay out for,
  // 0 for the screen's; `face` the font face asked for first (tests name
  // one the system lacks). An error in FormCreate is thrown from here, and
  // the window is then gone.
  explicit TfrmMain(const std::vector<std::string>& arguments, int dpi = 0, std::string_view face = form::kFontFace);
  ~TfrmMain();
  TfrmMain(const TfrmMain&) = delete;
  TfrmMain& operator=(const TfrmMain&) = delete;

  // Shows the window centred on the screen, with the focus in edtSrcFile.
  void Show();

  // The window; nullptr once it has closed.
  HWND Handle() const { return window_; }

  // The control with that name ("edtSrcFile", "btnExec", ...), or nullptr.
  HWND ControlByName(std::string_view name) const;

  // Runs `run` in place of ExportWithProgress (tests, and the program
  // built to hold its export half-way).
  void SetExportFunction(ExportFunction run) { export_ = std::move(run); }

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void OnCommand(int id);
  void CreateControls();
  int Scale(int pixels) const;

  void FormCreate(const std::vector<std::string>& arguments);
  void btnExecClick();
  void btnCancelClick();
  void btnSrcFileClick();
  void btnDstFileClick();
  void ShowPercent(int percent);
  void StartExport(const std::string& source, const std::string& destination, bool deep);
  void ExportFinished();
  [[noreturn]] void EndWithTheSession();
  void LockNames(bool locked);
  void FilesDropped(HDROP drop);

  // The controls, in the form's declared order.
  FileDialog OpenDialog;
  FileDialog SaveDialog;
  HWND Label1 = nullptr;
  HWND Label2 = nullptr;
  HWND btnExec = nullptr;
  HWND btnCancel = nullptr;
  HWND lblSrcFile = nullptr;
  HWND edtSrcFile = nullptr;
  HWND lblDstFile = nullptr;
  HWND edtDstFile = nullptr;
  HWND btnSrcFile = nullptr;
  HWND btnDstFile = nullptr;

  HWND window_ = nullptr;
  ExportFunction export_;
  // While the export runs: its thread, the busy cursor it replaced, its bar
  // on the task-bar button.
  std::unique_ptr<BackgroundExport> running_;
  // What the export runs on: the names as they stood at 実行, and whether
  // it exports the messages off the grid too (the second one, when asked).
  std::string source_;
  std::string destination_;
  bool deep_ = false;
  HCURSOR cursor_before_ = nullptr;
  std::unique_ptr<TaskbarProgress> taskbar_;
  bool shown_ = false;  // only a window that was shown ends the event loop when it closes
  int dpi_ = 96;
  std::string face_;
  HFONT font_ = nullptr;
  HIMAGELIST ok_glyph_ = nullptr;
  HIMAGELIST cancel_glyph_ = nullptr;
  const std::vector<std::string>* arguments_ = nullptr;  // during creation only
  std::exception_ptr create_error_;
};

}  // namespace velmora::ui::win32
