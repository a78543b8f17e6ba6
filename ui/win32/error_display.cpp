#include "error_display.h"

#include <cstdio>
#include <string>

#include "form_design.h"
#include "message_box.h"
#include "silent_abort.h"
#include "velmora/core/error_display.h"

namespace velmora::ui::win32 {

void ShowApplicationError(const std::exception& error) {
  if (dynamic_cast<const SilentAbort*>(&error) != nullptr) return;
  const std::string text = ErrorDisplayText(error.what());
  std::fprintf(stderr, "%s: %s\n", form::kApplicationTitle, text.c_str());
  ShowErrorBox(form::kApplicationTitle, text);
}

}  // namespace velmora::ui::win32
