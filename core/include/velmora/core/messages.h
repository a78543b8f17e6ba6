// The dialog's messages (texts.h has them), in UTF-8. The dialog shows them
// in message boxes; the console edition begins its refusals with them.
#pragma once

#include "velmora/core/export_checks.h"

namespace velmora::messages {

// The message for a refused check; nullptr for PathCheck::kOk.
const char* ForCheck(PathCheck check);

}  // namespace velmora::messages
