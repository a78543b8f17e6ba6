// For the real-window tests: the engine's export, held at its first report
// past the start for as long as the file DESTINATION.hold exists, so that a
// test can look at the window during an export that lasts as long as it
// needs, and then let it finish.
#pragma once

#include "background_export.h"

namespace velmora::ui {

ExportResult HeldExport(const char* source, const char* destination, bool deep, const PercentReport& progress);

}  // namespace velmora::ui
