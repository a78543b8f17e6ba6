// How far the export is, on the window's task-bar button (ITaskbarList3),
// where the system has that button.
#pragma once

#include <windows.h>

#include <functional>

struct ITaskbarList3;

namespace velmora::ui::win32 {

// For tests: while set, what the button would show goes to the hook
// instead (a percentage, or -1 when the bar is taken away).
using TaskbarHook = std::function<void(HWND window, int percent)>;
void SetTaskbarHook(TaskbarHook hook);

class TaskbarProgress {
 public:
  // Shows a bar on the button of `window`.
  explicit TaskbarProgress(HWND window);
  // Takes the bar away.
  ~TaskbarProgress();
  TaskbarProgress(const TaskbarProgress&) = delete;
  TaskbarProgress& operator=(const TaskbarProgress&) = delete;

  void Show(int percent);

 private:
  HWND window_;
  TaskbarHook hook_;               // the test's, as it was when the bar was made
  ITaskbarList3* list_ = nullptr;  // null where the system offers none
  bool com_started_ = false;
};

}  // namespace velmora::ui::win32
