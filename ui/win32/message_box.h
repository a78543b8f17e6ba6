// The program's message boxes: the system's own box, modal, centred over
// its owner where the owner is now (on the screen without one), with one
// OK button that Enter, Esc and the close box all press.
// "エラー" with the stop icon for an error, "情報" with the information icon
// otherwise.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "form_design.h"

namespace velmora::ui::win32 {

using form::MessageKind;

// Returns once the box is dismissed. Texts are UTF-8. The owner (may be
// nullptr) is disabled while the box is up and active again afterwards.
void ShowMessage(HWND owner, MessageKind kind, const std::string& text);

// Asks a question with the system's Yes and No buttons (form::
// kQuestionCaption, the question icon); true for Yes, the default.
bool AskYesNo(HWND owner, const std::string& text);

// A box with the given caption and the stop icon.
void ShowErrorBox(const std::string& caption, const std::string& text);

// What a box would show: its owner, caption, text and MessageBoxW style.
struct BoxShown {
  HWND owner = nullptr;
  std::string caption;
  std::string text;
  UINT style = 0;
};

// For tests: while set, the box is handed to the hook instead of being
// shown, and the call returns at once, with the button the hook returns
// (IDOK, IDYES, IDNO) as the box's answer.
using MessageBoxHook = std::function<int(const BoxShown&)>;
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace velmora::ui::win32
