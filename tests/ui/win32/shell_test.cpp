// The application's error display, Win32 edition: what reaches the top is
// shown with the application title and the stop icon, a silent abort is
// not shown, and an error in an event handler leaves the dialog running.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Main.h"
#include "application.h"
#include "error_display.h"
#include "file_dialog.h"
#include "form_design.h"
#include "hooked_test.h"
#include "message_box.h"
#include "silent_abort.h"
#include "velmora/platform/wide_text.h"
#include "window_text.h"

namespace velmora::ui::win32 {
namespace {

using ShellTest = HookedTest;

TEST_F(ShellTest, ErrorDisplay) {
  struct Row {
    const char* message;
    const char* shown;
  };
  const Row rows[] = {
      {"Out of memory", "Out of memory."},
      {"Cannot open file.", "Cannot open file."},
      {"失敗しました．", "失敗しました．."},
      {"failed (code 5)", "failed (code 5)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    shown_.clear();
    ShowApplicationError(std::runtime_error(row.message));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, row.shown);
    EXPECT_EQ(shown_[0].caption, "Export from Velmora GUI edition");
    EXPECT_EQ(shown_[0].style & (MB_ICONMASK | MB_TYPEMASK), static_cast<UINT>(MB_ICONERROR | MB_OK));
  }
}

TEST_F(ShellTest, SilentAbortIsNotShown) {
  ShowApplicationError(SilentAbort());
  EXPECT_TRUE(shown_.empty());
}

TEST_F(ShellTest, ErrorInAHandlerIsShownAndTheDialogGoesOn) {
  TfrmMain form({"box.mbx", "out.txt"});
  form.Show();
  int calls = 0;
  SetFileDialogHook([&](OPENFILENAMEW&) -> bool {
    if (++calls == 1) throw std::runtime_error("browse failed");
    return false;
  });
  HWND browse = form.ControlByName("btnSrcFile");
  SendMessageW(browse, BM_CLICK, 0, 0);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, "browse failed.");
  EXPECT_EQ(shown_[0].caption, form::kApplicationTitle);
  ASSERT_NE(form.Handle(), nullptr);
  SendMessageW(browse, BM_CLICK, 0, 0);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(WindowText(form.ControlByName("edtSrcFile")), "box.mbx");
}

}  // namespace
}  // namespace velmora::ui::win32
