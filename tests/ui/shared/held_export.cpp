#include "held_export.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace velmora::ui {

ExportResult HeldExport(const char* source, const char* destination, bool deep, const PercentReport& progress) {
  const std::filesystem::path hold = std::u8string(reinterpret_cast<const char8_t*>(destination)) + u8".hold";
  return ExportWithProgress(source, destination, deep, [&](int percent) {
    progress(percent);
    if (percent == 0 || percent == 100) return;
    std::error_code error;
    // A request to stop ends the hold too, as it would end a long export
    // at its next report.
    while (std::filesystem::exists(hold, error) && !StopWanted()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
}

}  // namespace velmora::ui
