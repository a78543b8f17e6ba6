#include "message_box.h"

#include <algorithm>

#include "velmora/platform/wide_text.h"
#include "window_text.h"

namespace velmora::ui::win32 {
namespace {

MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}

// The system centres a box on the screen; one with an owner is moved over
// it, where it is now, inside the owner's screen, as it is activated.
thread_local HWND centre_over = nullptr;

void CentreOver(HWND box, HWND owner) {
  RECT outer{}, inner{};
  if (!GetWindowRect(owner, &outer) || !GetWindowRect(box, &inner)) return;
  const LONG width = inner.right - inner.left;
  const LONG height = inner.bottom - inner.top;
  LONG left = (outer.left + outer.right - width) / 2;
  LONG top = (outer.top + outer.bottom - height) / 2;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) {
    const RECT& work = monitor.rcWork;
    left = std::max(work.left, std::min(left, work.right - width));
    top = std::max(work.top, std::min(top, work.bottom - height));
  }
  SetWindowPos(box, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK CentreWhenActivated(int code, WPARAM wparam, LPARAM lparam) {
  auto* window = reinterpret_cast<HWND>(wparam);
  if (code == HCBT_ACTIVATE && centre_over != nullptr && GetWindow(window, GW_OWNER) == centre_over) {
    CentreOver(window, centre_over);
    centre_over = nullptr;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// Without an owner the box is task-modal: it still disables every window
// of the program while it is up.
// Returns the button pressed.
int Run(HWND owner, const std::string& caption, UINT buttons, const std::string& text) {
  const BoxShown box{owner, caption, text,
                     buttons | (owner != nullptr ? MB_APPLMODAL : MB_TASKMODAL) | MB_SETFOREGROUND};
  if (Hook()) return Hook()(box);
  HHOOK centring = nullptr;
  if (box.owner != nullptr) {
    centre_over = box.owner;
    centring = SetWindowsHookExW(WH_CBT, CentreWhenActivated, nullptr, GetCurrentThreadId());
  }
  const int answer = MessageBoxW(box.owner, platform::win32::ToWideOrAnsi(box.text).c_str(),
                                 platform::win32::ToWideOrAnsi(box.caption).c_str(), box.style);
  if (centring != nullptr) UnhookWindowsHookEx(centring);
  centre_over = nullptr;
  return answer;
}

}  // namespace

void ShowMessage(HWND owner, MessageKind kind, const std::string& text) {
  Run(owner, form::CaptionFor(kind), MB_OK | (kind == MessageKind::kError ? MB_ICONERROR : MB_ICONINFORMATION), text);
}

bool AskYesNo(HWND owner, const std::string& text) {
  return Run(owner, form::kQuestionCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1, text) == IDYES;
}

void ShowErrorBox(const std::string& caption, const std::string& text) {
  Run(nullptr, caption, MB_OK | MB_ICONERROR, text);
}

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

}  // namespace velmora::ui::win32
