// What went wrong inside an export, on its way to an ExportResult.
#pragma once

#include <string>

#include "velmora/export.h"
#include "velmora/platform/error.h"

namespace velmora {

struct Failure {
  ExportError kind = ExportError::kNone;
  std::string path;       // the file it concerns
  platform::Error error;  // the system's, for the kinds the system explains

  bool failed() const { return kind != ExportError::kNone; }
};

}  // namespace velmora
