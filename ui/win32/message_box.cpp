#include "message_box.h"

#include "wide_text.h"

namespace velmora::ui::win32 {
namespace {

MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}

// Without an owner the box is task-modal: it still disables every window
// of the program while it is up.
void Run(HWND owner, const std::string& caption, UINT icon, const std::string& text) {
  const BoxShown box{owner, caption, text,
                     MB_OK | icon | (owner != nullptr ? MB_APPLMODAL : MB_TASKMODAL) | MB_SETFOREGROUND};
  if (Hook()) {
    Hook()(box);
    return;
  }
  MessageBoxW(box.owner, Wide(box.text).c_str(), Wide(box.caption).c_str(), box.style);
}

}  // namespace

void ShowMessage(HWND owner, MessageKind kind, const std::string& text) {
  Run(owner, form::CaptionFor(kind), kind == MessageKind::kError ? MB_ICONERROR : MB_ICONINFORMATION, text);
}

void ShowErrorBox(const std::string& caption, const std::string& text) { Run(nullptr, caption, MB_ICONERROR, text); }

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

}  // namespace velmora::ui::win32
