// The application's error display: an error that reaches the event loop or
// the program's entry, shown in the system's message box with the
// application title as caption.
#pragma once

#include <exception>

namespace velmora::ui::win32 {

// Shows the error (its text with a "." added by ErrorDisplayText) and
// writes the same line to the standard error stream. A SilentAbort is not
// shown at all.
void ShowApplicationError(const std::exception& error);

}  // namespace velmora::ui::win32
