#include "velmora/core/export_choices.h"

namespace velmora {

ExportOptions ExportOptionsFor(const ExportChoices& choices, platform::FileSystem* file_system) {
  ExportOptions options;
  options.format = choices.format;
  options.every_start = choices.every_start;
  options.deep = choices.deep;
  options.salvage_path = choices.salvage;
  options.count_misread = choices.warn_misread;
  options.file_system = file_system;
  return options;
}

}  // namespace velmora
