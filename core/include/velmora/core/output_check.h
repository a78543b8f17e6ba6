// Outputs the dialog cannot write, told before the export so that the
// window and both names stay: a device, a stream of another file, an
// existing folder, or a name in a folder that does not exist. The dialog
// writes one file, so each of these would only fail.
#pragma once

#include <string>

#include "velmora/core/texts.h"

namespace velmora::platform {
class FileSystem;
}  // namespace velmora::platform

namespace velmora {

enum class OutputRefusal { kNone, kDevice, kStream, kFolder, kFolderMissing };

// The first that applies, in the order of the enum; kNone for a name a
// file can be written at. files: where to look; null: the system's.
OutputRefusal RefuseUnwritableOutput(const std::string& output, platform::FileSystem* files = nullptr);

// The dialog's sentence for a refusal other than kNone.
TextId RefusalText(OutputRefusal refusal);

}  // namespace velmora
