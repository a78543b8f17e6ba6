// The program's modal message boxes, drawn by the toolkit: "エラー" with the
// stop icon, or "情報" with the information icon, and one OK button that is
// both the default and the escape button.
#pragma once

#include <QString>
#include <functional>

#include "form_design.h"

class QMessageBox;
class QWidget;

namespace velmora::ui {

using form::MessageKind;

// Shows the box, centred over `window` where it is now, and returns once
// it is dismissed.
void ShowMessage(QWidget* window, MessageKind kind, const QString& text);

// Asks a question with はい and いいえ (form::kQuestionCaption), centred over
// `window`; true for はい, the default.
bool AskYesNo(QWidget* window, const QString& text);

// Shows a box with the given caption and the stop icon, centred on the
// screen.
void ShowErrorBox(const QString& caption, const QString& text);

// For tests: while set, a box is handed to the hook, fully built, instead of
// being shown, so the test can read it and the call returns at once (a
// question is answered by the button the hook clicks; いいえ if none).
using MessageBoxHook = std::function<void(QMessageBox&)>;
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace velmora::ui
