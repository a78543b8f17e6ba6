// A test of the Win32 dialog's code in which no box or file dialog
// appears: message boxes are noted in shown_, file dialogs are cancelled
// and the task-bar button is left alone unless the test sets a hook of its
// own, and the hooks are cleared after.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "file_dialog.h"
#include "message_box.h"
#include "taskbar_progress.h"

namespace velmora::ui::win32 {

// What Enter answers a box with: its default button.
inline int DefaultAnswer(const BoxShown& box) { return (box.style & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK; }

class HookedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageBoxHook([this](const BoxShown& box) {
      shown_.push_back(box);
      return DefaultAnswer(box);
    });
    SetFileDialogHook([](OPENFILENAMEW&) { return false; });
    SetTaskbarHook([](HWND, int) {});
  }
  void TearDown() override {
    SetMessageBoxHook(nullptr);
    SetFileDialogHook(nullptr);
    SetTaskbarHook(nullptr);
  }

  std::vector<BoxShown> shown_;
};

}  // namespace velmora::ui::win32
